/*
 * Runs a loopback TCP endpoint whose replies are chosen by its caller: it records what each client
 * sends, split into lines, and sends only what write() or send() is given. Accepting and reading
 * run as handlers on the io_context, so nothing arrives unless that is run. An accept leads to a
 * chain of reads, and the end of that chain starts the next accept. Ended connections stay in the
 * list, so their input can still be examined by index. There is no locking, so calls and handlers
 * must not overlap.
 */
#include "devserver/table/TableServer.h"
#include "devserver/table/Wire.h"

namespace devserver {

using asio::ip::tcp;

class ScriptedTable::Impl : public std::enable_shared_from_this<Impl> {
public:
    // Everything known about one connection. The list holds links by pointer, so the reference a
    // pending read keeps stays valid when the list grows.
    struct Link {
        explicit Link(tcp::socket s) : socket(std::move(s)) {}
        tcp::socket socket;
        std::array<char, 4096> chunk{};
        std::string received;
        size_t scanned = 0;
        std::vector<std::string> lines;
        size_t taken = 0;
        bool connected = true;
        bool peerClosed = false;
    };

    Impl(asio::io_context& io, uint16_t port)
        : acceptor_(io, tcp::endpoint(asio::ip::address_v4::loopback(), port)),
          port_(acceptor_.local_endpoint().port()) {}

    // One client at a time: the next accept starts only when the open link has ended, so a client
    // that reconnects at once waits in the listen queue instead of being refused.
    void accept() {
        // The handler holds only a weak pointer, so a pending accept does not keep the Impl alive;
        // once it is gone, the handler returns without touching it.
        acceptor_.async_accept([w = weak_from_this()](std::error_code ec, tcp::socket socket) {
            auto self = w.lock();
            if (!self || ec || self->stopped_) return;
            self->links_.push_back(std::make_unique<Link>(std::move(socket)));
            self->read(*self->links_.back());
        });
    }

    void read(Link& link) {
        link.socket.async_read_some(
            asio::buffer(link.chunk), [w = weak_from_this(), &link](std::error_code ec, size_t n) {
                auto self = w.lock();
                if (!self) return;
                if (ec) {
                    // closeClient() clears connected before this handler runs, so peerClosed is
                    // set only when the link ended from outside that call.
                    if (link.connected) link.peerClosed = true;
                    link.connected = false;
                    std::error_code ignored;
                    link.socket.close(ignored);
                    if (!self->stopped_) self->accept();
                    return;
                }
                link.received.append(link.chunk.data(), n);
                // scanned is the start of the first unfinished line. After "ab\ncd" the line "ab"
                // is stored and scanned is 3; "cd" waits until a later chunk brings its line feed.
                // received itself is never shortened.
                for (size_t lf; (lf = link.received.find('\n', link.scanned)) != std::string::npos;) {
                    link.lines.push_back(link.received.substr(link.scanned, lf - link.scanned));
                    link.scanned = lf + 1;
                }
                self->read(link);
            });
    }

    Link* newest() const { return links_.empty() ? nullptr : links_.back().get(); }
    Link* at(size_t i) const { return i < links_.size() ? links_[i].get() : nullptr; }
    Link* open() const {
        Link* l = newest();
        return l && l->connected ? l : nullptr;
    }

    bool write(std::string_view bytes) {
        Link* l = open();
        if (!l) return false;
        std::error_code ec;
        // Blocks until every byte is sent or an error occurs, so true means the whole text was
        // handed to the socket, not that the client has read it.
        asio::write(l->socket, asio::buffer(bytes.data(), bytes.size()), ec);
        return !ec;
    }

    // The pending read then ends with an error, which starts the next accept.
    void closeClient() {
        Link* l = open();
        if (!l) return;
        std::error_code ec;
        l->socket.shutdown(tcp::socket::shutdown_both, ec);
        l->socket.close(ec);
        l->connected = false;
    }

    void stop() {
        // Set before anything is closed, so that the handlers ended by the closing do not start
        // another accept.
        stopped_ = true;
        std::error_code ec;
        acceptor_.close(ec);
        closeClient();
    }

    static const std::vector<std::string>& noLines() {
        static const std::vector<std::string> none;
        return none;
    }

    tcp::acceptor acceptor_;
    uint16_t port_;
    std::vector<std::unique_ptr<Link>> links_; // every connection accepted, oldest first
    bool stopped_ = false;
};

ScriptedTable::ScriptedTable(asio::io_context& io, uint16_t port) : impl_(std::make_shared<Impl>(io, port)) {
    // Accepting cannot start in Impl's constructor: weak_from_this() is empty until make_shared
    // has finished, and the handler would then do nothing.
    impl_->accept();
}
ScriptedTable::~ScriptedTable() {
    impl_->stop();
}

uint16_t ScriptedTable::port() const {
    return impl_->port_;
}
size_t ScriptedTable::connections() const {
    return impl_->links_.size();
}
bool ScriptedTable::connected() const {
    return impl_->open() != nullptr;
}
bool ScriptedTable::peerClosed() const {
    // With no connection yet, index 0 finds no link and the answer is false.
    return peerClosed(impl_->links_.empty() ? 0 : impl_->links_.size() - 1);
}
bool ScriptedTable::peerClosed(size_t connection) const {
    auto* l = impl_->at(connection);
    return l && l->peerClosed;
}
bool ScriptedTable::write(std::string_view bytes) {
    return impl_->write(bytes);
}
bool ScriptedTable::send(int code, std::string_view payload) {
    return impl_->write(wire::frame(code, payload));
}

const std::vector<std::string>& ScriptedTable::lines() const {
    auto* l = impl_->newest();
    return l ? l->lines : Impl::noLines();
}
const std::vector<std::string>& ScriptedTable::lines(size_t connection) const {
    auto* l = impl_->at(connection);
    return l ? l->lines : Impl::noLines();
}
std::optional<std::string> ScriptedTable::takeLine() {
    return impl_->links_.empty() ? std::nullopt : takeLine(impl_->links_.size() - 1);
}
std::optional<std::string> ScriptedTable::takeLine(size_t connection) {
    auto* l = impl_->at(connection);
    if (!l || l->taken >= l->lines.size()) return std::nullopt;
    // Only the link's own position moves on; the line stays in lines(), and each connection is
    // consumed separately.
    return l->lines[l->taken++];
}
std::string ScriptedTable::received() const {
    auto* l = impl_->newest();
    return l ? l->received : std::string();
}
std::string ScriptedTable::received(size_t connection) const {
    auto* l = impl_->at(connection);
    return l ? l->received : std::string();
}
void ScriptedTable::closeClient() {
    impl_->closeClient();
}
void ScriptedTable::stop() {
    impl_->stop();
}

} // namespace devserver
