/*
 * Swaps both textures of one inner button between a normal pair and a single selected one, while
 * the button itself is created once.
 */
#include "com/component/RichButton.h"

namespace com::component {

RichButton::RichButton(std::shared_ptr<platform::Texture> upState,
                       std::shared_ptr<platform::Texture> overState,
                       std::shared_ptr<platform::Texture> selectState)
    : upState_(std::move(upState)), overState_(std::move(overState)), selectState_(std::move(selectState)),
      overStateT_(overState_) {
    baseButton_ = platform::make<platform::Button>(upState_, nullptr, overState_);
    addChild(baseButton_);
}

void RichButton::selected() {
    baseButton_->setUpState(selectState_);
    // Hover changes as well, or a pointer over a selected tab would bring back the normal hover
    // look.
    baseButton_->setOverState(selectState_);
}

void RichButton::unSelected() {
    baseButton_->setUpState(upState_);
    baseButton_->setOverState(overStateT_);
}

} // namespace com::component
