#pragma once

#include "com/core/LauncherServices.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::login {

using com::core::Json;

class LoginIndexPanelControl;

// The login panel: the Facebook and Guest buttons, and a hidden layer with the player-id picture
// of the debug login (no input is made for it).
class LoginIndexPanel : public platform::Sprite {
public:
    // Builds the view, then its control.
    static std::shared_ptr<LoginIndexPanel> create();

    std::shared_ptr<platform::Sprite> contentSprite;
    std::shared_ptr<platform::Sprite> contentSpriteDebug;
    std::shared_ptr<platform::Button> facebookB;
    std::shared_ptr<platform::Button> guestB;
    std::shared_ptr<platform::Image> loginInputI;

    const std::shared_ptr<LoginIndexPanelControl>& control() const { return control_; }
    void dispose() override;

private:
    void build();
    std::shared_ptr<LoginIndexPanelControl> control_;
};

// The two ways in: a guest login by device id, or Facebook through the launcher's bridge. Either
// ends in one login request whose passing reply fills the player record and opens the lobby.
class LoginIndexPanelControl : public std::enable_shared_from_this<LoginIndexPanelControl> {
public:
    explicit LoginIndexPanelControl(const std::shared_ptr<LoginIndexPanel>& panel);

    static std::shared_ptr<LoginIndexPanelControl> instance();
    static void clearInstance(const LoginIndexPanelControl* control);

    // Listens to the panel's buttons; run once the control is owned.
    void wire();
    void guestLoginHandler();
    void facebookLoginHandler();

    // The result of every login request: stores the reply's player and opens the lobby. A reply
    // without a player id cannot be used: the error alert shows and nothing is stored.
    void loginBack(const Json& reply);
    // Stores the login reply's `data` in the records; false (and nothing stored) without a player id.
    static bool storeLogin(const Json& data);

    std::weak_ptr<LoginIndexPanel> loginIndexPanel;

private:
    void facebookSuccess(const Json& profile);
    void facebookFail();
    void facebookCancel();
};

} // namespace com::login
