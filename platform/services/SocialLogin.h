#pragma once

#include "platform/Export.h"

#include "platform/services/AnswerQueue.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace PLATFORM_API platform {

struct LoginResult {
    enum class Kind { Success, Cancel, Error };
    Kind kind = Kind::Error;
    std::string message; // the service's text for an error
};

// A graph request answers either the reply text or the error text (both JSON as the
// service writes them).
struct GraphResult {
    bool ok = false;
    std::string text;
};

// The social login service. Every answer comes on a later frame, exactly once.
class SocialLogin {
public:
    virtual ~SocialLogin() = default;
    // Returns the key hash the service identifies this app build by (fit for the trace).
    virtual std::string init(const std::string& appId) = 0;
    virtual bool isInitialised() const = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void logOut() = 0;
    // Asks for read permissions; `done` gets exactly one of success, cancel or error.
    virtual void logIn(const std::vector<std::string>& readPermissions,
                       std::function<void(const LoginResult&)> done) = 0;
    // A graph path such as "/me?fields=name,id,picture&metadata=0".
    virtual void graphRequest(const std::string& path, std::function<void(const GraphResult&)> done) = 0;
    // Empty while logged out. Never trace it.
    virtual std::string accessToken() const = 0;
};

struct SocialCall {
    enum class Op { Init, LogIn, LogOut, Graph };
    Op op;
    std::string text;                     // app id, or graph path
    std::vector<std::string> permissions; // LogIn
};

// The desktop stand-in. Unscripted it logs in the configured desktop user and answers
// "/me" with that user's profile; tests queue the outcomes they need.
class DesktopSocialLogin : public SocialLogin {
public:
    std::string init(const std::string& appId) override;
    bool isInitialised() const override { return !appId_.empty(); }
    bool isLoggedIn() const override { return loggedIn_; }
    void logOut() override;
    void logIn(const std::vector<std::string>& readPermissions,
               std::function<void(const LoginResult&)> done) override;
    void graphRequest(const std::string& path, std::function<void(const GraphResult&)> done) override;
    std::string accessToken() const override { return token_; }

    // Scripts, used in order, one per call; when none is queued the defaults apply.
    void scriptLogin(LoginResult outcome) { logins_.push_back(std::move(outcome)); }
    void scriptGraph(GraphResult outcome) { graphs_.push_back(std::move(outcome)); }
    // The error text the service sends for an expired or missing session.
    static std::string oauthErrorText();

    void setUser(std::string name, std::string id);
    // Tests: someone is logged in from an earlier run.
    void setLoggedIn(bool in);
    AnswerQueue& answers() { return answers_; }
    const std::vector<SocialCall>& calls() const { return calls_; }

private:
    std::string profileText() const;
    AnswerQueue answers_;
    std::deque<LoginResult> logins_;
    std::deque<GraphResult> graphs_;
    std::vector<SocialCall> calls_;
    std::string appId_;
    std::string userName_ = "Desktop Player";
    std::string userId_ = "100000000000001";
    std::string token_;
    bool loggedIn_ = false;
};

} // namespace platform
