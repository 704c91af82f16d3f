/*
 * A non-blocking TCP client driven from the frame loop. connect() checks the target and starts
 * resolving or connecting; a Network-phase hook then calls poll(), which moves the state on, sends
 * queued bytes, receives, and calls the handlers last. Failures found in connect() or flush() are
 * only stored in pending, so handlers run from poll() alone. Name lookup runs on a detached thread
 * that shares nothing with the socket but a Resolution. Since a handler may close, reconnect or
 * destroy the socket, poll() settles its own state before each call and checks alive and
 * generation before going on after data.
 */
#include "platform/net/Socket.h"

#include "platform/app/FrameHooks.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Address {
    sockaddr_storage addr{};
    socklen_t len = 0;
};

// Filled by the resolver thread, read by the frame thread.
struct Resolution {
    // Guards the three fields below; done is set last, once addresses or error is filled in.
    std::mutex mu;
    bool done = false;
    std::vector<Address> addresses;
    std::string error;
};

// The lookup runs without the lock, so poll() never waits for DNS; the lock is held only to
// publish the result. With numericOnly, getaddrinfo parses the address and does no name lookup,
// which makes it fit for the frame thread.
void resolveInto(const std::string& host, int port, bool numericOnly, Resolution& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res);
    std::lock_guard<std::mutex> l(out.mu);
    if (rc != 0) {
        out.error = std::string("cannot resolve ") + host + ": " + ::gai_strerror(rc);
    } else {
        for (auto* p = res; p; p = p->ai_next) {
            Address a;
            std::memcpy(&a.addr, p->ai_addr, p->ai_addrlen);
            a.len = p->ai_addrlen;
            out.addresses.push_back(a);
        }
        ::freeaddrinfo(res);
    }
    out.done = true;
}

bool isNumericHost(const std::string& host) {
    in6_addr a6;
    in_addr a4;
    return ::inet_pton(AF_INET, host.c_str(), &a4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

// One policy for all sockets; while it is empty, connect() applies only its own checks.
Socket::Policy& policy() {
    static Socket::Policy p;
    return p;
}

// Failed also covers a connection the peer ended normally. connect() leaves it by way of close(),
// which returns to Idle.
enum class State { Idle, Resolving, Connecting, Connected, Failed };
enum class Event { None, Connect, Close, IoError, SecurityError };

} // namespace

struct Socket::Impl {
    SocketHandlers handlers;
    SocketOptions options;
    State state = State::Idle;
    int fd = -1;
    std::string host;
    int port = 0;
    // Shared with the resolver thread, so close() can let go of it while the lookup is still
    // running; the late result is then simply dropped.
    std::shared_ptr<Resolution> resolution;
    std::vector<Address> addresses;
    std::size_t nextAddress = 0;
    std::string lastConnectError;
    Clock::time_point connectStart;
    std::string out; // unsent bytes
    Event pending = Event::None;
    std::string pendingWhy;
    std::unique_ptr<FrameHookHandle> hook;
    // Bumped by close() and connect(): events of an older connection are dropped.
    unsigned generation = 0;
    // poll() keeps a copy, which outlives Impl and tells whether a handler destroyed the socket.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Socket* self = nullptr;

    void closeFd() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    void ensureHook() {
        if (!hook) hook = std::make_unique<FrameHookHandle>(FramePhase::Network, [this] { self->poll(); });
    }

    // Records the failure without calling a handler. The hook stays in place, because poll() needs
    // it to deliver the event.
    void fail(Event e, std::string why) {
        closeFd();
        out.clear();
        resolution.reset();
        state = State::Failed;
        pending = e;
        pendingWhy = std::move(why);
    }

    // Starts a connect to the next address; false when none is left.
    bool tryNextAddress() {
        closeFd();
        while (nextAddress < addresses.size()) {
            const Address& a = addresses[nextAddress++];
            // SOCK_NONBLOCK lets connect() return at once with EINPROGRESS; SOCK_CLOEXEC keeps the
            // descriptor out of programs started by exec.
            fd = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                lastConnectError = std::strerror(errno);
                continue;
            }
            // Turns off Nagle's algorithm, so small writes are not held back to be merged.
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.addr), a.len);
            // Even an immediate success goes through Connecting, so advanceConnect() is the one
            // place that reports a connection.
            if (rc == 0 || errno == EINPROGRESS) {
                state = State::Connecting;
                return true;
            }
            lastConnectError = std::strerror(errno);
            closeFd();
        }
        return false;
    }

    void startAddresses(std::vector<Address> list) {
        addresses = std::move(list);
        nextAddress = 0;
        if (!tryNextAddress())
            fail(Event::IoError,
                 "cannot connect to " + host + ":" + std::to_string(port) + ": " + lastConnectError);
    }

    void advanceConnect() {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) {
            // Measured from connect(), so resolving and earlier addresses use up the same limit:
            // with 3000 ms, a lookup of 2000 ms leaves 1000 ms for all addresses together.
            if (options.connectTimeoutMs > 0 &&
                Clock::now() - connectStart > std::chrono::milliseconds(options.connectTimeoutMs))
                fail(Event::IoError, "connect to " + host + ":" + std::to_string(port) + " timed out");
            return;
        }
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded. On
        // an error the next address gets its turn before anything is reported.
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0) {
            state = State::Connected;
            pending = Event::Connect;
            return;
        }
        lastConnectError = std::strerror(err);
        if (!tryNextAddress())
            fail(Event::IoError,
                 "cannot connect to " + host + ":" + std::to_string(port) + ": " + lastConnectError);
    }

    // Sends queued bytes; false on a broken connection.
    bool sendSome() {
        while (!out.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process.
            ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                out.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            // A full send buffer or an interruption is no failure: the rest stays in out for the
            // next poll() or flush().
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
            return false;
        }
        return true;
    }
};

