#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/core/LauncherServices.h"
#include "platform/services/AnswerQueue.h"

namespace launcher::util {

// The store-billing bridge for consumable coin packs. The os tag of the player record picks the
// store; on any other system both calls answer fail() at once, so the shop never waits.
//
// A bought pack stays owned until consumePurchase, which the game calls once its server has
// credited the purchase. An owned pack bought again answers fail(DELIVERING_TEXT, "1") at once
// and then, on a later frame, success(its record, "2") for the game to redeem; only when the
// store has no record of it is it force-consumed first and answered with {productId} alone.
class InAppBilling : public std::enable_shared_from_this<InAppBilling> {
public:
    static constexpr const char* APP_ID = "com.vantaro.teenpatti";
    static constexpr const char* PAYLOAD = "Payload CONSUMABLE";
    static constexpr const char* DELIVERING_TEXT = "You've purchased the good, delivering.";
    static constexpr const char* REDEEM_FAIL_TEXT = "redeem fail.Please try again.";
    static constexpr const char* NO_STORE_TEXT = "The store is not available on this device.";

    static std::shared_ptr<InAppBilling> getInstance();

    void getInAppBillingData(const std::optional<std::vector<std::string>>& ids,
                             com::core::LauncherServices::BillingDataSuccess success = nullptr,
                             com::core::LauncherServices::BillingDataFail fail = nullptr);
    void purchaseConsumable(const std::string& productId,
                            com::core::LauncherServices::PurchaseSuccess success,
                            com::core::LauncherServices::PurchaseFail fail);
    // Uses up the owned pack of that purchase; done(true) once it is gone.
    void consumePurchase(const std::string& productId, const std::string& purchaseToken,
                         com::core::LauncherServices::ConsumeDone done);
    // The records of the packs owned and not consumed yet; an empty list where there is no store.
    void ownedPurchases(com::core::LauncherServices::OwnedDone done);
    void disposeBilling();

private:
    platform::AnswerQueue later_;
    com::core::LauncherServices::BillingDataSuccess success_;
    com::core::LauncherServices::BillingDataFail fail_;
};

} // namespace launcher::util
