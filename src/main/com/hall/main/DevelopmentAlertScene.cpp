/*
 * Restyles the base alert by overriding its building steps: the overrides supply the picture and
 * the back button and place the button relative to the picture.
 */
#include "com/hall/main/DevelopmentAlertScene.h"

#include "com/core/util/SharedAssets.h"

namespace com::hall::main {

using com::core::util::SharedAssets;

std::shared_ptr<DevelopmentAlertScene> DevelopmentAlertScene::create() {
    auto notice = platform::make<DevelopmentAlertScene>();
    notice->setName("developmentAlertScene");
    notice->initView(); // the full-stage dimmer, then the picture centred on the stage
    return notice;
}

void DevelopmentAlertScene::initBgI() {
    bgI = platform::make<platform::Image>(SharedAssets::texture("back_bg"));
    panelS->addChild(bgI);
}

void DevelopmentAlertScene::initOkB() {
    okB = platform::make<platform::Button>(SharedAssets::texture("backbtn_up"),
                                           SharedAssets::texture("backbtn_down"));
    okB->setName("developmentBackB");
}

void DevelopmentAlertScene::initOkBdx() {
    okB->setX(bgI->x() + 80);
}

void DevelopmentAlertScene::initOkBdy() {
    // Needs bgI and okB to exist already. With the picture at y 50 and 600 high and a button 60
    // high, y is 470, so the button ends at 530, 120 above the picture's bottom at 650.
    okB->setY(bgI->y() + bgI->height() - okB->height() - 120);
}

} // namespace com::hall::main
