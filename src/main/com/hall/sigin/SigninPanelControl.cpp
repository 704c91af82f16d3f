/*
 * Connects the sign-in popup to the claim request and writes the reply into the player record.
 * create() publishes the control and wires the close button; sendSignin() passes the reply to
 * back(), which is static and works from a weak view, so the reward is recorded even if popup and
 * control have gone.
 */
#include "com/hall/sigin/SigninPanelControl.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/sigin/SignPanle.h"

namespace com::hall::sigin {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::hall::control::HallHooks;
using com::hall::service::HttpSiginData;

namespace {
using Instance = com::core::util::InstanceSlot<SigninPanelControl>;
} // namespace

SigninPanelControl::SigninPanelControl(const std::shared_ptr<SignPanle>& view) : signPanle(view) {}

// The view's closeBtn must already exist. Its listener holds the view weakly, since the view owns
// the button and a strong pointer would keep both alive.
std::shared_ptr<SigninPanelControl> SigninPanelControl::create(const std::shared_ptr<SignPanle>& view) {
    auto control = std::make_shared<SigninPanelControl>(view);
    Instance::setInstance(control);
    view->closeBtn->addEventListener(platform::Event::TRIGGERED, [w = std::weak_ptr(view)](platform::Event&) {
        auto v = w.lock();
        if (!v || v->isDisposed()) return;
        ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                            FlurryType::FLURRY_SIGNACTIVITY_CLOSE_EVENT);
        v->hidePanel();
    });
    return control;
}

std::shared_ptr<SigninPanelControl> SigninPanelControl::instance() {
    return Instance::instance();
}

void SigninPanelControl::sendSignin() {
    auto service = HttpSiginData::getInstance();
    if (service->requestsUnderWay() > 0) return;
    service->loginPrise(PlayerDataBase::instance().playerId,
                        [view = signPanle](const com::core::Json& reply) { back(view, reply); });
}

void SigninPanelControl::back(const std::weak_ptr<SignPanle>& view, const com::core::Json& reply) {
    auto& player = PlayerDataBase::instance();
    // Adding 100 marks the day as claimed, which SigninItem::lookFor() reads back: 3 becomes 103.
    // The test keeps a day already marked from becoming 203.
    if (player.loginDay < 100) player.loginDay += 100;
    // Only a readable amount becomes the balance; anything else leaves it as it was.
    if (auto amount = com::core::util::memberAmount(reply, "data")) {
        player.haveMoney = double(*amount);
        HallHooks::lobby()->updateCoins(std::to_string(*amount));
    }
    auto v = view.lock();
    // The player may have closed the popup while the claim was under way.
    if (v && !v->isDisposed()) v->hidePanel();
}

void SigninPanelControl::clear() {
    signPanle.reset();
    Instance::clearInstance(this);
}

} // namespace com::hall::sigin
