/*
 * Builds a picture notice by replacing the alert's background and button steps; the picture must
 * exist before the button is placed, since both offsets are measured from it.
 */
#include "com/hall/main/DevelopmentAlertScene.h"

#include "Main.h"

namespace com::hall::main {

std::shared_ptr<DevelopmentAlertScene> DevelopmentAlertScene::create() {
    auto notice = platform::make<DevelopmentAlertScene>();
    notice->setName("developmentAlertScene");
    notice->initView(); // the full-stage dimmer, then the picture centred on the stage
    return notice;
}

void DevelopmentAlertScene::initBgI() {
    bgI = platform::make<platform::Image>(Main::texture("back_bg"));
    panelS->addChild(bgI);
}

void DevelopmentAlertScene::initOkB() {
    okB = platform::make<platform::Button>(Main::texture("backbtn_up"), Main::texture("backbtn_down"));
    okB->setName("developmentBackB");
}

void DevelopmentAlertScene::initOkBdx() {
    okB->setX(bgI->x() + 80);
}

void DevelopmentAlertScene::initOkBdy() {
    // With the picture at y 100 and 600 high and a button 80 high, y is 500.
    okB->setY(bgI->y() + bgI->height() - okB->height() - 120);
}

} // namespace com::hall::main
