#include "view/UpdateScene.h"

#include "com/core/BaseConfig.h"
#include "platform/display/Quad.h"
#include "view/TextLabel.h"

namespace launcher::view {

UpdateScene::UpdateScene() {
    setName("updateScene");
    bg_ = platform::make<platform::Quad>(float(com::core::BaseConfig::stageWidth),
                                         float(com::core::BaseConfig::stageHeight), 0x000000);
    bg_->setAlpha(0.8f);
    addChild(bg_);
    text_ = platform::make<TextLabel>(100, 60, platform::TextFormat("Verdana", 50, 0xffffff), false, false);
    text_->setName("updateSceneText");
    text_->setText(TEXT);
    text_->fitToText();
    addChild(text_);
}

void UpdateScene::layout(float screenWidth, float screenHeight) {
    bg_->setWidth(screenWidth);
    bg_->setHeight(screenHeight);
    text_->setPosition((screenWidth - text_->boxWidth()) / 2, (screenHeight - text_->boxHeight()) / 2);
}

} // namespace launcher::view
