#pragma once

// The login's method names of the game server.
namespace com::login {

struct HttpEnum {
    static constexpr const char* LOCALLOGIN = "localLogin";
    static constexpr const char* GUESTLOGIN = "guestLogin";
    static constexpr const char* FACEBOOKLOGIN = "facebookLogin";
};

} // namespace com::login
