#include "platform/app/FrameHooks.h"
#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace platform;

namespace {

// The far end: a listening socket on 127.0.0.1 and the one connection it accepts.
class Peer {
public:
    // The port is left at zero, so the system picks a free one, and getsockname reads back which
    // it was. Listening starts here, so a test can connect before it calls accept().
    Peer() {
        lfd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd_, 4);
        socklen_t len = sizeof a;
        ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Peer() {
        closeConn();
        if (lfd_ >= 0) ::close(lfd_);
    }
    int port() const { return port_; }
    // Waits up to 10 seconds, so a connection that never comes fails the test and does not hang
    // it. The new descriptor replaces fd_, so an earlier connection has to be closed with
    // closeConn() first.
    bool accept() {
        pollfd p{lfd_, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        fd_ = ::accept(lfd_, nullptr, nullptr);
        return fd_ >= 0;
    }
    // MSG_NOSIGNAL turns writing to a closed connection into an error return; otherwise SIGPIPE
    // could end the test program.
    void send(std::string_view s) { ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL); }
    // Reads until `n` bytes have come or 10 s have passed.
    std::string receive(std::size_t n) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buf[4096];
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            // Polls in slices of 50 ms so that the deadline is looked at regularly even when
            // nothing arrives.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t k = ::recv(fd_, buf, sizeof buf, 0);
            // End of stream or an error ends the wait early, and the caller gets what has come so
            // far. A read may also bring more than n bytes, so surplus output shows up in the
            // comparison.
            if (k <= 0) break;
            got.append(buf, static_cast<std::size_t>(k));
        }
        return got;
    }
    // True once our side has closed the connection (end of stream, or a reset when we
    // left data unread).
    bool seesHangUp() {
        char c;
        pollfd p{fd_, POLLIN, 0};
        // If a data byte is waiting, recv returns 1 and the answer is false, so this is meant for
        // connections on which our side has sent nothing unread.
        return ::poll(&p, 1, 10000) > 0 && ::recv(fd_, &c, 1, 0) <= 0;
    }
    void closeConn() {
        if (fd_ >= 0) ::close(fd_);
        // The reset to -1 makes a second call harmless, including the one from the destructor.
        fd_ = -1;
    }
    void stopListening() {
        ::close(lfd_);
        // Keeps the destructor from closing the same descriptor number again.
        lfd_ = -1;
    }

private:
    int lfd_ = -1, fd_ = -1, port_ = 0;
};

// Counts the events of one Socket. data joins the received bytes, while reads keeps the size of
// each single delivery. The handlers capture this, so it is declared before the socket.
struct Events {
    int connects = 0, closes = 0, ioErrors = 0, securityErrors = 0;
    std::string data;
    std::vector<std::string> reads;
    SocketHandlers handlers() {
        return {[this] { ++connects; },
                [this](std::string_view b) {
                    data.append(b);
                    reads.emplace_back(b);
                },
                [this] { ++closes; }, [this](const std::string&) { ++ioErrors; },
                [this](const std::string&) { ++securityErrors; }};
    }
    // Data deliveries are included, so a total of 1 after a connect also proves that no bytes were
    // reported.
    int total() const {
        return connects + closes + ioErrors + securityErrors + static_cast<int>(reads.size());
    }
};

// Runs frames until cond holds or the time is up. cond is asked once more at the end, so a result
// from the last frame still counts.
template <class F> bool pumpUntil(F cond, int maxMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < end) {
        FrameHooks::run(FramePhase::Network);
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // one "frame"
    }
    return cond();
}

// Runs a fixed number of frames without waiting, to give an unwanted event the chance to appear.
void pumpFrames(int n) {
    for (int i = 0; i < n; ++i)
        FrameHooks::run(FramePhase::Network);
}

} // namespace

