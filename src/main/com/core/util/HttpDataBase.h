#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "com/core/LauncherServices.h"
#include "com/core/util/HttpFeedback.h"
#include "platform/app/Weak.h"
#include "platform/net/HttpClient.h"

namespace com::core::util {

// Base of the game-server services. An operation of a service sets `callback` and calls
// startLoad, which posts one signed form (methodName, datas, sign, cache) to the servlet and reads
// the JSON envelope: status 0 calls the callback with the whole reply; a refusal shows `data` as
// a toast; an unreadable reply or a transport failure shows an alert. The callback is never
// called for those.
//
// Each request keeps its own result function and reply buffer: the callback is taken out of the
// slot when the request starts, so a callback may start the next request of the same service.
// When a newer request of the same service starts before an older one has answered, the older
// reply still hides the busy overlay and reports its failures, but calls nothing. A reply that
// arrives after the service is gone does nothing; callers whose screen may go away first set the
// callback with setCallback(owner, ...), which holds the owner weakly.
//
// Services must be owned by a shared_ptr (singleton<T>() does that).
class HttpDataBase : public std::enable_shared_from_this<HttpDataBase> {
public:
    using Callback = std::function<void(const Json& reply)>;

    static constexpr int DEFAULT_TIMEOUT_MS = 5000;
    static constexpr const char* BAD_CONNECTION_TEXT = "Bad internet connection";
    static constexpr const char* ERROR_REPLY_TEXT = "Error occured，please retry or give us feedback.";

    HttpDataBase();
    virtual ~HttpDataBase();
    HttpDataBase(const HttpDataBase&) = delete;
    HttpDataBase& operator=(const HttpDataBase&) = delete;

    // The result function of the next request; taken by startLoad.
    Callback callback;
    // The last reply that could be read.
    Json json;

    // Sets callback so that it calls fn(owner, reply) only while the owner lives (and is not
    // disposed).
    template <class T, class F> void setCallback(const std::shared_ptr<T>& owner, F fn) {
        callback = platform::weakCall(owner, std::move(fn));
    }

    // Posts one signed request. A null obj or an empty methodName sends nothing and leaves the
    // slot as it is. `type` has no effect (every request is a form POST).
    void startLoad(const Json& obj, const std::string& methodName, const std::string& type = "GET",
                   bool needShowBusy = true);

    // Feedback hooks; a service may override them (the notices service silences its toast).
    virtual void busySceneVisible(bool visible);
    virtual void alertSceneVisible(const std::string& text);
    virtual void showFlutterPanel(const std::string& text);

    bool getCanBeCancel() const { return canBeCancel_; }
    void setCanBeCancel(bool value) { canBeCancel_ = value; }
    std::size_t requestsUnderWay() const { return requests_.size(); }

    // The feedback of every service; held weakly.
    static void setFeedback(std::weak_ptr<HttpFeedback> feedback);
    static std::shared_ptr<HttpFeedback> feedback();

    // Request time-out in milliseconds (tests shorten it).
    static void setTimeoutMs(int ms);
    static int timeoutMs();

    // The four form fields in the order they are sent.
    static platform::HttpForm buildForm(const std::string& methodName, const std::string& datas,
                                        std::int64_t cacheMs);
    // What a refusal shows: `data` as text, a number as decimal text, null or missing as "",
    // anything else as compact JSON.
    static std::string refusalText(const Json& reply);

    template <class T> static std::shared_ptr<T> singleton() {
        static const std::shared_ptr<T> instance = std::make_shared<T>();
        return instance;
    }

private:
    struct Request {
        std::string methodName;
        Callback callback;
        platform::HttpHandle handle;
    };

    void onComplete(std::uint64_t id, const platform::HttpResponse& response);
    void onError(std::uint64_t id, const platform::HttpError& error);

    std::map<std::uint64_t, Request> requests_;
    std::uint64_t nextId_ = 0;
    bool canBeCancel_ = false;
};

} // namespace com::core::util
