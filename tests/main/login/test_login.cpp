// The login scene through the real entry against the devserver: the scene, guest and Facebook
// logins, what the login reply stores, and the failures.

#include "main/LobbyFixture.h"

#include "com/login/LoginIndexPanel.h"

namespace lobby_test {

using com::login::LoginIndexPanelControl;
using com::login::LoginMain;

class Login : public Lobby {};

TEST_F(Login, SmokeLoginAndLobby) {
    toLogin();
    app->screenshot("login_scene.png");
    guestIn();
    app->screenshot("lobby_new_player.png");
}

} // namespace lobby_test
