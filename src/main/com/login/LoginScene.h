#pragma once

#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::login {

class LoginIndexPanel;
class LoginSceneControl;

// The login view: background, box, the girl with her blinking eye and the login panel, on a
// content layer with a second layer `popL` above it.
class LoginScene : public platform::Sprite {
public:
    // Builds the view, its control, then shows the panel.
    static std::shared_ptr<LoginScene> create();

    std::shared_ptr<platform::Sprite> contentS;
    std::shared_ptr<platform::Sprite> popL;
    std::shared_ptr<platform::Image> bgI, boxI, girlI;
    std::shared_ptr<platform::MovieClip> eyeMc;

    // Makes the panel on first use (at 200, 320) and puts it on the content layer.
    void showLoginIndexPanel();
    // Takes it off without disposing it.
    void hideLoginIndexPanel();
    const std::shared_ptr<LoginIndexPanel>& loginIndexPanel() const { return panel_; }
    const std::shared_ptr<LoginSceneControl>& control() const { return control_; }

    void dispose() override;

private:
    void build();
    std::shared_ptr<LoginIndexPanel> panel_;
    std::shared_ptr<LoginSceneControl> control_;
};

class LoginSceneControl {
public:
    explicit LoginSceneControl(const std::shared_ptr<LoginScene>& scene) : loginScene(scene) {}

    static std::shared_ptr<LoginSceneControl> instance();
    static void setInstance(const std::shared_ptr<LoginSceneControl>& control);
    static void clearInstance(const LoginSceneControl* control);

    void showLoginIndexPanel();
    void hideLoginIndexPanel();
    void showBusyScene();
    void hideBusyScene();

    std::weak_ptr<LoginScene> loginScene;
};

} // namespace com::login
