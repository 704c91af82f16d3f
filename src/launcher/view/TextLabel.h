#pragma once

#include <memory>
#include <string>

#include "platform/display/Sprite.h"
#include "platform/text/TextFormat.h"

namespace platform {
class Image;
}

namespace launcher::view {

// A plain text field of a fixed width: one line or wrapping, its height fitted to the text
// when asked (else `height`). Not touchable.
class TextLabel : public platform::Sprite {
public:
    TextLabel(float width, float height, platform::TextFormat format, bool wrap, bool autoHeight);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    float boxWidth() const { return w_; }
    float boxHeight() const { return h_; }
    float textWidth() const { return textW_; }
    float textHeight() const { return textH_; }
    // Fits the box to the text (one line fields that should hug their words).
    void fitToText();

private:
    void redraw();
    std::shared_ptr<platform::Image> image_;
    platform::TextFormat format_;
    std::string text_;
    float w_, h_, textW_ = 0, textH_ = 0;
    bool wrap_, autoHeight_;
};

} // namespace launcher::view
