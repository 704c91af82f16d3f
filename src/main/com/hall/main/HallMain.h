#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <optional>

namespace platform {
class Sound;
class SoundChannel;
} // namespace platform

namespace com::hall::control {
class HallMainControl;
}

namespace com::hall::main {

// The lobby's root, made by the scene switch for "Dravik_hall" after a login and on every return
// from a table. It holds the lobby's own content layer (the main scene first, the shop, rankings,
// history, settings and room screens above it, all beneath Main's popup layer), the lobby music,
// and the lobby controller.
class HallMain : public platform::Sprite {
public:
    // The trace line that says the lobby's built view is on the screen.
    static constexpr const char* VIEW_BUILT = "view built: Dravik_hall";

    // Clears the in-game flag, becomes the instance, makes the content layer and the controller.
    static std::shared_ptr<HallMain> create();
    static std::shared_ptr<HallMain> instance();
    // Registers the factory of "Dravik_hall" with the scene switch and plugs the lobby music into
    // the entry's activate and deactivate handlers.
    static void registerScene();

    std::shared_ptr<platform::Sprite> contentScene;

    // The music: its sound, the channel it plays on, the volume taken from the first channel and
    // applied to every later one, whether it was started, and whether it is due at the next
    // activate (asked for while the app was in the background).
    std::shared_ptr<platform::Sound> soundHall;
    std::shared_ptr<platform::SoundChannel> soundchannelHall;
    std::optional<double> soundHallTrans;
    bool soundHallPlaying = false;
    bool soundHallDue = false;

    const std::shared_ptr<control::HallMainControl>& control() const { return control_; }

    // Stops and drops the music, lets the controller go of its screens, disposes everything and
    // leaves the scene layer.
    void dispose() override;

private:
    std::shared_ptr<control::HallMainControl> control_;
};

} // namespace com::hall::main
