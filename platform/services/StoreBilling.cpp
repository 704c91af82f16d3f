#include "platform/services/StoreBilling.h"

#include "platform/app/Device.h"
#include "platform/app/Trace.h"
#include "platform/io/Files.h"

#include <algorithm>
#include <chrono>

namespace platform {

nlohmann::ordered_json StoreProduct::toJson() const {
    return {{"productId", productId},
            {"title", title},
            {"description", description},
            {"price", price},
            {"currency", currency}};
}

nlohmann::ordered_json PurchaseRecord::toJson() const {
    // The fields are written in the order of these assignments, because ordered_json keeps
    // insertion order.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["billingType"] = billingType;
    j["orderId"] = orderId;
    j["developerPayload"] = developerPayload;
    j["productId"] = productId;
    j["purchaseState"] = purchaseState;
    j["purchaseTime"] = purchaseTime;
    j["purchaseToken"] = purchaseToken;
    return j;
}

namespace {
constexpr std::size_t kMaxRecordFileBytes = 1u << 20;

std::optional<PurchaseRecord> recordFrom(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    PurchaseRecord r;
    r.billingType = text("billingType");
    r.orderId = text("orderId");
    r.developerPayload = text("developerPayload");
    r.productId = text("productId");
    r.purchaseToken = text("purchaseToken");
    if (auto it = j.find("purchaseState"); it != j.end() && it->is_number_integer())
        r.purchaseState = it->get<int>();
    if (auto it = j.find("purchaseTime"); it != j.end() && it->is_number_integer())
        r.purchaseTime = it->get<std::int64_t>();
    if (r.productId.empty()) return std::nullopt;
    return r;
}
} // namespace

void DesktopStoreBilling::setRecordFile(std::filesystem::path file) {
    recordFile_ = std::move(file);
    owned_.clear();
    auto text = Files::readAll(recordFile_, kMaxRecordFileBytes);
    if (!text) return;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("owned") || !doc["owned"].is_array()) {
        trace("billing: the store's records do not read; starting afresh");
        return;
    }
    for (const auto& item : doc["owned"]) {
        if (!item.is_object()) continue;
        if (auto r = recordFrom(item.value("record", nlohmann::json())))
            owned_[r->productId] = *r;
        else if (item.contains("productId") && item["productId"].is_string())
            owned_[item["productId"].get<std::string>()] = std::nullopt;
    }
    trace("billing: " + std::to_string(owned_.size()) + " owned items read");
}

void DesktopStoreBilling::saveOwned() const {
    if (recordFile_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [productId, record] : owned_) {
        nlohmann::json item = {{"productId", productId}};
        if (record) item["record"] = nlohmann::json(record->toJson());
        list.push_back(std::move(item));
    }
    const std::string text = nlohmann::json{{"owned", list}}.dump();
    if (!Files::clearForFile(recordFile_) || !Files::write(recordFile_, text, 0600))
        trace("billing: the store's records could not be written");
}

void DesktopStoreBilling::setOwnedRecord(const PurchaseRecord& record) {
    owned_[record.productId] = record;
    saveOwned();
}

void DesktopStoreBilling::ownedPurchases(std::function<void(const std::vector<PurchaseRecord>&)> done) {
    trace("billing: owned purchases asked for");
    answers_.post([this, done = std::move(done)] {
        std::vector<PurchaseRecord> records;
        for (const auto& [productId, record] : owned_)
            if (record) records.push_back(*record);
        if (done) done(records);
    });
}

void DesktopStoreBilling::setDebug(bool on) {
    debug_ = on;
    // The flag travels in the call's int field as 1 or 0, since this call has no text or ids to
    // log.
    calls_.push_back({BillingCall::Op::SetDebug, {}, {}, {}, on ? 1 : 0});
}

// Scans in catalogue order and returns a copy, so the first entry wins when two share an id.
std::optional<StoreProduct> DesktopStoreBilling::find(const std::string& productId) const {
    for (auto& p : catalogue_)
        if (p.productId == productId) return p;
    return std::nullopt;
}

void DesktopStoreBilling::init(const std::string& appId, const std::vector<std::string>& googlePlayIds,
                               const std::vector<std::string>& appStoreIds,
                               std::function<void(const BillingInitResult&)> done) {
    // The Google Play ids win when both lists are given. This is only a reference to the caller's
    // vector; the closure below captures it by value and so holds its own copy.
    const auto& ids = googlePlayIds.empty() ? appStoreIds : googlePlayIds;
    calls_.push_back({BillingCall::Op::Init, {}, ids, appId});
    BillingInitResult result{1, "Billing is ready."};
    // A script goes before the app id check, so a scripted success holds even with an empty appId.
    if (!inits_.empty()) {
        result = std::move(inits_.front());
        inits_.pop_front();
    } else if (appId.empty()) {
        result = {0, "No application id."};
    }
    trace("billing: init with " + std::to_string(ids.size()) + " product ids");
    // Which store was named is worked out now, because the caller's googlePlayIds may be gone when
    // the answer runs.
    answers_.post([this, result, ids, google = !googlePlayIds.empty(), done = std::move(done)] {
        // Any status but 0 counts as success. A failed init also empties products_, but leaves
        // store_ as it was.
        initialised_ = result.status != 0;
        products_.clear();
        if (initialised_) {
            store_ = google ? "google" : "apple";
            for (auto& id : ids) {
                // With no catalogue, a product is made up for each id. Otherwise an id the
                // catalogue lacks is dropped without an error: catalogue a, b and ids a, c give
                // just a.
                if (catalogue_.empty())
                    products_.push_back({id, id, "Desktop store product " + id, "0.00", "INR"});
                else if (auto p = find(id))
                    products_.push_back(*p);
            }
        }
        trace("billing: init answered " + std::to_string(result.status) + " " + result.message);
        if (done) done(result);
    });
}

