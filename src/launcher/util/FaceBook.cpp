/*
 * Runs a Facebook login as a chain of callbacks: facebookLoginClick stores the caller's three
 * actions, logIn asks the platform, onLogin sorts the answer, and onGraph ends with a profile, a
 * failure or one more login. The steps share the stored actions and the retry flag on a single
 * instance, so a second click replaces the actions of a login still running. The social login
 * service has to be initialised before a click, otherwise the click only leads to the fail action.
 */
#include "util/FaceBook.h"

#include "com/core/BaseConfig.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/services/Services.h"

namespace launcher::util {

namespace {
const std::vector<std::string> kReadPermissions = {"public_profile", "user_friends", "email"};
}

// The instance must be owned by a shared_ptr: the callbacks below are bound through
// weak_from_this(), which gives an empty pointer for an object without such an owner.
std::shared_ptr<FaceBook> FaceBook::getInstance() {
    static const auto instance = std::make_shared<FaceBook>();
    return instance;
}

void FaceBook::initFB() {
    // Without an app id init() is not called here, and a later login click takes the
    // isInitialised() branch.
    if (com::core::BaseConfig::faceBookID.empty()) return;
    const std::string hash = platform::Services::socialLogin().init(com::core::BaseConfig::faceBookID);
    platform::trace("facebook key hash: " + hash);
}

std::optional<platform::Json> FaceBook::profileFrom(const std::string& graphText) {
    auto j = platform::jsonParse(graphText);
    if (!j || !j->is_object()) return std::nullopt;
    // Overwrites whatever picture the reply carried: {"id":"42","picture":{...}} becomes
    // {"id":"42","picture":"42"}, and a reply without an id gets a null picture.
    auto id = j->find("id");
    (*j)["picture"] = id == j->end() ? platform::Json() : *id;
    return j;
}

// {"error":{"type":"OAuthException"}} gives true. Text that is no JSON, or an "error" that is a
// plain string, gives false, so such a failure is not retried.
bool FaceBook::isOAuthError(const std::string& errorText) {
    auto j = platform::jsonParse(errorText);
    if (!j || !j->is_object()) return false;
    auto e = j->find("error");
    return e != j->end() && e->is_object() && platform::jsonText(*e, "type") == "OAuthException";
}

void FaceBook::facebookLoginClick(com::core::LauncherServices::FacebookSuccess success,
                                  com::core::LauncherServices::FacebookFail fail,
                                  com::core::LauncherServices::FacebookCancel cancel) {
    success_ = std::move(success);
    fail_ = std::move(fail);
    cancel_ = std::move(cancel);
    // Cleared for each click, so every login the user starts has its own single retry.
    retried_ = false;
    auto& social = platform::Services::socialLogin();
    if (!social.isInitialised()) {
        platform::trace("facebook: login without an app id");
        // Handed to later_ instead of being called here, so the fail action does not run inside
        // the caller's own click.
        later_.start(platform::weakCall(weak_from_this(), [](FaceBook& self) { self.runFail(); }));
        return;
    }
    if (social.isLoggedIn()) social.logOut();
    logIn(++attempt_);
}

void FaceBook::logIn(unsigned attempt) {
    platform::Services::socialLogin().logIn(
        kReadPermissions,
        platform::weakCall(weak_from_this(), [attempt](FaceBook& self, const platform::LoginResult& r) {
            self.onLogin(attempt, r);
        }));
}

void FaceBook::onLogin(unsigned attempt, const platform::LoginResult& r) {
    switch (r.kind) {
    case platform::LoginResult::Kind::Cancel:
        platform::trace("facebook: login cancelled");
        if (cancel_) cancel_();
        return;
    case platform::LoginResult::Kind::Error:
        platform::trace("facebook: login error");
        runFail();
        return;
    case platform::LoginResult::Kind::Success:
        // A successful login is only half the way: the success action waits for the graph reply,
        // which can still end in failure.
        platform::Services::socialLogin().graphRequest(
            GRAPH_PATH,
            platform::weakCall(weak_from_this(), [attempt](FaceBook& self, const platform::GraphResult& g) {
                self.onGraph(attempt, g);
            }));
        return;
    }
}

void FaceBook::onGraph(unsigned attempt, const platform::GraphResult& g) {
    if (g.ok) {
        auto profile = profileFrom(g.text);
        if (!profile) {
            platform::trace("facebook: graph reply is no profile");
            runFail();
            return;
        }
        (*profile)["accessToken"] = platform::Services::socialLogin().accessToken();
        // The token was read after the graph reply, so following a retry it comes from the new
        // session and not from the expired one.
        if (success_) success_(*profile);
        return;
    }
    if (isOAuthError(g.text) && !retried_) {
        platform::trace("facebook: session expired; logging in again");
        // Set before the new login starts: a second OAuth error then finds the flag set and falls
        // through to runFail() instead of looping.
        retried_ = true;
        platform::Services::socialLogin().logOut();
        logIn(attempt);
        return;
    }
    platform::trace("facebook: graph error");
    runFail();
}

void FaceBook::runFail() {
    if (fail_) fail_();
}

} // namespace launcher::util
