/*
 * Carries a game-server request from startLoad to its end in onComplete or onError. startLoad
 * files the request in requests_ under a fresh id, and the HTTP callbacks carry only that id and a
 * weak reference to the service. Whichever end comes first takes the entry out, so a request is
 * finished once. Outcomes reach the player through the three virtual hooks, which do nothing while
 * no feedback is registered.
 */
#include "com/core/util/HttpDataBase.h"

#include <chrono>

#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/SignCore.h"
#include "platform/app/Trace.h"
#include "platform/io/Json.h"

namespace com::core::util {

namespace {
// Held weakly: the root that registers itself owns its feedback.
using Feedback = InstanceSlot<HttpFeedback>;

int& timeoutSlot() {
    static int ms = HttpDataBase::DEFAULT_TIMEOUT_MS;
    return ms;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const char* errorKindName(platform::HttpErrorKind kind) {
    switch (kind) {
    case platform::HttpErrorKind::BadUrl:
        return "bad URL";
    case platform::HttpErrorKind::Connect:
        return "no connection";
    case platform::HttpErrorKind::Timeout:
        return "time-out";
    case platform::HttpErrorKind::Transport:
        return "broken connection";
    case platform::HttpErrorKind::Tls:
        return "TLS failure";
    case platform::HttpErrorKind::TooLarge:
        return "reply too large";
    }
    return "failure";
}
} // namespace

HttpDataBase::HttpDataBase() {
    // The HTTP client's shared state must outlive every service, singletons included: touching
    // it here makes it older, so it is destroyed after them at exit.
    platform::HttpClient::inFlight();
}

HttpDataBase::~HttpDataBase() = default; // the handles cancel what is still under way

// An expired pointer locks to null, so it registers no feedback.
void HttpDataBase::setFeedback(std::weak_ptr<HttpFeedback> feedback) {
    Feedback::setInstance(feedback.lock());
}

std::shared_ptr<HttpFeedback> HttpDataBase::feedback() {
    return Feedback::instance();
}

void HttpDataBase::setTimeoutMs(int ms) {
    timeoutSlot() = ms;
}

int HttpDataBase::timeoutMs() {
    return timeoutSlot();
}

// The signature covers datas together with the player's token as it is at this moment, so a form
// built before the token changes keeps the old signature.
platform::HttpForm HttpDataBase::buildForm(const std::string& methodName, const std::string& datas,
                                           std::int64_t cacheMs) {
    return {
        {"methodName", methodName},
        {"datas", datas},
        {"sign", SignCore::newSign(datas, PlayerDataBase::instance().token)},
        {"cache", std::to_string(cacheMs)},
    };
}

std::string HttpDataBase::refusalText(const Json& reply) {
    if (!reply.is_object()) return {};
    auto it = reply.find("data");
    return it == reply.end() ? std::string() : toText(*it);
}

void HttpDataBase::startLoad(const Json& obj, const std::string& methodName, const std::string& type,
                             bool needShowBusy) {
    if (obj.is_null() || obj.is_discarded() || methodName.empty()) {
        platform::trace("http: request without an object or a method name not sent");
        return;
    }
    // The callbacks reach the service through weak_from_this. Without an owning shared_ptr they
    // could never run, and the busy overlay shown below would stay up.
    if (weak_from_this().expired()) {
        platform::trace("http " + methodName + ": service not owned by a shared_ptr; not sent");
        return;
    }
    // The newest request owns the result: replies of older ones still give feedback only.
    for (auto& [id, request] : requests_)
        request.callback = nullptr;

    // Ids count up from 1 and are not reused, so a late callback cannot hit another request's
    // entry. If request 1 is still open when request 2 starts, entry 1 stays in the map with its
    // callback cleared.
    const std::uint64_t id = ++nextId_;
    Request& request = requests_[id];
    request.methodName = methodName;
    // Emptying the slot keeps a later request that sets no callback from calling this one's.
    request.callback = std::exchange(callback, nullptr);

    if (needShowBusy) busySceneVisible(true);

    // One text serves as datas and as the signed text.
    const std::string datas = platform::jsonStringify(obj);
    platform::HttpForm form = buildForm(methodName, datas, nowMs());

    platform::HttpCallbacks callbacks;
    callbacks.onComplete =
        platform::weakCall(weak_from_this(), [id](HttpDataBase& self, const platform::HttpResponse& r) {
            self.onComplete(id, r);
        });
    callbacks.onError = platform::weakCall(
        weak_from_this(), [id](HttpDataBase& self, const platform::HttpError& e) { self.onError(id, e); });
    platform::HttpOptions options;
    // Read at each start, so a changed time-out affects later requests only.
    options.timeoutMs = timeoutMs();
    options.maxBodyBytes = kMaxReplyBytes;

    auto handle =
        platform::HttpClient::post(BaseConfig::getCurrHttpUrl(), form, std::move(callbacks), options);
    // Looked up again because the entry may already have been erased by the time post returns; the
    // handle is then not stored.
    auto it = requests_.find(id);
    if (it != requests_.end()) it->second.handle = std::move(handle);
    platform::trace("http " + methodName + ": sent");
}

void HttpDataBase::onComplete(std::uint64_t id, const platform::HttpResponse& response) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    // Callback and name are moved out before the erase destroys the entry. Erasing before any hook
    // or callback runs means requestsUnderWay no longer counts this request, and the callback
    // finds the map ready for a new one.
    Callback result = std::move(it->second.callback);
    const std::string method = std::move(it->second.methodName);
    it->second.handle.detach(); // it has delivered its last callback
    requests_.erase(it);

    auto reply = platform::jsonParse(response.body);
    if (!reply || !reply->is_object()) {
        platform::trace("http " + method + ": unreadable reply of " + std::to_string(response.body.size()) +
                        " bytes (HTTP " + std::to_string(response.status) + ")");
        alertSceneVisible(ERROR_REPLY_TEXT);
        busySceneVisible(false);
        return;
    }
    // A refused reply is kept here too, while an unreadable one has returned above and leaves the
    // previous json in place.
    json = std::move(*reply);
    const bool passes = replyPasses(json);
    platform::trace("http " + method + ": reply of " + std::to_string(response.body.size()) + " bytes, " +
                    (passes ? "passed" : "refused"));
    if (!passes) {
        busySceneVisible(false);
        showFlutterPanel(refusalText(json));
        return;
    }
    // The overlay is hidden before the callback runs. The other way round, a request started by
    // the callback would have its own overlay hidden at once.
    busySceneVisible(false);
    // Empty when no callback was set or a newer request has taken over.
    if (result) {
        const Json whole = json; // the callback may start the next request of this service
        result(whole);
    }
}

// The result function is destroyed with the entry, uncalled.
void HttpDataBase::onError(std::uint64_t id, const platform::HttpError& error) {
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    const std::string method = std::move(it->second.methodName);
    it->second.handle.detach();
    requests_.erase(it);
    platform::trace("http " + method + ": " + errorKindName(error.kind));
    // A reply over the cap arrived: it is unreadable, not a connection that failed.
    alertSceneVisible(error.kind == platform::HttpErrorKind::TooLarge ? ERROR_REPLY_TEXT
                                                                      : BAD_CONNECTION_TEXT);
    busySceneVisible(false);
}

void HttpDataBase::busySceneVisible(bool visible) {
    if (auto f = feedback()) f->showBusy(visible);
}

void HttpDataBase::alertSceneVisible(const std::string& text) {
    if (auto f = feedback()) f->showAlert(text);
}

void HttpDataBase::showFlutterPanel(const std::string& text) {
    if (auto f = feedback()) f->showToast(text);
}

} // namespace com::core::util