Socket::Socket(SocketHandlers handlers, SocketOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->handlers = std::move(handlers);
    impl_->options = options;
    impl_->self = this;
}

Socket::~Socket() {
    *impl_->alive = false;
    impl_->closeFd();
}

void Socket::setHandlers(SocketHandlers handlers) {
    impl_->handlers = std::move(handlers);
}

void Socket::setPolicy(Policy p) {
    policy() = std::move(p);
}

// Drops the former connection together with its undelivered events. The hook is set up before the
// checks because even a refusal is delivered by poll().
void Socket::connect(std::string host, int port) {
    close();
    auto& m = *impl_;
    m.host = std::move(host);
    m.port = port;
    m.connectStart = Clock::now();
    m.ensureHook();
    // A NUL in the name would end it early in c_str(): "a\0b" would be resolved as "a", while the
    // policy was asked about the full string.
    bool allowed = !m.host.empty() && port > 0 && port <= 65535 && m.host.find('\0') == std::string::npos;
    if (allowed && policy()) allowed = policy()(m.host, port);
    if (!allowed) {
        m.fail(Event::SecurityError, "connection to " + m.host + ":" + std::to_string(port) + " not allowed");
        return;
    }
    if (isNumericHost(m.host)) {
        // No other thread is involved here, so the result can live on the stack, and the connect
        // has started when this returns.
        Resolution r;
        resolveInto(m.host, port, true, r);
        if (!r.error.empty())
            m.fail(Event::IoError, r.error);
        else
            m.startAddresses(std::move(r.addresses));
        return;
    }
    // getaddrinfo can block for seconds: keep it off the frame thread.
    m.state = State::Resolving;
    m.resolution = std::make_shared<Resolution>();
    // The thread owns copies of all it uses and never touches the socket, which may be closed or
    // destroyed before the lookup ends.
    std::thread([r = m.resolution, h = m.host, port] { resolveInto(h, port, false, *r); }).detach();
}

// Only queues; the next poll() or flush() sends. A text is taken whole or not at all: with 90
// bytes queued and a limit of 100, 10 more fit and 11 are refused.
bool Socket::write(std::string_view utf8) {
    auto& m = *impl_;
    if (m.state != State::Connected) return false;
    if (m.out.size() + utf8.size() > m.options.maxPendingWrite) return false;
    m.out.append(utf8);
    return true;
}

