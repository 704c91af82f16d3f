#pragma once

#include "platform/Export.h"

#include "platform/services/AnswerQueue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PLATFORM_API platform {

struct StoreProduct {
    std::string productId, title, description, price, currency;
    nlohmann::ordered_json toJson() const;
};

// The store's record of a purchase, as the game server verifies it.
struct PurchaseRecord {
    std::string billingType;
    std::string orderId;
    std::string developerPayload;
    std::string productId;
    int purchaseState = 0;         // 0: purchased
    std::int64_t purchaseTime = 0; // milliseconds since 1970
    std::string purchaseToken;     // never trace it
    nlohmann::ordered_json toJson() const;
};

struct BillingInitResult {
    int status = 0; // 0: failure
    std::string message;
};

struct PurchaseResult {
    int status = 0;
    // The new purchase; with the already-owned message, the owned item's record when the
    // service has it.
    std::optional<PurchaseRecord> record;
    std::string message;
};

struct ConsumeResult {
    bool success = false;
    std::string message;
};

// The store billing service. Every answer comes on a later frame, exactly once. A bought
// consumable stays owned, with its record, until it is consumed: the game consumes it only once
// its server has credited the purchase, so a purchase that never reached the server can still
// be redeemed.
class StoreBilling {
public:
    static constexpr int kConsumable = 1;
    // The store's own texts, which callers compare with exactly.
    static constexpr const char* kAlreadyOwnedMessage =
        "This item is already purchased, you should let user use this item.";
    static constexpr const char* kNotFoundMessage = "This item not found on Google or Apple servers.";

    virtual ~StoreBilling() = default;
    virtual void setDebug(bool on) = 0;
    virtual void init(const std::string& appId, const std::vector<std::string>& googlePlayIds,
                      const std::vector<std::string>& appStoreIds,
                      std::function<void(const BillingInitResult&)> done) = 0;
    // The products the last successful initialisation found.
    virtual std::vector<StoreProduct> products() const = 0;
    virtual void purchase(const std::string& productId, int type, const std::string& payload,
                          std::function<void(const PurchaseResult&)> done) = 0;
    // Uses up the owned item of this purchase.
    virtual void consume(const std::string& productId, const std::string& purchaseToken,
                         std::function<void(const ConsumeResult&)> done) = 0;
    // Uses up whatever is owned of the product, record or not.
    virtual void forceConsume(const std::string& productId,
                              std::function<void(const ConsumeResult&)> done) = 0;
    // The records of the items owned and not yet consumed (those the store holds a record of),
    // so that a purchase whose credit never reached the game server can be verified again.
    virtual void ownedPurchases(std::function<void(const std::vector<PurchaseRecord>&)> done) = 0;
    virtual void dispose() = 0;
};

struct BillingCall {
    enum class Op { SetDebug, Init, Purchase, Consume, ForceConsume, Dispose };
    Op op;
    std::string productId;        // Purchase, Consume, ForceConsume
    std::vector<std::string> ids; // Init: the ids of whichever store was named
    std::string text;             // Init: app id; Purchase: payload
    int type = 0;
};

// The desktop stand-in: a store with a catalogue, the owned (unconsumed) items with their
// records where known, and scripted outcomes. Unscripted: an initialisation succeeds, a
// purchase of a known product succeeds and stays owned, an unknown product is not found, an
// owned one is already purchased (with its record when there is one), a consume of an owned
// item with its token succeeds, and a force-consume of an owned item succeeds.
class DesktopStoreBilling : public StoreBilling {
public:
    enum class Outcome { Success, Cancel, Error, AlreadyOwned, NotFound };

    void setDebug(bool on) override;
    void init(const std::string& appId, const std::vector<std::string>& googlePlayIds,
              const std::vector<std::string>& appStoreIds,
              std::function<void(const BillingInitResult&)> done) override;
    std::vector<StoreProduct> products() const override { return products_; }
    void purchase(const std::string& productId, int type, const std::string& payload,
                  std::function<void(const PurchaseResult&)> done) override;
    void consume(const std::string& productId, const std::string& purchaseToken,
                 std::function<void(const ConsumeResult&)> done) override;
    void forceConsume(const std::string& productId, std::function<void(const ConsumeResult&)> done) override;
    void ownedPurchases(std::function<void(const std::vector<PurchaseRecord>&)> done) override;
    void dispose() override;

    // Keeps the owned items in this file from now on, as a store keeps them on its own disk:
    // read now (a file that does not read holds nothing), written whole at every change (0600).
    // Without a file they last for the run.
    void setRecordFile(std::filesystem::path file);
    const std::filesystem::path& recordFile() const { return recordFile_; }

    // The store's catalogue; when empty, every id asked for is a product.
    void setCatalogue(std::vector<StoreProduct> products) { catalogue_ = std::move(products); }
    // Owned without a record (as a store that lost it), or not owned.
    void setOwned(const std::string& productId, bool owned);
    // Owned with this record (a purchase made in an earlier run).
    void setOwnedRecord(const PurchaseRecord& record);
    bool owned(const std::string& productId) const { return owned_.count(productId) > 0; }
    std::optional<PurchaseRecord> ownedRecord(const std::string& productId) const;

    // Scripts, used in order, one per call.
    void scriptInitFailure(std::string message) { inits_.push_back({0, std::move(message)}); }
    void scriptInitSuccess() { inits_.push_back({1, "Billing is ready."}); }
    void scriptPurchase(Outcome outcome) { purchases_.push_back(outcome); }
    // The next consume or force-consume.
    void scriptConsume(bool success) { consumes_.push_back(success); }

    static constexpr const char* kCancelMessage = "User canceled.";
    static constexpr const char* kErrorMessage = "Payment was declined.";

    bool initialised() const { return initialised_; }
    bool debug() const { return debug_; }
    AnswerQueue& answers() { return answers_; }
    const std::vector<BillingCall>& calls() const { return calls_; }

private:
    std::optional<StoreProduct> find(const std::string& productId) const;
    void saveOwned() const;
    PurchaseRecord makeRecord(const std::string& productId, const std::string& payload) const;
    AnswerQueue answers_;
    std::vector<StoreProduct> catalogue_;
    std::vector<StoreProduct> products_;
    std::map<std::string, std::optional<PurchaseRecord>> owned_;
    std::deque<BillingInitResult> inits_;
    std::deque<Outcome> purchases_;
    std::deque<bool> consumes_;
    std::vector<BillingCall> calls_;
    std::string store_; // "google" or "apple", from the ids given at init
    std::filesystem::path recordFile_;
    bool initialised_ = false;
    bool debug_ = true;
};

} // namespace platform
