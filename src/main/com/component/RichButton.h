#pragma once

#include "platform/display/Button.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::component {

// One tab: a button whose normal look can be swapped for a selected look. A selected tab stays
// an enabled button; its press rises as "triggered" to the tab and beyond.
class RichButton : public platform::Sprite {
public:
    RichButton(std::shared_ptr<platform::Texture> upState, std::shared_ptr<platform::Texture> overState,
               std::shared_ptr<platform::Texture> selectState);

    // Up and hover show the selected texture.
    void selected();
    // Back to the normal up and hover textures.
    void unSelected();

    const std::shared_ptr<platform::Button>& baseButton() const { return baseButton_; }

private:
    std::shared_ptr<platform::Button> baseButton_;
    std::shared_ptr<platform::Texture> upState_, overState_, selectState_, overStateT_;
};

} // namespace com::component
