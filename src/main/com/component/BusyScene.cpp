/*
 * Builds a hidden overlay once and lets code elsewhere switch it on and off through one static
 * pointer to its control. The constructor runs in a fixed order: the background goes in first so
 * that it lies beneath, then the spinner, then the text, which is placed from the spinner's
 * position. The control comes last and registers itself, and disposing the overlay destroys it and
 * clears the pointer.
 */
#include "com/component/BusyScene.h"

#include "com/core/BaseConfig.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "platform/anim/Juggler.h"

#include <cmath>

namespace com::component {

using com::core::BaseConfig;
using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;

namespace {
BusySceneControl*& current() {
    static BusySceneControl* c = nullptr;
    return c;
}
} // namespace

BusyScene::BusyScene() {
    initAlphaBg(SharedAssets::texture("defaultBlackBg"), 0, 1, 0, platform::Rect{20, 20, 10, 10});
    createView();
    createTips();
    initControl();
}

void BusyScene::createView() {
    auto frames = SharedAssets::textures("sync_anima_progress_");
    busyClip = platform::make<platform::MovieClip>(frames, 20.0f);
    busyClip->setName("busyClip");
    busyClip->setLoop(true);
    busyClip->stop();
    addChild(busyClip);
    busyClip->setX((float(BaseConfig::stageWidth) - busyClip->width()) / 2);
    busyClip->setY((float(BaseConfig::stageHeight) - busyClip->height()) / 2);
    setVisible(false);
    platform::Juggler::clips().add(busyClip);
}

void BusyScene::createTips() {
    tipsT = platform::make<platform::TextField>(800, 200, "",
                                                TextFormatStyle::format_26_ffffff("center", "center"));
    tipsT->setTouchable(false);
    tipsT->setX((float(BaseConfig::stageWidth) - 800) / 2);
    // The text box starts 20 units below the spinner's middle: a clip at y 300 and 81 high gives
    // 300 + 40 + 20 = 360.
    tipsT->setY(busyClip->y() + std::floor(busyClip->height() / 2) + 20);
    addChild(tipsT);
}

void BusyScene::updateTipsT(const std::string& text) {
    if (tipsT) tipsT->setText(text);
}

void BusyScene::initControl() {
    control_ = std::make_unique<BusySceneControl>(*this);
}

void BusyScene::dispose() {
    // Holds a reference for the whole call, so the resets below still act on a live object if the
    // base disposal drops the last other one.
    auto keep = self();
    PopupBase::dispose();
    control_.reset();
    busyClip.reset();
    tipsT.reset();
}

BusySceneControl::BusySceneControl(BusyScene& busyScene) : busy_(&busyScene) {
    // The newest overlay wins: a second one replaces the first as the instance.
    current() = this;
}

BusySceneControl::~BusySceneControl() {
    // Clears the pointer only if it is still this control's, so an older overlay going away does
    // not unregister a newer one.
    if (current() == this) current() = nullptr;
}

BusySceneControl* BusySceneControl::instance() {
    return current();
}

void BusySceneControl::showBusy() {
    busy_->setVisible(true);
    if (busy_->busyClip) busy_->busyClip->play();
}

void BusySceneControl::hideBusy() {
    busy_->setVisible(false);
    if (busy_->busyClip) busy_->busyClip->stop();
}

} // namespace com::component