TEST(Socket, MessagesArriveByteExactWhetherBatchedOrSplit) {
    Peer peer;
    Events ev;
    Socket sock(ev.handlers());
    sock.connect("127.0.0.1", peer.port());
    EXPECT_EQ(ev.total(), 0) << "no event inside connect()";
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    EXPECT_TRUE(sock.connected());

    // Several messages in one write.
    const std::string batch = "1@a;b;c#100@&\n7@@&\n9@3,true@&\n";
    peer.send(batch);
    ASSERT_TRUE(pumpUntil([&] { return ev.data.size() == batch.size(); }));
    EXPECT_EQ(ev.data, batch);

    // One message split inside a multi-byte character ("राज" is 9 bytes).
    const std::string msg = "-1@नमस्ते राज@&\n";
    // Cleared so that the sizes below count only the split message.
    ev.data.clear();
    // Five bytes are the three of "-1@" and two of the three bytes of the next character. The
    // socket has to deliver them as they are and not wait for the character to be complete.
    peer.send(msg.substr(0, 5));
    ASSERT_TRUE(pumpUntil([&] { return ev.data.size() == 5; }));
    peer.send(msg.substr(5));
    ASSERT_TRUE(pumpUntil([&] { return ev.data.size() == msg.size(); }));
    EXPECT_EQ(ev.data, msg);

    // And our side writes UTF-8 text through.
    ASSERT_TRUE(sock.write("15@0,3,rose@&\n"));
    ASSERT_TRUE(sock.write("2@玩家@&\n"));
    ASSERT_TRUE(sock.flush());
    // The two writes arrive back to back, with nothing added between them.
    const std::string sent = "15@0,3,rose@&\n2@玩家@&\n";
    EXPECT_EQ(peer.receive(sent.size()), sent);
    EXPECT_EQ(ev.closes + ev.ioErrors, 0);
}

TEST(Socket, LargeReadsAreCappedPerEventButComplete) {
    Peer peer;
    Events ev;
    SocketOptions opt;
    opt.maxReadBytes = 1000;
    Socket sock(ev.handlers(), opt);
    sock.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    // With at most 1000 bytes for each event, 50000 bytes need 50 events or more.
    std::string big(50000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('0' + i % 10);
    peer.send(big);
    ASSERT_TRUE(pumpUntil([&] { return ev.data.size() == big.size(); }));
    EXPECT_EQ(ev.data, big);
    for (auto& r : ev.reads)
        EXPECT_LE(r.size(), 1000u);
}

TEST(Socket, PeerCloseRaisesCloseAfterTheLastData) {
    Peer peer;
    Events ev;
    Socket sock(ev.handlers());
    sock.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    peer.send("3@0#9000#Trail#S,14;H,14;D,14@&\n");
    // Closing straight after sending means data and end of stream can be waiting together, and the
    // data must be reported first.
    peer.closeConn();
    ASSERT_TRUE(pumpUntil([&] { return ev.closes == 1; }));
    EXPECT_EQ(ev.data, "3@0#9000#Trail#S,14;H,14;D,14@&\n");
    EXPECT_FALSE(sock.connected());
    // After the close event write() and flush() report failure through their result; no further
    // event is raised for them.
    EXPECT_FALSE(sock.write("x"));
    EXPECT_FALSE(sock.flush());
    pumpFrames(20);
    EXPECT_EQ(ev.closes, 1);
    EXPECT_EQ(ev.ioErrors, 0);
}

TEST(Socket, RefusedConnectionIsAnIoError) {
    int port;
    {
        Peer gone;
        port = gone.port();
        // The port was in use a moment ago and now has no listener, so the connection attempt is
        // refused.
        gone.stopListening();
    }
    Events ev;
    Socket sock(ev.handlers());
    sock.connect("127.0.0.1", port);
    ASSERT_TRUE(pumpUntil([&] { return ev.ioErrors == 1; }));
    pumpFrames(20);
    // The failure is the only event: no connect comes before it and no close after it.
    EXPECT_EQ(ev.total(), 1);
    EXPECT_FALSE(sock.connected());
}

TEST(Socket, OurOwnCloseRaisesNothing) {
    Peer peer;
    Events ev;
    Socket sock(ev.handlers());
    // Closed while connecting: not even the pending connect event arrives.
    sock.connect("127.0.0.1", peer.port());
    sock.close();
    pumpFrames(20);
    EXPECT_EQ(ev.total(), 0);

    sock.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.accept()); // the abandoned first connection, already in the backlog
    // Only the second connect() is counted, since the first was closed before its event could be
    // delivered.
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    EXPECT_TRUE(peer.seesHangUp());
    // Frees the abandoned connection before accept() stores the next descriptor in fd_.
    peer.closeConn();
    ASSERT_TRUE(peer.accept());
    // Left unread on purpose, so that closing happens with data waiting, which may reach the peer
    // as a reset.
    peer.send("data that will never be read@&\n");
    sock.close();
    EXPECT_TRUE(peer.seesHangUp());
    pumpFrames(20);
    // The one event is the connect; neither the unread data nor our own close is reported.
    EXPECT_EQ(ev.total(), 1);
    sock.close(); // twice is harmless
}

