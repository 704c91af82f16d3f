#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/io/Json.h"
#include "platform/net/HttpClient.h"

namespace launcher::service::http {

using Json = platform::Json;

// The launcher's own request base: one signed form POST (methodName, datas, sign, cache) to the
// servlet of BaseConfig and the JSON envelope back. Status 0 calls the callback with the whole
// reply; everything else goes to the feedback hooks, which do nothing here unless a service
// overrides them. There is no busy overlay or toast before the main module exists.
class HttpDataBaseDravik : public std::enable_shared_from_this<HttpDataBaseDravik> {
public:
    using Callback = std::function<void(const Json& reply)>;

    static constexpr int DEFAULT_TIMEOUT_MS = 5000;
    static constexpr const char* BAD_CONNECTION_TEXT = "Bad internet connection";
    static constexpr const char* ERROR_REPLY_TEXT = "Error occured，please retry or give us feedback.";

    HttpDataBaseDravik();
    virtual ~HttpDataBaseDravik() = default;
    HttpDataBaseDravik(const HttpDataBaseDravik&) = delete;
    HttpDataBaseDravik& operator=(const HttpDataBaseDravik&) = delete;

    // The result function of the next request; taken when it starts.
    Callback callback;

    // Posts one signed request; a newer one replaces (cancels) one still under way.
    void startLoad(const Json& obj, const std::string& methodName);
    bool underWay() const { return handle_.active(); }

    virtual void busySceneVisible(bool) {}
    virtual void alertSceneVisible(const std::string&) {}
    virtual void showFlutterPanel(const std::string&) {}

    // Request signature: upper-case hex MD5 of text|token|key (the run's request-signing key).
    static std::string sign(const std::string& text, const std::string& token);
    // The main module's status test: 0, false and texts such as "0", " 0 ", "0.0" and "" pass.
    static bool replyPasses(const Json& reply);

    static void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    static int timeoutMs() { return timeoutMs_; }

private:
    void onComplete(const platform::HttpResponse& response);
    void onError(const platform::HttpError& error);

    platform::HttpHandle handle_;
    Callback pending_;
    std::string method_;
    static inline int timeoutMs_ = DEFAULT_TIMEOUT_MS;
};

} // namespace launcher::service::http
