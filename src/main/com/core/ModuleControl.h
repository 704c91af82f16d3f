#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/core/LauncherServices.h"

namespace com::core {

// The main module's bridge to the launcher's services. It keeps no state: the launcher is looked
// up anew at every call, and when there is none (a test without the launcher) a call does nothing
// and no action is ever called.
class ModuleControl {
public:
    static constexpr const char* MODULE_DRAVIK = "Dravik";
    static constexpr const char* MODULE_MAIN = "Dravik_main";
    static constexpr const char* MODULE_LOGIN = "Dravik_login";
    static constexpr const char* MODULE_HALL = "Dravik_hall";
    static constexpr const char* MODULE_DRAVIK_TEENPATTI = "Dravik_teenpatti";
    static constexpr const char* MODULE_DRAVIK_TIGER = "Dravik_tiger";

    static ModuleControl& getInstance();

    // Hides and drops the launcher's start picture.
    void hideMainLoad();
    // The launcher's start picture, or null without a launcher.
    std::shared_ptr<platform::Texture> getAppStart();

    void faceBookLogin(LauncherServices::FacebookSuccess success, LauncherServices::FacebookFail fail,
                       LauncherServices::FacebookCancel cancel);
    void getInAppBillingData(const std::optional<std::vector<std::string>>& ids,
                             LauncherServices::BillingDataSuccess success,
                             LauncherServices::BillingDataFail fail);
    void inAppPurchase(const std::string& productId, LauncherServices::PurchaseSuccess success,
                       LauncherServices::PurchaseFail fail);
    // Uses up the store's owned item of a purchase once the game server has credited it.
    void inAppConsume(const std::string& productId, const std::string& purchaseToken,
                      LauncherServices::ConsumeDone done = {});
    // The store's owned items not consumed yet (their purchase records).
    void inAppOwned(LauncherServices::OwnedDone done);
    void inAppPurchaseDispose();

    // Analytics by call type (FlurryType): start or end a timed event, log an event (not with an
    // empty name), log an error (only with a name and a parameter object, whose "info" is the
    // message). Any other type does nothing.
    void Flurry(const std::string& type, const std::string& value = "",
                const std::optional<Json>& obj = std::nullopt);

    // The launcher registered under MODULE_DRAVIK, or null.
    static std::shared_ptr<LauncherServices> findLauncher();

private:
    ModuleControl() = default;
};

} // namespace com::core
