/*
 * Passes the main module's calls on to the launcher. Each forwarding method looks the launcher up
 * through findLauncher and holds the returned shared_ptr in a local, so the launcher cannot be
 * destroyed in the middle of the call. Result functions are moved straight through and never run
 * here. Flurry alone makes decisions of its own: it picks the launcher method by the call type and
 * filters out incomplete events.
 */
#include "com/core/ModuleControl.h"

#include "com/core/FlurryType.h"
#include "com/core/util/JsonValue.h"

#include <string_view>

namespace com::core {

namespace {
std::string infoText(const Json& obj) {
    return util::memberText(obj, "info");
}
} // namespace

ModuleControl& ModuleControl::getInstance() {
    static ModuleControl control;
    return control;
}

// The lookup itself takes no name, so the assertion ties MODULE_DRAVIK to the registry's name:
// changing only one of them stops the build. The string_view makes it compare characters, not
// pointer addresses.
std::shared_ptr<LauncherServices> ModuleControl::findLauncher() {
    static_assert(std::string_view(MODULE_DRAVIK) == LauncherServices::REGISTRY_NAME);
    return LauncherServices::find();
}

void ModuleControl::hideMainLoad() {
    if (auto l = findLauncher()) l->hideBg();
}

std::shared_ptr<platform::Texture> ModuleControl::getAppStart() {
    if (auto l = findLauncher()) return l->loading_bg_start();
    return nullptr;
}

void ModuleControl::faceBookLogin(LauncherServices::FacebookSuccess success,
                                  LauncherServices::FacebookFail fail,
                                  LauncherServices::FacebookCancel cancel) {
    if (auto l = findLauncher())
        l->handler_facebookLoginClick(std::move(success), std::move(fail), std::move(cancel));
}

void ModuleControl::getInAppBillingData(const std::optional<std::vector<std::string>>& ids,
                                        LauncherServices::BillingDataSuccess success,
                                        LauncherServices::BillingDataFail fail) {
    if (auto l = findLauncher()) l->getInAppBillingData(ids, std::move(success), std::move(fail));
}

void ModuleControl::inAppPurchase(const std::string& productId, LauncherServices::PurchaseSuccess success,
                                  LauncherServices::PurchaseFail fail) {
    if (auto l = findLauncher()) l->purchaseConsumable(productId, std::move(success), std::move(fail));
}

void ModuleControl::inAppConsume(const std::string& productId, const std::string& purchaseToken,
                                 LauncherServices::ConsumeDone done) {
    if (auto l = findLauncher()) l->consumePurchase(productId, purchaseToken, std::move(done));
}

void ModuleControl::inAppOwned(LauncherServices::OwnedDone done) {
    if (auto l = findLauncher()) l->getOwnedPurchases(std::move(done));
}

void ModuleControl::inAppPurchaseDispose() {
    if (auto l = findLauncher()) l->disposeBilling();
}

void ModuleControl::Flurry(const std::string& type, const std::string& value,
                           const std::optional<Json>& obj) {
    auto l = findLauncher();
    if (!l) return;
    // type is a std::string, so these tests compare text. The timed calls pass an empty name on as
    // it is; only the two log calls below filter it.
    if (type == FlurryType::FLURRY_STARTTIMED) {
        l->startTimedEventFlurry(value);
    } else if (type == FlurryType::FLURRY_ENDTIMED) {
        l->endTimedEventFlurry(value);
    } else if (type == FlurryType::FLURRY_LOGEVENT) {
        if (!value.empty()) l->flurryLogEvent(value, obj);
    } else if (type == FlurryType::FLURRY_LOGERROR) {
        // obj must be tested before it is dereferenced for the message.
        if (!value.empty() && obj) l->flurryLogError(value, infoText(*obj));
    }
}

} // namespace com::core
