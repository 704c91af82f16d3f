#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Registry.h"
#include "platform/io/Json.h"

namespace platform {
class Texture;
}

namespace com::core {

using Json = platform::Json;

// What the launcher offers the main module: its start picture, Facebook login, store billing and
// analytics. The launcher implements it and registers itself with publish(); the main module
// reaches it only through ModuleControl. Every action passed here is called later, on the
// frame thread, and may be empty.
class LauncherServices {
public:
    // profile: the graph profile with name, id and picture (= id).
    using FacebookSuccess = std::function<void(const Json& profile)>;
    using FacebookFail = std::function<void()>;
    using FacebookCancel = std::function<void()>;
    // products: the store's list, each with productId, title, description, price and currency.
    using BillingDataSuccess = std::function<void(const Json& products)>;
    // message: the store's text, or none when no product ids were given.
    using BillingDataFail = std::function<void(const std::optional<std::string>& message)>;
    // kind "1": record is the store's purchase record; kind "2": only {productId}.
    using PurchaseSuccess = std::function<void(const Json& record, const std::string& kind)>;
    using PurchaseFail = std::function<void(const std::string& message, const std::string& kind)>;
    // consumed: the store has used the owned item up.
    using ConsumeDone = std::function<void(bool consumed)>;
    // records: a list of the store's purchase records (as a kind "1" success gives them) of the
    // items owned and not yet consumed.
    using OwnedDone = std::function<void(const Json& records)>;

    // The registry name the main module looks the launcher up by.
    static constexpr const char* REGISTRY_NAME = "Dravik";

    // Registers the launcher under REGISTRY_NAME as the type the main module asks for.
    static void publish(std::shared_ptr<LauncherServices> launcher) {
        platform::Registry::set<LauncherServices>(REGISTRY_NAME, std::move(launcher));
    }
    // The registered launcher, or null.
    static std::shared_ptr<LauncherServices> find() {
        return platform::Registry::get<LauncherServices>(REGISTRY_NAME);
    }

    virtual ~LauncherServices() = default;

    // Removes and drops the launcher's start picture.
    virtual void hideBg() = 0;
    // The start picture, from which the caller makes as many pictures as it needs.
    virtual std::shared_ptr<platform::Texture> loading_bg_start() = 0;

    virtual void handler_facebookLoginClick(FacebookSuccess success, FacebookFail fail,
                                            FacebookCancel cancel) = 0;

    // ids: the store product ids; none answers fail(none) at once.
    virtual void getInAppBillingData(const std::optional<std::vector<std::string>>& ids,
                                     BillingDataSuccess success, BillingDataFail fail) = 0;
    virtual void purchaseConsumable(const std::string& productId, PurchaseSuccess success,
                                    PurchaseFail fail) = 0;
    virtual void disposeBilling() = 0;
    // Uses up the owned item of a purchase that the game server has credited. A launcher
    // without it never answers.
    virtual void consumePurchase(const std::string& productId, const std::string& purchaseToken,
                                 ConsumeDone done) {}
    // The store's owned, unconsumed items, so that a purchase the game server never credited is
    // verified again. A launcher without it never answers.
    virtual void getOwnedPurchases(OwnedDone done) {}

    virtual void startTimedEventFlurry(const std::string& name) = 0;
    virtual void endTimedEventFlurry(const std::string& name) = 0;
    // params: the event's parameter object, or none.
    virtual void flurryLogEvent(const std::string& name, const std::optional<Json>& params) = 0;
    virtual void flurryLogError(const std::string& errorId, const std::string& message) = 0;
};

} // namespace com::core
