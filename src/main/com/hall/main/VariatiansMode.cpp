/*
 * Builds the variations' room screen on the shared frame and wires its back button; the room
 * buttons get no listener. Back does not remove the view directly but asks the current scene
 * control to dispose the second level.
 */
#include "com/hall/main/VariatiansMode.h"

#include "com/hall/main/HallScene.h"
#include "com/hall/main/RoomScreen.h"

#include <cmath>

namespace com::hall::main {

std::shared_ptr<VariatiansMode> VariatiansMode::create() {
    auto view = platform::make<VariatiansMode>();
    view->setName("variatiansMode");
    view->buildFrame(15, 10);
    view->variatians_joker_b = addRoomButton(*view->panelScroll, "variatians_joker_b", "variatians_joker");
    view->variatians_no_b = addRoomButton(*view->panelScroll, "variatians_no_b", "variatians_no");
    view->variatians_blind_b = addRoomButton(*view->panelScroll, "variatians_blind_b", "variatians_blind");
    view->variatians_royal_b = addRoomButton(*view->panelScroll, "variatians_royal_b", "variatians_royal");
    // The strip sits 50 below the middle: a background 720 high would give 197.5 + 50 = 247.5,
    // floored to 247.
    view->finishFrame(5, std::floor(float(view->bgI->height() - STRIP_HEIGHT) / 2 + 50), "variatiansBackB",
                      "variatians_back");
    view->control_ = std::make_shared<VariatiansModeControl>(view);
    // start() needs backB from finishFrame and a control already owned by a shared_ptr.
    view->control_->start();
    return view;
}

void VariatiansMode::dispose() {
    auto keep = self();
    VariatiansModeControl::clearInstance(control_.get());
    control_.reset();
    variatians_joker_b = variatians_no_b = variatians_blind_b = variatians_royal_b = nullptr;
    RoomScreen::dispose();
}

void VariatiansModeControl::start() {
    setInstance(shared_from_this());
    auto view = variatiansMode.lock();
    if (!view) return;
    onPress(*view->backB, weak_from_this(), [] {
        // The scene is looked up at the press; without one the press does nothing.
        if (auto scene = HallSceneControl::instance()) scene->disposeRoomSecondLevel();
    });
}

} // namespace com::hall::main
