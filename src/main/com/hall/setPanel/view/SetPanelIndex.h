#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace platform {
class Button;
class Image;
} // namespace platform

namespace com::component {
class Slider;
}

namespace com::hall::setPanel::control {
class SetPanelIndexControl;
}

namespace com::hall::setPanel::view {

class SetPanel;

// The settings' main tab: the sound-effect and music sliders and the guide button, one row
// each under its label picture.
class SetPanelIndex : public platform::Sprite {
public:
    // `owner`: the popup the tab lies in, which its guide button closes.
    static std::shared_ptr<SetPanelIndex> create(std::weak_ptr<SetPanel> owner);

    std::shared_ptr<com::component::Slider> gameSoundSlider;
    std::shared_ptr<com::component::Slider> bgMusicSlider;
    std::shared_ptr<platform::Button> newPlayerGuideB;
    std::weak_ptr<SetPanel> owner;

    const std::shared_ptr<control::SetPanelIndexControl>& control() const { return control_; }
    void dispose() override;

private:
    void build();
    std::shared_ptr<control::SetPanelIndexControl> control_;
};

} // namespace com::hall::setPanel::view