// True means the connection still holds, not that the queue is empty. A failure returns false here
// and also reaches onIoError from a later poll().
bool Socket::flush() {
    auto& m = *impl_;
    if (m.state != State::Connected) return false;
    if (!m.sendSome()) {
        m.fail(Event::IoError, std::string("send failed: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// Calls no handler, onClose included. The new generation tells a poll() that is just delivering to
// stop.
void Socket::close() {
    auto& m = *impl_;
    ++m.generation;
    m.closeFd();
    m.out.clear();
    m.resolution.reset();
    m.pending = Event::None;
    m.state = State::Idle;
    m.hook.reset(); // safe inside the hook's own run: FrameHooks runs a snapshot
}

bool Socket::connected() const {
    return impl_->state == State::Connected;
}
bool Socket::connecting() const {
    return impl_->state == State::Resolving || impl_->state == State::Connecting;
}

void Socket::poll() {
    auto& m = *impl_;
    if (m.state == State::Resolving) {
        std::optional<std::vector<Address>> list;
        std::string error;
        {
            // The result is taken out in this inner scope so that the mutex is released before
            // fail() or the reset below can destroy the Resolution.
            std::lock_guard<std::mutex> l(m.resolution->mu);
            if (m.resolution->done) {
                if (m.resolution->error.empty())
                    list = std::move(m.resolution->addresses);
                else
                    error = m.resolution->error;
            }
        }
        if (list)
            m.startAddresses(std::move(*list));
        else if (!error.empty())
            m.fail(Event::IoError, error);
        if (m.state == State::Resolving) return;
        m.resolution.reset();
    }
    if (m.state == State::Connecting) m.advanceConnect();

    std::string data;
    Event after = Event::None;
    std::string afterWhy;
    // A connection made in this same run still has its Connect event pending, so onConnect comes
    // before any data is read.
    if (m.state == State::Connected && m.pending == Event::None) {
        if (!m.sendSome()) {
            after = Event::IoError;
            afterWhy = std::string("send failed: ") + std::strerror(errno);
        } else {
            char buf[16384];
            // maxReadBytes bounds one frame's work: a limit of 40000 is read as at most 16384,
            // 16384 and 7232 bytes. What is left waits in the system's buffer for the next frame.
            while (data.size() < m.options.maxReadBytes) {
                std::size_t want = std::min(sizeof buf, m.options.maxReadBytes - data.size());
                ssize_t n = ::recv(m.fd, buf, want, MSG_DONTWAIT);
                if (n > 0) {
                    data.append(buf, static_cast<std::size_t>(n));
                    continue;
                }
                // want is never 0 inside the loop, so 0 means that the peer has finished sending.
                if (n == 0) {
                    after = Event::Close;
                } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    after = Event::IoError;
                    afterWhy = std::string("receive failed: ") + std::strerror(errno);
                }
                break;
            }
        }
        // Settled before the handlers run: during the last onData, connected() is already false
        // and write() refuses.
        if (after != Event::None) {
            m.closeFd();
            m.out.clear();
            m.state = State::Failed;
        }
    }

    // Deliver: each handler may close, reconnect or destroy this socket.
    auto alive = m.alive;
    unsigned gen = m.generation;
    // alive is tested first because m refers to freed memory once the socket is destroyed.
    auto still = [&] { return *alive && m.generation == gen; };

    if (m.pending != Event::None) {
        Event e = std::exchange(m.pending, Event::None);
        std::string why = std::move(m.pendingWhy);
        // The connection is over, so the hook goes before the handler runs. Removed afterwards, it
        // could be the new hook of a connect() made inside the handler.
        if (e != Event::Connect) m.hook.reset();
        auto h = m.handlers; // the handler may replace the handlers
        switch (e) {
        case Event::Connect:
            if (h.onConnect) h.onConnect();
            break;
        case Event::IoError:
            if (h.onIoError) h.onIoError(why);
            break;
        case Event::SecurityError:
            if (h.onSecurityError) h.onSecurityError(why);
            break;
        default:
            break;
        }
        return; // data, if any, on the next frame
    }
    if (!data.empty()) {
        // Called through a copy, since the handler may replace the handlers or destroy the socket
        // while it runs.
        auto h = m.handlers.onData;
        if (h) h(data);
        if (!still()) return;
    }
    // Bytes received before the end were delivered first; if onData closed or reconnected, the
    // return above has already dropped this event. The hook is again removed before the handler
    // can reconnect.
    if (after != Event::None) {
        m.hook.reset();
        auto h = m.handlers;
        if (after == Event::Close && h.onClose) h.onClose();
        if (after == Event::IoError && h.onIoError) h.onIoError(afterWhy);
    }
}

} // namespace platform
