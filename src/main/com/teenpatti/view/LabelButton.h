#pragma once

#include "platform/display/Button.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace com::teenpatti::view {

// A picture button with a word on it. The word's box has the button's size, moved `dy` down
// (negative: up), takes no touches, and shrinks with the picture while the button is pressed.
// The table shows a button's state by its alpha, never by disabling it.
class LabelButton : public platform::Button {
public:
    LabelButton(std::shared_ptr<platform::Texture> up, const std::string& text, float size, float dy = 0,
                std::uint32_t colour = 0xFFFFFF);

    void setText(const std::string& text) { label_->setText(text); }
    const std::string& text() const { return label_->text(); }
    const std::shared_ptr<platform::TextField>& labelField() const { return label_; }

private:
    void followPicture();
    std::shared_ptr<platform::TextField> label_;
    float dy_;
};

} // namespace com::teenpatti::view
