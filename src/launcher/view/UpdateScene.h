#pragma once

#include <memory>

#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace platform {
class Quad;
}

namespace launcher::view {

// The update overlay: the whole screen dimmed to black at 0.8 and "please wait! update..."
// centred on it.
class UpdateScene : public platform::Sprite {
public:
    static constexpr const char* TEXT = "please wait! update...";

    UpdateScene();
    void layout(float screenWidth, float screenHeight);

    const std::shared_ptr<platform::Quad>& background() const { return bg_; }
    const std::shared_ptr<platform::TextField>& label() const { return text_; }

private:
    std::shared_ptr<platform::Quad> bg_;
    std::shared_ptr<platform::TextField> text_;
};

} // namespace launcher::view
