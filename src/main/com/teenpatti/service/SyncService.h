#pragma once

// The table connection's transport: one socket for the run, the connect retries, framing out and
// in, and the report of a lost connection. What a message or a loss means is its owner's matter.

#include "com/teenpatti/service/TableWire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Socket;
}

namespace com::teenpatti::service {

class SyncService : public std::enable_shared_from_this<SyncService> {
public:
    // How a connection was lost: the peer closed it, an I/O error, security errors past the
    // retries, a message over the size cap.
    enum class Loss { Closed, IoError, SecurityError, Overflow };

    struct Callbacks {
        // Each received message, in order; nothing more of a read once the connection is closed.
        std::function<void(const RawMessage&)> dataCallback;
        std::function<void()> connSuccess;
        std::function<void(Loss)> lost;
    };

    static std::shared_ptr<SyncService> create(Callbacks callbacks);
    ~SyncService();

    // Stores the address and connects.
    void conn(const std::string& host, int port);
    // Closes the socket (silently), empties the receive buffer, connects again and counts it.
    void connectToServer();
    // Writes one message text (code "@" payload) with its terminator; false when it cannot be
    // written or flushed.
    bool sendMsg(std::string_view text);
    // Ends the connection from our side: no event follows, nothing more is handed on, and the
    // attempt counter goes back to 0.
    void closeSocket();

    // True from closeSocket (or a loss) until the next connect.
    bool closed() const { return closed_; }
    std::int32_t connectTimes() const { return m_currentConnectTimes; }
    const std::string& serverIP() const { return m_serverIP; }
    std::int32_t serverPort() const { return m_serverPort; }
    std::size_t buffered() const { return resMsgData.buffered(); }
    // Bytes received since the last connect (tests wait on it).
    std::uint64_t bytesReceived() const { return bytesReceived_; }

private:
    explicit SyncService(Callbacks callbacks);
    void attach();
    void onData(std::string_view bytes);
    void onSecurityError();
    void lose(Loss loss);

    std::unique_ptr<platform::Socket> socket;
    std::int32_t m_currentConnectTimes = 0;
    std::int32_t m_maxConnectTimes = 2;
    std::string m_serverIP;
    std::int32_t m_serverPort = 0;
    Callbacks callbacks_;
    MessageSplitter resMsgData;
    bool closed_ = true;
    std::uint64_t bytesReceived_ = 0;
};

} // namespace com::teenpatti::service
