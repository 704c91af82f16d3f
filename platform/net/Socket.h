#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// Handlers are called only from poll() on the frame thread, never inside connect(),
// write(), flush() or close(), and never after close() or destruction. A handler may
// close, reconnect or destroy the socket.
struct SocketHandlers {
    std::function<void()> onConnect;
    std::function<void(std::string_view bytes)> onData;    // the bytes available now, at most maxReadBytes
    std::function<void()> onClose;                         // the peer ended the connection
    std::function<void(const std::string& why)> onIoError; // refused, unreachable, reset, failed send
    std::function<void(const std::string& why)> onSecurityError; // target refused by policy or invalid
};

struct SocketOptions {
    int connectTimeoutMs = 0;               // 0: the system's own
    std::size_t maxReadBytes = 64u << 10;   // per data event; the rest comes next frame
    std::size_t maxPendingWrite = 4u << 20; // write() fails beyond this much unsent text
};

// A non-blocking TCP client, IPv4 or IPv6, polled in the Network phase while it is in
// use. Names are resolved on a worker thread; the result comes back to the frame thread.
class Socket {
public:
    explicit Socket(SocketHandlers handlers = {}, SocketOptions options = {});
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void setHandlers(SocketHandlers handlers);

    // Closes any current connection first (silently), then connects; the outcome is an
    // onConnect, onIoError or onSecurityError event on a later frame.
    void connect(std::string host, int port);
    // Queues text (sent as the bytes given, UTF-8); false when not connected or when too
    // much is still unsent.
    bool write(std::string_view utf8);
    // Sends what the system takes now; the rest goes out on later frames, in order. False
    // when not connected or when the connection has failed (its event follows).
    bool flush();
    // Ends the connection from our side. No event follows, not even a pending one.
    void close();

    bool connected() const;
    bool connecting() const;

    // Moves the connection forward and raises its events; the frame hook calls it.
    void poll();

    // Every connect is checked against this (default: any host, ports 1-65535); a refusal
    // is a security error.
    using Policy = std::function<bool(const std::string& host, int port)>;
    static void setPolicy(Policy policy);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
