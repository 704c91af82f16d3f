#pragma once

#include "com/core/LauncherServices.h"

#include <optional>
#include <string>
#include <vector>

namespace com::hall::shop {

using com::core::Json;

// A charged purchase whose credit the game server has not confirmed yet: the request exactly
// as it is sent, so a resend is the same request.
struct PendingPurchase {
    std::string key;    // the order id, else the purchase token, else the product id
    std::string method; // "purchaseSuccessVerify" or "purchaseSuccessExchange"
    Json datas;         // the request record, in the order sent; holds the buyer's playerId

    std::string playerId() const;
    std::string productId() const;
    std::string purchaseToken() const;
    bool sameAs(const PendingPurchase& other) const;

    // The entry of a request record (key from its orderId, purchaseToken or productId).
    static PendingPurchase of(const std::string& method, const Json& datas);
};

// The pending purchases, kept in a private file of the storage folder so that a purchase the
// server never confirmed is credited on a later run. Oldest first. The file is read once, at
// first use; every change rewrites it whole. Reading keeps every entry that reads; what does not
// (an entry of no known form, or a file that is no JSON) is set aside beside it as
// "…unreadable-<ms>", and a file that cannot be opened at all (no regular file, no permission) is
// moved aside whole as "…unopened-<ms>": nothing is ever deleted or sent from there. A write that
// fails leaves the entries in memory and is tried again at the next change or retrySave().
// Nothing of an entry reaches the trace: counts and method names only.
class PendingPurchases {
public:
    static constexpr const char* FILE_NAME = "pending_purchases.json";

    const std::vector<PendingPurchase>& entries();
    // Adds the entry, or replaces the one of the same buyer and key in its place. False when the
    // file could not be written (the entry is kept for this run all the same).
    bool put(PendingPurchase entry);
    // Removes the entry of that buyer and key; false when there is none.
    bool remove(const PendingPurchase& entry);
    // True when the file holds what memory holds (the last write went through).
    bool saved() const { return saved_; }
    // Writes the entries again after a failed write; true when the file now holds them.
    bool retrySave();
    // Forgets what was read, so the next use reads the file again (a new run, in tests).
    void reload();

private:
    void load();
    bool save();

    bool loaded_ = false;
    bool saved_ = true;
    std::vector<PendingPurchase> entries_;
};

} // namespace com::hall::shop