TEST(Socket, HandlerMayCloseOrDestroyTheSocket) {
    Peer peer;
    Events ev;
    // Held by pointer so that a handler can destroy the socket while the test goes on.
    auto sock = std::make_unique<Socket>();
    int dataCalls = 0;
    sock->setHandlers({[&] { ++ev.connects; },
                       [&](std::string_view) {
                           ++dataCalls;
                           // The socket is destroyed while it is still delivering data, so after
                           // the handler returns it must not touch its own members. This is the
                           // last statement because the handler may go together with the socket
                           // that holds it.
                           sock.reset(); // the table is left from inside a message
                       },
                       [&] { ++ev.closes; }, nullptr, nullptr});
    sock->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    peer.send("1@x@&\n");
    // Puts an end of stream behind the message, which would raise a close event if the socket
    // carried on after the handler.
    peer.closeConn();
    ASSERT_TRUE(pumpUntil([&] { return dataCalls == 1; }));
    pumpFrames(20);
    EXPECT_EQ(ev.closes, 0);
    EXPECT_FALSE(sock);
}

TEST(Socket, InvalidOrRefusedTargetsAreSecurityErrors) {
    Events ev;
    Socket sock(ev.handlers());
    // Port 0 cannot be connected to. Like the other failures it is reported on a later frame and
    // not inside connect().
    sock.connect("127.0.0.1", 0);
    EXPECT_EQ(ev.total(), 0);
    ASSERT_TRUE(pumpUntil([&] { return ev.securityErrors == 1; }));
    sock.connect("", 8080);
    ASSERT_TRUE(pumpUntil([&] { return ev.securityErrors == 2; }));

    Peer peer;
    // The policy is static and so applies to every Socket in the program. This one refuses any
    // target, even a peer that is listening.
    Socket::setPolicy([](const std::string&, int port) { return false; });
    sock.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil([&] { return ev.securityErrors == 3; }));
    // Without a policy the same address works again, on the same socket that has just reported
    // three errors.
    Socket::setPolicy(nullptr);
    sock.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    EXPECT_EQ(ev.ioErrors, 0);
}

TEST(Socket, ConnectAgainDropsTheOldConnectionSilently) {
    Peer a, b;
    Events ev;
    Socket sock(ev.handlers());
    sock.connect("127.0.0.1", a.port());
    ASSERT_TRUE(a.accept());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 1; }));
    // No frame runs between this send and the next connect(), so the bytes belong to a connection
    // that is dropped before they could be delivered.
    a.send("old@&\n");
    sock.connect("127.0.0.1", b.port());
    ASSERT_TRUE(b.accept());
    ASSERT_TRUE(pumpUntil([&] { return ev.connects == 2; }));
    b.send("new@&\n");
    ASSERT_TRUE(pumpUntil([&] { return !ev.data.empty(); }));
    // An exact match shows that nothing from the first connection leaked into the second.
    EXPECT_EQ(ev.data, "new@&\n");
    EXPECT_EQ(ev.closes + ev.ioErrors, 0);
}
