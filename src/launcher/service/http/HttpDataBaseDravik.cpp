/*
 * Sends one signed form POST at a time and sorts its outcome into the caller's callback or the
 * virtual feedback hooks. startLoad moves the public callback into pending_, and onComplete or
 * onError takes it out again when the request ends. The object must be owned by a shared_ptr,
 * because both handlers reach it through a weak pointer and do nothing once it is gone.
 */
#include "service/http/HttpDataBaseDravik.h"

#include <chrono>

#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/ReplyStatus.h"
#include "platform/app/Settings.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/crypto/Md5.h"

namespace launcher::service::http {

namespace {
// Wall-clock milliseconds for the cache field, so two posts with equal datas still differ when
// sent at different milliseconds; the signature does not cover it.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

HttpDataBaseDravik::HttpDataBaseDravik() {
    // The client's shared state must outlive this service (a singleton) at exit.
    platform::HttpClient::inFlight();
}

// The separators stay even when a part is empty: text {} with an empty token hashes {}||key.
std::string HttpDataBaseDravik::sign(const std::string& text, const std::string& token) {
    return platform::md5Hex(text + "|" + token + "|" + platform::Settings::current().requestSigningKey);
}

bool HttpDataBaseDravik::replyPasses(const Json& reply) {
    return com::core::util::replyPasses(reply);
}

void HttpDataBaseDravik::startLoad(const Json& obj, const std::string& methodName) {
    // Leaving here keeps callback in place, as nothing was started that could take it.
    if (methodName.empty() || weak_from_this().expired()) return;
    pending_ = std::exchange(callback, nullptr);
    method_ = methodName;
    busySceneVisible(true);
    // Turned into text once, so the signed bytes are exactly the posted ones.
    const std::string datas = platform::jsonStringify(obj);
    platform::HttpForm form = {
        {"methodName", methodName},
        {"datas", datas},
        {"sign", sign(datas, com::core::PlayerDataBase::instance().token)},
        {"cache", std::to_string(nowMs())},
    };
    platform::HttpCallbacks cb;
    cb.onComplete =
        platform::weakCall(weak_from_this(), [](HttpDataBaseDravik& self, const platform::HttpResponse& r) {
            self.onComplete(r);
        });
    cb.onError = platform::weakCall(
        weak_from_this(), [](HttpDataBaseDravik& self, const platform::HttpError& e) { self.onError(e); });
    platform::HttpOptions options;
    options.timeoutMs = timeoutMs_;
    options.maxBodyBytes = com::core::util::kMaxReplyBytes;
    handle_ =
        platform::HttpClient::post(com::core::BaseConfig::getCurrHttpUrl(), form, std::move(cb), options);
    platform::trace("launcher http " + methodName + ": sent");
}

void HttpDataBaseDravik::onComplete(const platform::HttpResponse& response) {
    handle_.detach();
    // Taken out before any hook or callback runs, so a request started from one of them can set
    // its own pending_ without this reply clearing it.
    Callback result = std::exchange(pending_, nullptr);
    auto reply = platform::jsonParse(response.body);
    // The body decides here, not the HTTP status: a JSON object goes on to the status test
    // whatever the response code, while an array or plain text ends as an error.
    if (!reply || !reply->is_object()) {
        platform::trace("launcher http " + method_ + ": unreadable reply (HTTP " +
                        std::to_string(response.status) + ", " + std::to_string(response.body.size()) +
                        " bytes)");
        busySceneVisible(false);
        alertSceneVisible(ERROR_REPLY_TEXT);
        return;
    }
    // Lowered before the result runs, so a follow-up request made there keeps its own busy state.
    busySceneVisible(false);
    if (!replyPasses(*reply)) {
        platform::trace("launcher http " + method_ + ": refused");
        showFlutterPanel(platform::jsonText(*reply, "data"));
        return;
    }
    platform::trace("launcher http " + method_ + ": passed");
    if (result) result(*reply);
}

void HttpDataBaseDravik::onError(const platform::HttpError& error) {
    handle_.detach();
    pending_ = nullptr;
    // An oversized reply did arrive, so it gets the reply text rather than the bad connection one.
    const bool tooLarge = error.kind == platform::HttpErrorKind::TooLarge;
    platform::trace("launcher http " + method_ + (tooLarge ? ": reply too large" : ": transport failure"));
    busySceneVisible(false);
    alertSceneVisible(tooLarge ? ERROR_REPLY_TEXT : BAD_CONNECTION_TEXT);
}

} // namespace launcher::service::http
