/*
 * Puts a word over a button's picture and, after each touch event, copies the picture's scale and
 * place to the word.
 */
#include "com/teenpatti/view/LabelButton.h"

#include "com/core/util/Labels.h"
#include "platform/render/Texture.h"

namespace com::teenpatti::view {

using com::core::util::label;

LabelButton::LabelButton(std::shared_ptr<platform::Texture> up, const std::string& text, float size, float dy,
                         std::uint32_t colour)
    : Button(up), dy_(dy) {
    float w = up ? up->width() : 0, h = up ? up->height() : 0;
    label_ = label(w, h, text, platform::TextFormat("Verdana", size, colour));
    label_->setName("text");
    addChild(label_);
    // Runs after the button's own touch handling, which sets the picture's pressed scale.
    addEventListener(platform::Event::TOUCH, [this](platform::Event&) { followPicture(); });
    followPicture();
}

void LabelButton::followPicture() {
    auto& pic = image();
    label_->setScale(pic.scaleX());
    // The offset shrinks too: with dy_ at -10 and a scale of 0.9, the word's box sits 9 above the
    // picture.
    label_->setPosition(pic.x(), pic.y() + dy_ * pic.scaleY());
}

} // namespace com::teenpatti::view
