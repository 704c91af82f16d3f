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
// first use; every change rewrites it whole. A file that cannot be read is moved aside and
// never sent. Nothing of an entry reaches the trace: counts and method names only.
class PendingPurchases {
public:
    static constexpr const char* FILE_NAME = "pending_purchases.json";

    const std::vector<PendingPurchase>& entries();
    // Adds the entry, or replaces the one of the same buyer and key in its place. False when the
    // file could not be written (the entry is kept for this run all the same).
    bool put(PendingPurchase entry);
    // Removes the entry of that buyer and key; false when there is none.
    bool remove(const PendingPurchase& entry);
    // Forgets what was read, so the next use reads the file again (a new run, in tests).
    void reload();

private:
    void load();
    bool save() const;

    bool loaded_ = false;
    std::vector<PendingPurchase> entries_;
};

} // namespace com::hall::shop
