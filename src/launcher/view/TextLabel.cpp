/*
 * Shows text by rendering it to a texture carried by one child image. setText() and fitToText()
 * both end in redraw(), which also stores the measured sizes; until one of them is called there is
 * no image. A new text does not change the box width, so fitToText() has to be called again to hug
 * it.
 */
#include "view/TextLabel.h"

#include "platform/display/Image.h"
#include "platform/text/TextLayout.h"

namespace launcher::view {

TextLabel::TextLabel(float width, float height, platform::TextFormat format, bool wrap, bool autoHeight)
    : format_(std::move(format)), w_(width), h_(height), wrap_(wrap), autoHeight_(autoHeight) {
    setTouchable(false);
}

void TextLabel::setText(const std::string& text) {
    text_ = text;
    redraw();
}

void TextLabel::fitToText() {
    // A trial render, 4096 wide and unwrapped, measures the text free of the present box width.
    auto probe = platform::TextRenderer::render(text_, false, format_, {4096, h_, false, true, 1});
    w_ = probe.textWidth + 2 * platform::TextLayout::kGutter + 2;
    h_ = probe.textHeight + 2 * platform::TextLayout::kGutter;
    redraw();
}

void TextLabel::redraw() {
    platform::TextBox box{w_, h_, wrap_, autoHeight_, 1};
    auto r = platform::TextRenderer::render(text_, false, format_, box);
    textW_ = r.textWidth;
    textH_ = r.textHeight;
    if (autoHeight_) h_ = r.boxHeight;
    if (!image_) {
        image_ = platform::make<platform::Image>(r.texture);
        image_->setTouchable(false);
        addChild(image_);
    } else {
        image_->setTexture(r.texture);
    }
    // A render without a texture hides the image but keeps it for the next text.
    image_->setVisible(r.texture != nullptr);
    if (r.texture) image_->readjustSize(r.boxWidth, r.boxHeight);
}

} // namespace launcher::view
