/*
 * Shows a countdown to the next free coins, lets the player collect them and floats the collected
 * amount upwards. The widget is either waiting, with clock and tip, or ready, with the button
 * enabled; startTimer() picks the state from the seconds in a reply. The control asks for that
 * time at the start, and the reply to a collection brings the next time and amount, which begins
 * the cycle again. Collecting uses a service object that outlives the widget, so the balance is
 * updated even when the lobby has been left.
 */
#include "com/hall/main/GetFree.h"

#include "com/core/FlurryType.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/HallUtil.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Weak.h"

#include <climits>
#include <cmath>

namespace com::hall::main {

using com::core::FlurryType;
using com::core::PlayerDataBase;
using com::core::util::picture;
using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;
using service::HttpGetFreeData;

namespace {
// Returns a reference into the reply, valid only as long as the reply is. The fallback is static
// because a reference to a local would dangle.
const Json& dataOf(const Json& reply) {
    static const Json none;
    if (!reply.is_object()) return none;
    auto it = reply.find("data");
    return it == reply.end() ? none : *it;
}
} // namespace

std::shared_ptr<GetFree> GetFree::create() {
    auto w = platform::make<GetFree>();
    w->setName("getFree");
    auto tex = SharedAssets::texture("teenpatti_hall_btn_free");
    w->bottomGetFreeB = platform::make<platform::Button>(tex, tex, nullptr, tex);
    w->bottomGetFreeB->setName("bottomGetFreeB");
    w->bottomGetFreeB->setAlphaWhenDisabled(1); // looks the same enabled or not
    w->addChild(w->bottomGetFreeB);
    const float bw = w->bottomGetFreeB->width();

    w->freeTipsI = picture("teenpatti_hall_freeTips");
    w->freeTipsI->setPosition(std::floor((bw - w->freeTipsI->width()) / 2), 90);
    w->addChild(w->freeTipsI);
    w->freeI = picture("teenpatti_hall_free");
    w->freeI->setName("freeI");
    w->freeI->setPosition(std::floor((bw - w->freeI->width()) / 2), 70);
    w->addChild(w->freeI);
    w->bottomGetFreeT = platform::make<platform::TextField>(
        150, 40, "00:00:00", TextFormatStyle::format_26_ffde5a("center", "center"));
    w->bottomGetFreeT->setName("bottomGetFreeT");
    w->bottomGetFreeT->setWordWrap(false);
    w->bottomGetFreeT->setPosition(std::floor((bw - 150) / 2), 120);
    w->addChild(w->bottomGetFreeT);
    w->flyLayer = platform::make<platform::Sprite>();
    w->flyLayer->setName("flyLayer");
    // The layer lies on top of the button, so it must not take touches, or it would block presses.
    w->flyLayer->setTouchable(false);
    w->addChild(w->flyLayer);

    // Until the first reply arrives the widget waits: button disabled, clock at 00:00:00.
    w->setReady(false);
    w->control_ = std::make_shared<GetFreeControl>(w);
    w->control_->start();
    return w;
}

void GetFree::setReady(bool ready) {
    bottomGetFreeB->setEnabled(ready);
    freeI->setVisible(ready);
    bottomGetFreeT->setVisible(!ready);
    freeTipsI->setVisible(!ready);
}

void GetFree::updateBottomGetFreeT(std::int64_t seconds) {
    bottomGetFreeT->setText(util::clockText(seconds));
}

void GetFree::startTimer(std::int64_t seconds, const std::string& amount) {
    // Kept for the later press: startMoneyMov() shows this amount and picks its picture by it.
    coins = amount;
    updateBottomGetFreeT(seconds);
    if (seconds <= 0) {
        disposeTimer();
        setReady(true);
        return;
    }
    setReady(false);
    disposeTimer();
    seconds_ = seconds;
    // One tick a second, with the seconds as repeat count: 90 gives 90 ticks and then the
    // completion event. The count is an int, so larger values are capped at INT_MAX.
    timer = std::make_shared<platform::Timer>(1000, int(std::min<std::int64_t>(seconds, INT_MAX)));
    // The widget owns the timer, so the listeners hold the widget weakly; a strong reference would
    // form a cycle.
    auto me = self<GetFree>();
    timer->addEventListener(platform::Event::TIMER,
                            platform::weakCall(me, [](GetFree& w, platform::Event&) { w.onTick(); }));
    timer->addEventListener(platform::Event::TIMER_COMPLETE,
                            platform::weakCall(me, [](GetFree& w, platform::Event&) {
                                w.disposeTimer();
                                w.setReady(true);
                            }));
    timer->start();
}

void GetFree::onTick() {
    // Worked out from the start value and the tick count, not counted down in place: with 90
    // seconds the third tick shows 87.
    if (timer) updateBottomGetFreeT(seconds_ - timer->currentCount());
}

void GetFree::disposeTimer() {
    if (!timer) return;
    // The member is empty before stop() runs, and the local keeps the timer alive until its
    // listeners are removed.
    auto t = std::move(timer); // a tick handler may be running on it
    timer.reset();
    t->stop();
    t->removeEventListeners();
}

void GetFree::startMoneyMov() {
    // An earlier flight may still be running; its tweens go first, or its fade-out would hide the
    // new amount.
    platform::Juggler::killTweensEverywhere(flyLayer.get());
    while (flyLayer->numChildren() > 0)
        flyLayer->removeChildAt(-1, true);
    if (auto tex = SharedAssets::optionalTexture("teenpatti_hall_" + coins)) {
        auto pic = platform::make<platform::Image>(tex);
        pic->setTouchable(false);
        flyLayer->addChild(pic);
    } else {
        // No picture for this amount: the grouped amount as text.
        auto text = platform::make<platform::TextField>(
            260, 50, "+" + util::groupDigits(coins), TextFormatStyle::format_26_ffde5a("center", "center"));
        text->setWordWrap(false);
        flyLayer->addChild(text);
    }
    // Measured after the child is added, because the size depends on whether a picture or text is
    // shown. With the button at x 0 and 200 wide, content 120 wide goes to x 40, and content 260
    // wide to -30, overhanging evenly.
    const auto size = flyLayer->getBounds(flyLayer.get());
    flyLayer->setPosition(bottomGetFreeB->x() + (bottomGetFreeB->width() - size.width) / 2,
                          freeI->y() + (freeI->height() - size.height) / 2);
    // Fades in while rising until its lower edge is 10 above the widget's origin: a height of 40
    // ends at y -50. The fade-out starts from the completion handler, so the two alpha tweens
    // never overlap.
    flyLayer->setAlpha(0);
    auto me = self<GetFree>();
    platform::Juggler::main()
        .tween(flyLayer, 0.3)
        ->fadeTo(1)
        .to(platform::TweenProperty::Y, -10 - size.height)
        .onComplete(platform::weakCall(
            me, [](GetFree& w) { platform::Juggler::main().tween(w.flyLayer, 0.3)->delay(0.5).fadeTo(0); }));
}

void GetFree::dispose() {
    // Holds the widget alive to the end of this method, whatever references are dropped on the
    // way. Tweens and timer are stopped before the members their handlers use are released.
    auto keep = self();
    if (flyLayer) platform::Juggler::killTweensEverywhere(flyLayer.get());
    disposeTimer();
    GetFreeControl::clearInstance(control_.get());
    // Something else may still hold the control, so its link to the view is cut before this
    // reference is dropped.
    if (control_) control_->getFree.reset();
    control_.reset();
    bottomGetFreeB.reset();
    freeTipsI.reset();
    freeI.reset();
    bottomGetFreeT.reset();
    flyLayer.reset();
    Sprite::dispose();
}

// Separate from getInstance(), whose callback start() binds to the current control. This object
// lives until the program ends, and each collection passes its own reply handler.
const std::shared_ptr<HttpGetFreeData>& GetFreeControl::collector() {
    static const auto service = std::make_shared<HttpGetFreeData>();
    return service;
}

void GetFreeControl::start() {
    setInstance(shared_from_this());
    auto view = getFree.lock();
    if (!view) return;
    auto me = weak_from_this();
    view->bottomGetFreeB->addEventListener(platform::Event::TRIGGERED, [me](platform::Event&) {
        if (auto c = me.lock()) c->getFreeHandler();
    });
    auto service = HttpGetFreeData::getInstance();
    service->setCallback(shared_from_this(),
                         [](GetFreeControl& c, const Json& r) { c.nextFreeTimerBack(r); });
    service->getNextFreeTimer();
}

void GetFreeControl::nextFreeTimerBack(const Json& reply) {
    const Json& data = dataOf(reply);
    if (auto view = getFree.lock())
        view->startTimer(com::core::util::memberInt64(data, "julitime"),
                         com::core::util::memberText(data, "coin"));
}

void GetFreeControl::getFreeHandler() {
    auto view = getFree.lock();
    if (!view || !view->bottomGetFreeB->enabled()) return;
    util::logEvent(FlurryType::FLURRY_HALLACTIVITY_GETFREE_EVENT);
    // After this, only setReady(true) enables the button again: when a countdown completes or a
    // reply leaves no seconds to wait.
    view->bottomGetFreeB->setEnabled(false); // a second press sends nothing
    std::weak_ptr<GetFreeControl> me = weak_from_this();
    collector()->getFreePrice([me](const Json& reply) {
        // The balance is the server's, whether or not this lobby is still there; the card shown
        // now gets it (the next lobby's, if this one was left meanwhile).
        auto& player = PlayerDataBase::instance();
        // Without a usable "total" the balance stays as it was, and the card is redrawn with that
        // same amount.
        if (auto total = com::core::util::memberAmount(dataOf(reply), "total"))
            player.haveMoney = double(*total);
        if (auto c = me.lock()) c->freePriceBack(reply);
        control::HallHooks::lobby()->updateCoins(util::amountText(player.haveMoney));
    });
}

void GetFreeControl::freePriceBack(const Json& reply) {
    auto view = getFree.lock();
    if (!view) return;
    view->startMoneyMov(); // the amount that was announced, before the reply's next one
    const Json& data = dataOf(reply);
    // If "500" was announced and the reply names "800", 500 flies up now and 800 is kept for the
    // next collection.
    view->startTimer(com::core::util::memberInt64(data, "julitime"),
                     com::core::util::memberText(data, "coin"));
}

} // namespace com::hall::main
