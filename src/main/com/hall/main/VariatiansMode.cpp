#include "com/hall/main/VariatiansMode.h"

#include "Main.h"
#include "com/hall/main/HallScene.h"
#include "com/hall/main/RoomStrip.h"
#include "com/hall/util/HallUtil.h"

#include <cmath>

namespace com::hall::main {

using util::InstanceSlot;

std::shared_ptr<VariatiansMode> VariatiansMode::create() {
    auto view = platform::make<VariatiansMode>();
    view->setName("variatiansMode");
    view->bgI = platform::make<platform::Image>(Main::texture("popup_big_bg"));
    view->addChild(view->bgI);
    view->logoPanel = platform::make<LogoPanel>();
    view->logoPanel->setPosition(std::floor((view->bgI->width() - view->logoPanel->width()) / 2) + 15, 30);
    view->addChild(view->logoPanel);

    view->panelScroll = makeRoomStrip(1440, 325, 10);
    view->variatians_joker_b = addRoomButton(*view->panelScroll, "variatians_joker_b", "variatians_joker");
    view->variatians_no_b = addRoomButton(*view->panelScroll, "variatians_no_b", "variatians_no");
    view->variatians_blind_b = addRoomButton(*view->panelScroll, "variatians_blind_b", "variatians_blind");
    view->variatians_royal_b = addRoomButton(*view->panelScroll, "variatians_royal_b", "variatians_royal");
    view->panelScroll->setPosition(5, std::floor(view->bgI->height() / 2 - 325.0f / 2 + 50));
    view->addChild(view->panelScroll);
    view->panelScroll->init();

    view->backB = platform::make<platform::Button>(Main::texture("variatians_back"));
    view->backB->setName("variatiansBackB");
    view->backB->setPosition(50, 50);
    view->addChild(view->backB);
    view->control_ = std::make_shared<VariatiansModeControl>(view);
    view->control_->start();
    return view;
}

void VariatiansMode::dispose() {
    auto keep = self();
    VariatiansModeControl::clearInstance(control_.get());
    control_.reset();
    if (panelScroll) {
        panelScroll->removeFromParent();
        panelScroll->dispose();
    }
    panelScroll.reset();
    variatians_joker_b = variatians_no_b = variatians_blind_b = variatians_royal_b = backB = nullptr;
    bgI.reset();
    logoPanel.reset();
    Sprite::dispose();
}

std::shared_ptr<VariatiansModeControl> VariatiansModeControl::instance() {
    return InstanceSlot<VariatiansModeControl>::get();
}

void VariatiansModeControl::clearInstance(const VariatiansModeControl* c) {
    InstanceSlot<VariatiansModeControl>::clear(c);
}

void VariatiansModeControl::start() {
    InstanceSlot<VariatiansModeControl>::set(shared_from_this());
    auto view = variatiansMode.lock();
    if (!view) return;
    onPress(*view->backB, weak_from_this(), [] {
        if (auto scene = HallSceneControl::instance()) scene->disposeRoomSecondLevel();
    });
}

} // namespace com::hall::main
