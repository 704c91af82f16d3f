#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace com::login {

class LoginScene;

// The login scene's root, made by the scene switch for "Dravik_login": at start and after every
// log-out. It loads the login atlas and the four lobby atlases behind the loading screen (at once
// when they are already loaded), then builds the login view.
class LoginMain : public platform::Sprite {
public:
    // The trace line that says the built login view is on the screen (start-up timings wait for it).
    static constexpr const char* VIEW_BUILT = "view built: Dravik_login";

    // Makes the root, logs the screen, starts the atlas load and becomes the instance.
    static std::shared_ptr<LoginMain> create();
    static std::shared_ptr<LoginMain> instance();
    // Registers the factory of "Dravik_login" with the scene switch.
    static void registerScene();

    std::shared_ptr<platform::Sprite> contentScene;
    const std::shared_ptr<LoginScene>& loginScene() const { return scene_; }

    // Forgets the content, drops this visit's login service, disposes everything and leaves.
    void dispose() override;

private:
    void start();
    void build();
    std::shared_ptr<LoginScene> scene_;
};

} // namespace com::login
