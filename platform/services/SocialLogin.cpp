/*
 * Plays a social login service locally. logIn and graphRequest record the call, take a queued
 * script if there is one and post a closure to answers_, which delivers the result on a later
 * frame. A successful login opens the session inside its closure, and an unscripted graph answer
 * reads the session there. The closures capture this; the queue is a member, so its end stops
 * those still waiting.
 */
#include "platform/services/SocialLogin.h"

#include "platform/app/Device.h"
#include "platform/app/Trace.h"
#include "platform/crypto/Base64.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

namespace platform {

std::string DesktopSocialLogin::init(const std::string& appId) {
    appId_ = appId;
    calls_.push_back({SocialCall::Op::Init, appId, {}});
    // A stable stand-in for the signing certificate's hash: the same build gives the same text.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    std::string seed = "desktop:" + appId;
    // SHA-1 sets len to 20, and just those bytes of the larger buffer are encoded.
    EVP_Digest(seed.data(), seed.size(), digest, &len, EVP_sha1(), nullptr);
    return base64Encode(std::span<const std::uint8_t>(digest, len));
}

// Answers already posted stay queued: an unscripted graph request asked before this gets the OAuth
// error if nobody is logged in at delivery.
void DesktopSocialLogin::logOut() {
    calls_.push_back({SocialCall::Op::LogOut, {}, {}});
    loggedIn_ = false;
    token_.clear();
    trace("social: logged out");
}

void DesktopSocialLogin::setUser(std::string name, std::string id) {
    userName_ = std::move(name);
    userId_ = std::move(id);
}

void DesktopSocialLogin::setLoggedIn(bool in) {
    loggedIn_ = in;
    token_ = in ? "desktop-" + Device::newUuid() : std::string();
}

void DesktopSocialLogin::logIn(const std::vector<std::string>& readPermissions,
                               std::function<void(const LoginResult&)> done) {
    calls_.push_back({SocialCall::Op::LogIn, {}, readPermissions});
    // The outcome is fixed at call time: a script wins even without an app id, then a missing id
    // gives an error, otherwise it is success.
    LoginResult outcome{LoginResult::Kind::Success, {}};
    if (!logins_.empty()) {
        outcome = std::move(logins_.front());
        logins_.pop_front();
    } else if (appId_.empty()) {
        outcome = {LoginResult::Kind::Error, "The service was not initialised with an app id."};
    }
    trace("social: login asked");
    answers_.post([this, outcome, done = std::move(done)] {
        // The session opens before done runs, so the callback already sees the token. Cancel and
        // error leave an existing session as it was.
        if (outcome.kind == LoginResult::Kind::Success) setLoggedIn(true);
        trace(outcome.kind == LoginResult::Kind::Success  ? "social: login succeeded"
              : outcome.kind == LoginResult::Kind::Cancel ? "social: login cancelled"
                                                          : "social: login failed: " + outcome.message);
        // Must stay last: the callback may destroy this service, after which no member may be
        // touched.
        if (done) done(outcome);
    });
}

std::string DesktopSocialLogin::oauthErrorText() {
    return nlohmann::ordered_json{
        {"error",
         {{"message", "An active access token must be used to query information about the "
                      "current user."},
          {"type", "OAuthException"},
          {"code", 2500}}}}
        .dump();
}

std::string DesktopSocialLogin::profileText() const {
    nlohmann::ordered_json picture = {
        {"data", {{"is_silhouette", true}, {"height", 50}, {"width", 50}, {"url", ""}}}};
    return nlohmann::ordered_json{{"name", userName_}, {"id", userId_}, {"picture", picture}}.dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void DesktopSocialLogin::graphRequest(const std::string& path, std::function<void(const GraphResult&)> done) {
    calls_.push_back({SocialCall::Op::Graph, path, {}});
    std::optional<GraphResult> scripted;
    if (!graphs_.empty()) {
        scripted = std::move(graphs_.front());
        graphs_.pop_front();
    }
    // The query is cut from the trace: "/me?fields=name" appears as "/me". Without a question
    // mark, find gives npos and the whole path is kept.
    trace("social: graph request " + path.substr(0, path.find('?')));
    // Unscripted, the answer depends on the session at answer time, like a real request.
    answers_.post([this, path, scripted, done = std::move(done)] {
        // A script answers even while logged out. Otherwise the session is checked before the
        // path, so an unsupported path gets code 2500 when logged out and 100 when logged in.
        GraphResult result;
        if (scripted)
            result = *scripted;
        else if (!loggedIn_)
            result = {false, oauthErrorText()};
        else if (path.rfind("/me", 0) == 0)
            result = {true, profileText()};
        else
            result = {false, nlohmann::ordered_json{{"error",
                                                     {{"message", "Unsupported request: " + path},
                                                      {"type", "GraphMethodException"},
                                                      {"code", 100}}}}
                                 .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
        trace(result.ok ? "social: graph reply" : "social: graph error");
        if (done) done(result);
    });
}

} // namespace platform
