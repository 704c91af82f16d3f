#pragma once
// A small HTTP/1.1 server on Asio for the devserver: request line, headers, Content-Length bodies,
// "Expect: 100-continue", keep-alive with an idle time-out. Binds 127.0.0.1 only. Everything runs on
// the io_context it is given.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <asio.hpp>

namespace devserver {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // as sent: path and query
    std::string path;    // percent-decoded path, without the query
    std::string query;   // raw text after "?"
    std::string version; // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
    // Every value of the headers of that name, split at commas and trimmed (a list header such as
    // Connection, or Content-Length sent twice).
    std::vector<std::string> headerList(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    bool drop = false; // close the connection without answering
    // Announce the whole body (at least one byte) but send only its first half, then close: a
    // download cut short.
    bool cutShort = false;
};

using HttpResponder = std::function<void(HttpResponse)>;
// The handler answers exactly once through the responder, at once or later (on the io thread).
using HttpHandler = std::function<void(const HttpRequest&, HttpResponder)>;

class HttpServer {
public:
    // A connection that sends nothing of its next request for this long is closed.
    static constexpr std::chrono::milliseconds kIdleTimeout{30000};

    // Binds 127.0.0.1:port (0 = any free port) at once; throws std::system_error when it cannot.
    HttpServer(asio::io_context& io, uint16_t port, HttpHandler handler,
               std::chrono::milliseconds idleTimeout = kIdleTimeout);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const;
    // Closes the listener and every open connection. Call on the io thread.
    void stop();

    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

    class Impl; // internal; public so that connections can reach it

private:
    std::shared_ptr<Impl> impl_;
};

// Percent-decoding; with plusIsSpace a "+" reads as a blank (form encoding).
std::string percentDecode(std::string_view text, bool plusIsSpace);
// application/x-www-form-urlencoded: name=value pairs joined by "&", in order.
std::vector<std::pair<std::string, std::string>> parseForm(std::string_view body);
std::string_view reasonPhrase(int status);

} // namespace devserver
