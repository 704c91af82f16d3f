/*
 * Runs one socket and turns its events into the owner's callbacks. conn() stores the address and
 * opens the socket, and received bytes go through the splitter to dataCallback one message at a
 * time. Losses end in lose(), which closes before it reports. closed_ stops late data from being
 * handed on.
 */
#include "com/teenpatti/service/SyncService.h"

#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/net/Socket.h"

namespace com::teenpatti::service {

std::shared_ptr<SyncService> SyncService::create(Callbacks callbacks) {
    std::shared_ptr<SyncService> s(new SyncService(std::move(callbacks)));
    // A separate step because shared_from_this() needs a shared_ptr to own the object already,
    // which is not so inside the constructor.
    s->attach();
    return s;
}

SyncService::SyncService(Callbacks callbacks)
    : socket(std::make_unique<platform::Socket>()), callbacks_(std::move(callbacks)) {}

SyncService::~SyncService() = default;

void SyncService::attach() {
    auto self = shared_from_this();
    platform::SocketHandlers h;
    h.onConnect = platform::weakCall(self, [](SyncService& s) {
        if (s.callbacks_.connSuccess) s.callbacks_.connSuccess();
    });
    h.onData = platform::weakCall(self, [](SyncService& s, std::string_view bytes) { s.onData(bytes); });
    h.onClose = platform::weakCall(self, [](SyncService& s) { s.lose(Loss::Closed); });
    h.onIoError = platform::weakCall(self, [](SyncService& s, const std::string& why) {
        platform::trace("table: connection failed: " + why);
        s.lose(Loss::IoError);
    });
    h.onSecurityError = platform::weakCall(self, [](SyncService& s, const std::string& why) {
        platform::trace("table: connection refused: " + why);
        s.onSecurityError();
    });
    socket->setHandlers(std::move(h));
}

void SyncService::conn(const std::string& host, int port) {
    m_serverIP = host;
    m_serverPort = port;
    connectToServer();
}

void SyncService::connectToServer() {
    socket->close();
    // A partial message from the previous connection would otherwise be joined to the first bytes
    // of the new one.
    resMsgData.clear();
    bytesReceived_ = 0;
    closed_ = false;
    socket->connect(m_serverIP, m_serverPort);
    ++m_currentConnectTimes;
}

bool SyncService::sendMsg(std::string_view text) {
    std::string line(text);
    line += "@&\n";
    return socket->write(line) && socket->flush();
}

void SyncService::closeSocket() {
    m_currentConnectTimes = 0;
    closed_ = true;
    resMsgData.clear();
    socket->close();
}

void SyncService::onData(std::string_view bytes) {
    if (closed_) return;
    bytesReceived_ += bytes.size();
    std::vector<RawMessage> messages;
    const bool fits = resMsgData.feed(bytes, messages);
    for (const auto& m : messages) {
        // A callback may close the connection, so this is tested before each message. The messages
        // sit in a local list, which lets closeSocket() empty the splitter meanwhile.
        if (closed_) return;
        if (callbacks_.dataCallback) callbacks_.dataCallback(m);
    }
    // Messages completed before the oversized one have been delivered by now; only then is the
    // loss reported.
    if (!fits && !closed_) {
        platform::trace("table: a message passed " + std::to_string(MessageSplitter::kMaxMessage) + " bytes");
        lose(Loss::Overflow);
    }
}

void SyncService::onSecurityError() {
    // The first connect makes the counter 1, so errors at 1 and 2 reconnect and the error at 3
    // gives up: three attempts in all.
    if (m_currentConnectTimes <= m_maxConnectTimes) {
        connectToServer();
        return;
    }
    lose(Loss::SecurityError);
}

void SyncService::lose(Loss loss) {
    // Closing first means the owner sees closed() as true and the counter at 0, and a reconnect
    // made inside the callback is not undone afterwards.
    closeSocket();
    if (callbacks_.lost) callbacks_.lost(loss);
}

} // namespace com::teenpatti::service
