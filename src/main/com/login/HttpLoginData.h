#pragma once

#include "com/core/util/HttpDataBase.h"

#include <memory>
#include <string>

namespace com::login {

using com::core::Json;

// The login service. Unlike the lobby's services it is made anew for every visit of the login
// scene: getInstance() makes one when there is none, and the login root's disposal forgets it
// (clearInstance), so a reply to an old visit never reaches a new one.
class HttpLoginData : public com::core::util::HttpDataBase {
public:
    static std::shared_ptr<HttpLoginData> getInstance();
    static void clearInstance();
    static bool hasInstance();

    // "guestLogin" {onlyID, os}.
    void guestLogin(const std::string& onlyID, Callback cb = {});
    // "facebookLogin": the profile as the bridge gave it (name, id, picture, accessToken), then os.
    void faceBookLogin(const Json& profile, Callback cb = {});
    // "localLogin" {playerId, os}: the debug way in; no screen offers it.
    void localLogin(const std::string& playerId, Callback cb = {});

private:
    void send(Callback cb, const Json& datas, const char* method);
};

} // namespace com::login
