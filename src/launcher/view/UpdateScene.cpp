/*
 * Builds a dimming quad with one line of text above it; the constructor leaves the text uncentred,
 * so layout() has to be called with the screen's size, and again when that size changes.
 */
#include "view/UpdateScene.h"

#include "com/core/BaseConfig.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/text/TextLayout.h"

namespace launcher::view {

UpdateScene::UpdateScene() {
    setName("updateScene");
    bg_ = platform::make<platform::Quad>(float(com::core::BaseConfig::stageWidth),
                                         float(com::core::BaseConfig::stageHeight), 0x000000);
    bg_->setAlpha(0.8f);
    addChild(bg_);
    text_ =
        platform::make<platform::TextField>(4096, 60, TEXT, platform::TextFormat("Verdana", 50, 0xffffff));
    text_->setName("updateSceneText");
    // The box hugs its one line, so it can be centred on any screen.
    text_->setAutoHeight(true);
    // textWidth() is read while the field is still 4096 wide, before the box is narrowed to it.
    text_->setWidth(text_->textWidth() + 2 * platform::TextLayout::kGutter + 2);
    addChild(text_);
}

void UpdateScene::layout(float screenWidth, float screenHeight) {
    bg_->setWidth(screenWidth);
    bg_->setHeight(screenHeight);
    // A 600 x 60 box on a 1280 x 720 screen goes to (340, 330).
    text_->setPosition((screenWidth - text_->boxWidth()) / 2, (screenHeight - text_->boxHeight()) / 2);
}

} // namespace launcher::view
