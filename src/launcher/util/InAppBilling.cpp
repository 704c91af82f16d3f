/*
 * Bridges the game's billing calls to the platform store, choosing by the os tag in the player
 * record whether there is a store at all. That tag must therefore be set before any call here. The
 * product query keeps its two handlers in members until they are replaced or disposed, while
 * purchases, consumption and the owned list carry theirs inside each store callback. Results go
 * out as JSON, with short text codes telling purchase outcomes apart.
 */
#include "util/InAppBilling.h"

#include "com/core/PlayerDataBase.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/services/Services.h"

namespace launcher::util {

using com::core::PlayerDataBase;

// Held by a shared_ptr because the store callbacks are bound to weak_from_this().
std::shared_ptr<InAppBilling> InAppBilling::getInstance() {
    static const auto instance = std::make_shared<InAppBilling>();
    return instance;
}

void InAppBilling::getInAppBillingData(const std::optional<std::vector<std::string>>& ids,
                                       com::core::LauncherServices::BillingDataSuccess success,
                                       com::core::LauncherServices::BillingDataFail fail) {
    // One pair of handlers serves the whole object: a second query replaces the first one's, and a
    // late result then goes to the newer pair.
    success_ = std::move(success);
    fail_ = std::move(fail);
    auto& store = platform::Services::storeBilling();
    store.setDebug(false);
    // No list at all fails with no message; an empty list is a different case and still goes to
    // the store.
    if (!ids) {
        if (fail_) fail_(std::nullopt);
        return;
    }
    const std::string& os = PlayerDataBase::instance().os;
    // Only the running system's list is filled: with the Android tag and ids a and b, google holds
    // both and apple stays empty.
    std::vector<std::string> google, apple;
    if (os == PlayerDataBase::SYSTEM_ANDROID)
        google = *ids;
    else if (os == PlayerDataBase::SYSTEM_IOS)
        apple = *ids;
    else {
        platform::trace("billing: no store on this system");
        if (fail_) fail_(std::string(NO_STORE_TEXT));
        return;
    }
    store.init(
        APP_ID, google, apple,
        platform::weakCall(weak_from_this(), [](InAppBilling& self, const platform::BillingInitResult& r) {
            if (r.status == 0) {
                platform::trace("billing: initialisation failed");
                // The local copy keeps the function alive while it runs, even if the handler
                // replaces or clears fail_.
                if (auto f = self.fail_) f(r.message);
                self.disposeBilling();
                return;
            }
            platform::Json list = platform::Json::array();
            for (const auto& p : platform::Services::storeBilling().products())
                list.push_back(p.toJson());
            if (auto s = self.success_) s(list);
        }));
}

// Codes passed to the handlers: success gets "1" for a new purchase and "2" for an item already
// owned; fail gets "0" when there is no store or no such product, "1" while an owned item is being
// delivered and "2" when redeeming it failed. A fail with "1" is thus not the end, since a success
// with "2" can follow it.
void InAppBilling::purchaseConsumable(const std::string& productId,
                                      com::core::LauncherServices::PurchaseSuccess success,
                                      com::core::LauncherServices::PurchaseFail fail) {
    const std::string& os = PlayerDataBase::instance().os;
    if (os != PlayerDataBase::SYSTEM_ANDROID && os != PlayerDataBase::SYSTEM_IOS) {
        platform::trace("billing: no store on this system");
        if (fail) fail(NO_STORE_TEXT, "0");
        return;
    }
    platform::Services::storeBilling().purchase(
        productId, platform::StoreBilling::kConsumable, PAYLOAD,
        platform::weakCall(weak_from_this(), [productId, success, fail](InAppBilling& self,
                                                                        const platform::PurchaseResult& r) {
            if (r.message == platform::StoreBilling::kAlreadyOwnedMessage) {
                if (r.record) {
                    // Redeemed through the game server, which credits each order once; the
                    // game consumes it after the credit.
                    platform::PurchaseRecord record = *r.record;
                    // The caller needs a product id to match the order, so the requested one fills
                    // an empty field.
                    if (record.productId.empty()) record.productId = productId;
                    if (fail) fail(DELIVERING_TEXT, "1");
                    // Posted for later so that success comes after fail has returned: an owned
                    // item gives fail "1" first, then success "2". The JSON is built now, so the
                    // posted call does not depend on the store's record.
                    self.later_.post([success, json = record.toJson()] {
                        if (success) success(json, "2");
                    });
                    return;
                }
                // With no record there is no order to hand over, so the item is consumed by
                // product id alone and success carries just that id.
                platform::Services::storeBilling().forceConsume(
                    productId, [productId, success, fail](const platform::ConsumeResult& c) {
                        if (c.success) {
                            if (success) success(platform::Json{{"productId", productId}}, "2");
                        } else if (fail) {
                            fail(REDEEM_FAIL_TEXT, "2");
                        }
                    });
                if (fail) fail(DELIVERING_TEXT, "1");
                return;
            }
            if (r.message == platform::StoreBilling::kNotFoundMessage) {
                if (fail) fail(r.message, "0");
                return;
            }
            // Reached after the two special messages are ruled out, so a record here counts as a
            // new purchase.
            if (r.record) {
                platform::PurchaseRecord record = *r.record;
                if (record.productId.empty()) record.productId = productId;
                if (success) success(record.toJson(), "1");
                return;
            }
            platform::trace("billing: purchase ended without a record");
        }));
}

// Passes the store's verdict on as a plain bool; without a store, done gets false before this call
// returns.
void InAppBilling::consumePurchase(const std::string& productId, const std::string& purchaseToken,
                                   com::core::LauncherServices::ConsumeDone done) {
    const std::string& os = PlayerDataBase::instance().os;
    if (os != PlayerDataBase::SYSTEM_ANDROID && os != PlayerDataBase::SYSTEM_IOS) {
        if (done) done(false);
        return;
    }
    platform::Services::storeBilling().consume(productId, purchaseToken,
                                               [done](const platform::ConsumeResult& c) {
                                                   if (done) done(c.success);
                                               });
}

// Without a store the answer is an empty array, the same as for a player who owns nothing, so
// callers need no separate case.
void InAppBilling::ownedPurchases(com::core::LauncherServices::OwnedDone done) {
    const std::string& os = PlayerDataBase::instance().os;
    if (os != PlayerDataBase::SYSTEM_ANDROID && os != PlayerDataBase::SYSTEM_IOS) {
        if (done) done(platform::Json::array());
        return;
    }
    platform::Services::storeBilling().ownedPurchases(
        [done](const std::vector<platform::PurchaseRecord>& owned) {
            platform::Json list = platform::Json::array();
            for (const auto& r : owned)
                list.push_back(r.toJson());
            if (done) done(list);
        });
}

// Drops the product query's handlers before closing the store, so an initialisation result
// arriving afterwards would find nobody to call. Handlers of a purchase under way are held by its
// own callback and are not cleared here.
void InAppBilling::disposeBilling() {
    success_ = nullptr;
    fail_ = nullptr;
    platform::Services::storeBilling().dispose();
}

} // namespace launcher::util
