#pragma once

#include <memory>

#include "com/core/LauncherServices.h"
#include "platform/net/NextFrame.h"

namespace platform {
struct LoginResult;
struct GraphResult;
} // namespace platform

namespace launcher::util {

// The Facebook bridge over the platform's social login. Every login is a fresh one (a user
// still logged in is logged out first); success hands over the graph profile {name, id,
// picture = id} with the session's accessToken. An expired session ("OAuthException") is
// retried once with a new login; every other failure, and a login without an initialised SDK,
// ends in fail(), so the caller's busy overlay always comes down.
class FaceBook : public std::enable_shared_from_this<FaceBook> {
public:
    static constexpr const char* GRAPH_PATH = "/me?fields=name,id,picture&metadata=0";

    static std::shared_ptr<FaceBook> getInstance();

    void initFB();
    void facebookLoginClick(com::core::LauncherServices::FacebookSuccess success = nullptr,
                            com::core::LauncherServices::FacebookFail fail = nullptr,
                            com::core::LauncherServices::FacebookCancel cancel = nullptr);

    // The profile the graph reply gives, or none when it is no JSON object.
    static std::optional<platform::Json> profileFrom(const std::string& graphText);
    static bool isOAuthError(const std::string& errorText);

private:
    void logIn(unsigned attempt);
    void onLogin(unsigned attempt, const platform::LoginResult& r);
    void onGraph(unsigned attempt, const platform::GraphResult& r);
    void runFail();

    com::core::LauncherServices::FacebookSuccess success_;
    com::core::LauncherServices::FacebookFail fail_;
    com::core::LauncherServices::FacebookCancel cancel_;
    unsigned attempt_ = 0; // the newest login; older results run the newest actions
    bool retried_ = false;
    platform::NextFrame later_;
};

} // namespace launcher::util