PurchaseRecord DesktopStoreBilling::makeRecord(const std::string& productId,
                                               const std::string& payload) const {
    PurchaseRecord r;
    // A scripted success can be answered before any init has set store_, hence the fallback.
    r.billingType = store_.empty() ? "google" : store_;
    std::string id = Device::newUuid();
    // Hyphens go before the cut, so that none of them uses up one of the 20 characters kept.
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    r.orderId = "DESKTOP." + id.substr(0, 20);
    r.developerPayload = payload;
    r.productId = productId;
    r.purchaseState = 0;
    // Wall-clock time, because the value must mean the same in a later run; a steady clock has no
    // fixed epoch.
    r.purchaseTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    r.purchaseToken = "desktop." + Device::newUuid();
    return r;
}

void DesktopStoreBilling::purchase(const std::string& productId, int type, const std::string& payload,
                                   std::function<void(const PurchaseResult&)> done) {
    calls_.push_back({BillingCall::Op::Purchase, productId, {}, payload, type});
    Outcome outcome;
    if (!purchases_.empty()) {
        outcome = purchases_.front();
        purchases_.pop_front();
    } else if (!initialised_) {
        outcome = Outcome::Error;
    } else if (owned(productId)) {
        outcome = Outcome::AlreadyOwned;
    } else {
        bool known = std::any_of(products_.begin(), products_.end(),
                                 [&](const StoreProduct& p) { return p.productId == productId; });
        outcome = known ? Outcome::Success : Outcome::NotFound;
    }
    trace("billing: purchase " + productId);
    answers_.post([this, outcome, productId, payload, done = std::move(done)] {
        PurchaseResult result;
        switch (outcome) {
        case Outcome::Success:
            result = {1, makeRecord(productId, payload), "Purchase succeeded."};
            owned_[productId] = result.record; // until consumed
            saveOwned();
            break;
        case Outcome::Cancel:
            result = {0, std::nullopt, kCancelMessage};
            break;
        case Outcome::Error:
            result = {0, std::nullopt, initialised_ ? kErrorMessage : "Billing is not initialised."};
            break;
        case Outcome::AlreadyOwned:
            result = {0, owned_[productId], kAlreadyOwnedMessage};
            break;
        case Outcome::NotFound:
            result = {0, std::nullopt, kNotFoundMessage};
            break;
        }
        trace("billing: purchase answered " + productId + ": " + result.message);
        if (done) done(result);
    });
}

// An empty result means either not owned or owned without a record; owned() tells the two apart.
std::optional<PurchaseRecord> DesktopStoreBilling::ownedRecord(const std::string& productId) const {
    auto it = owned_.find(productId);
    return it == owned_.end() ? std::nullopt : it->second;
}

void DesktopStoreBilling::consume(const std::string& productId, const std::string& purchaseToken,
                                  std::function<void(const ConsumeResult&)> done) {
    calls_.push_back({BillingCall::Op::Consume, productId, {}, {}});
    std::optional<bool> scripted;
    if (!consumes_.empty()) {
        scripted = consumes_.front();
        consumes_.pop_front();
    }
    trace("billing: consume " + productId);
    answers_.post([this, productId, purchaseToken, scripted, done = std::move(done)] {
        auto it = owned_.find(productId);
        // Only the purchase the token names; an item owned without a record takes any token.
        bool ours = it != owned_.end() && (!it->second || it->second->purchaseToken == purchaseToken);
        bool ok = scripted ? *scripted && ours : ours;
        if (ok) {
            owned_.erase(it);
            saveOwned();
        }
        ConsumeResult result{ok, ok ? "Consumed." : "Item not owned."};
        trace("billing: consume answered " + productId + ": " + result.message);
        if (done) done(result);
    });
}

void DesktopStoreBilling::forceConsume(const std::string& productId,
                                       std::function<void(const ConsumeResult&)> done) {
    calls_.push_back({BillingCall::Op::ForceConsume, productId, {}, {}});
    std::optional<bool> scripted;
    if (!consumes_.empty()) {
        scripted = consumes_.front();
        consumes_.pop_front();
    }
    trace("billing: force consume " + productId);
    answers_.post([this, productId, scripted, done = std::move(done)] {
        bool ok = scripted ? *scripted : owned(productId);
        if (ok && owned_.erase(productId)) saveOwned();
        ConsumeResult result{ok, ok ? "Consumed." : "Item not owned."};
        trace("billing: force consume answered " + productId + ": " + result.message);
        if (done) done(result);
    });
}

void DesktopStoreBilling::setOwned(const std::string& productId, bool owned) {
    if (owned)
        owned_[productId] = std::nullopt;
    else
        owned_.erase(productId);
    saveOwned();
}

void DesktopStoreBilling::dispose() {
    calls_.push_back({BillingCall::Op::Dispose, {}, {}, {}});
    // Owned items, the catalogue and unused scripts outlast a dispose, so a later init finds them
    // again. Answers already posted stay in the queue.
    initialised_ = false;
    products_.clear();
    trace("billing: disposed");
}

} // namespace platform
