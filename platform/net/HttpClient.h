#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PLATFORM_API platform {

// Form fields in the order they are sent.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: name=value joined by "&", both percent-encoded
// from their UTF-8 bytes (unreserved characters A-Z a-z 0-9 - . _ ~ stay as they are).
std::string httpFormEncode(const HttpForm& form);
std::string httpPercentEncode(std::string_view text);

struct HttpOptions {
    // Longest stretch without any data once connected; a slow but steady download
    // never runs into it. 0 = no limit.
    int timeoutMs = 5000;
    // Name resolution, TCP and TLS set-up. 0 = same as timeoutMs.
    int connectTimeoutMs = 0;
    // The reply body is buffered up to this size; more is an error (TooLarge).
    std::size_t maxBodyBytes = 256u << 20;
    bool followRedirects = true;      // at most 5, http and https only
    std::vector<std::string> headers; // extra "Name: value" lines
    // PEM file of trusted certificates instead of the system store (a development server
    // with its own certificate). Peers are always verified.
    std::string caFile;
};

struct HttpResponse {
    long status = 0;  // the HTTP status as received; never an error by itself
    std::string body; // the whole body (the request's one buffer)
};

enum class HttpErrorKind {
    BadUrl,    // refused by the URL parser (platform/net/Url.h) or a scheme other than http/https
    Connect,   // resolution failed, refused, unreachable, connect time-out
    Timeout,   // silent for longer than timeoutMs
    Transport, // connection broken, bad reply framing; no usable libcurl, or an option it refused
    Tls,       // handshake or certificate failure
    TooLarge,  // body over maxBodyBytes
};

struct HttpError {
    HttpErrorKind kind;
    std::string message;
};

// Called only on the frame thread, from HttpClient::poll() (the Network phase), never
// inside the call that started the request and never after the handle was cancelled or
// destroyed. A request ends with exactly one of onComplete or onError.
struct HttpCallbacks {
    std::function<void(std::string_view chunk)> onChunk; // each piece of body as it arrives
    std::function<void(const HttpResponse&)> onComplete;
    std::function<void(const HttpError&)> onError;
};

// Owns one request. Destroying it, or cancel(), stops the transfer and guarantees that
// no callback runs any more. detach() lets the request run to its end without a handle
// (its callbacks must then hold their targets weakly).
class HttpHandle {
public:
    HttpHandle() = default;
    ~HttpHandle() { cancel(); }
    HttpHandle(HttpHandle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    HttpHandle& operator=(HttpHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    HttpHandle(const HttpHandle&) = delete;
    HttpHandle& operator=(const HttpHandle&) = delete;

    void cancel();
    void detach() { id_ = 0; }
    // True until the request has delivered its last callback (or was cancelled).
    bool active() const;

private:
    friend class HttpClient;
    explicit HttpHandle(unsigned long id) : id_(id) {}
    unsigned long id_ = 0;
};

// HTTP and HTTPS (system CA store, peers verified) on libcurl's multi interface. All
// requests share one multi handle, driven by a Network-phase frame hook while any
// request is in flight.
class HttpClient {
public:
    static HttpHandle get(std::string url, HttpCallbacks callbacks, HttpOptions options = {});
    static HttpHandle post(std::string url, const HttpForm& form, HttpCallbacks callbacks,
                           HttpOptions options = {});
    // Any method with a raw body, e.g. ("POST", url, json, "application/json", ...).
    static HttpHandle send(std::string method, std::string url, std::string body, std::string contentType,
                           HttpCallbacks callbacks, HttpOptions options = {});

    // Moves every transfer forward and delivers what arrived. The frame hook calls it;
    // tests may call it directly.
    static void poll();
    // Blocks up to maxMs until some transfer has news (for tools and tests that have
    // no frame loop; the game never calls it).
    static void wait(int maxMs);
    static std::size_t inFlight();

    // Answers requests inside this process instead of the network (fuzz harnesses, and tests of
    // what a reply does). While one is set, every new request is handed to it when it is made;
    // its answer is delivered by a later poll() as that request's outcome, the same way as one
    // from the network (its chunk, then its completion; a body over maxBodyBytes is TooLarge).
    // No answer fails the request as a connection error. An empty function ends it.
    using StandIn = std::function<std::optional<HttpResponse>(
        const std::string& method, const std::string& url, const std::string& body)>;
    static void setStandIn(StandIn standIn);

    // Tests: from the next request on, libcurl is taken to refuse `option` (a CURLOPT_ value), as
    // a library built without it would; 0 ends it.
    static void refuseOptionForTests(int option);
};

} // namespace platform
