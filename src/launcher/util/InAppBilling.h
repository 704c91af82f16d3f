#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/core/LauncherServices.h"

namespace launcher::util {

// The store-billing bridge for consumable coin packs. The os tag of the player record picks the
// store; on any other system both calls answer fail() at once, so the shop never waits.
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
    void disposeBilling();

private:
    com::core::LauncherServices::BillingDataSuccess success_;
    com::core::LauncherServices::BillingDataFail fail_;
};

} // namespace launcher::util
