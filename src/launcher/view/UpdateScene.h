#pragma once

#include <memory>

#include "platform/display/Sprite.h"

namespace platform {
class Quad;
}

namespace launcher::view {

class TextLabel;

// The update overlay: the whole screen dimmed to black at 0.8 and "please wait! update..."
// centred on it.
class UpdateScene : public platform::Sprite {
public:
    static constexpr const char* TEXT = "please wait! update...";

    UpdateScene();
    void layout(float screenWidth, float screenHeight);

    const std::shared_ptr<platform::Quad>& background() const { return bg_; }
    const std::shared_ptr<TextLabel>& label() const { return text_; }

private:
    std::shared_ptr<platform::Quad> bg_;
    std::shared_ptr<TextLabel> text_;
};

} // namespace launcher::view
