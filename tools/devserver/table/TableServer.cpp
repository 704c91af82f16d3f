/*
 * Carries a table game over loopback TCP on asio, with each completion handler feeding the game or
 * draining a queue. Bytes read are cut into messages and given to the game, which answers through
 * send and close while that call is still running; the deadline timer is then set anew. Handlers
 * hold the transport weakly and their connection strongly, so pending work never keeps the table
 * alive, yet its buffers last until the handler has gone. There are no locks: the state is shared
 * by handlers that must run one at a time.
 */
#include "devserver/table/TableServer.h"
#include "devserver/table/Wire.h"

#include <deque>
#include <map>

namespace devserver {

using asio::ip::tcp;

// The game's transport: one socket a player, the frames it sends queued in order, what arrives cut
// into messages, and one timer set to the game's next deadline after every call into it.
class TableServer::Impl : public std::enable_shared_from_this<Impl>, public TableLink {
public:
    // config.port is read before config is moved away because acceptor_ is declared ahead of
    // game_; members are initialised in declaration order, so swapping the two would break this.
    Impl(asio::io_context& io, RoomConfig config, Bank& bank)
        : io_(io), acceptor_(io, tcp::endpoint(asio::ip::address_v4::loopback(), config.port)), due_(io),
          game_(std::move(config), bank, *this) {
        // With port 0 the system picks the port, so the number is taken from the bound socket.
        port_ = acceptor_.local_endpoint().port();
    }

    // Kept out of the constructor: weak_from_this yields an empty pointer until make_shared has
    // finished, and every handler would then give up.
    void start() { accept(); }

    uint16_t port() const { return port_; }
    const RoomConfig& config() const { return game_.config(); }
    TableStats stats() const { return game_.stats(); }

    void stop() {
        if (stopped_) return;
        // Set before anything is torn down, so a handler already queued returns without touching
        // the game.
        stopped_ = true;
        game_.stop();
        std::error_code ec;
        acceptor_.close(ec);
        due_.cancel();
        // Uses shut rather than dropped, which would erase from the map during the loop and call
        // back into the stopped game.
        for (auto& [id, c] : conns_)
            shut(*c);
        conns_.clear();
    }

    void send(ConnId id, std::string bytes) override {
        auto conn = find(id);
        if (!conn || !conn->open || conn->closeWhenFlushed) return;
        // Only one write runs at a time. If A is being written when B arrives, B just joins the
        // queue, and the completion of A starts it.
        conn->out.push_back(std::move(bytes));
        if (!conn->writing) write(conn);
    }

    void close(ConnId id) override {
        // The shared pointer from find keeps the connection alive while finishClose erases its map
        // entry.
        auto conn = find(id);
        if (!conn || !conn->open || conn->closeWhenFlushed) return;
        conn->closeWhenFlushed = true;
        if (!conn->writing) finishClose(conn);
    }

private:
    struct Conn {
        Conn(asio::io_context& io, ConnId id) : id(id), socket(io) {}
        ConnId id;
        tcp::socket socket;
        std::array<char, 4096> chunk{};
        wire::FrameReader reader;
        std::deque<std::string> out;
        bool writing = false;
        bool open = true;
        bool closeWhenFlushed = false;
    };

    std::shared_ptr<Conn> find(ConnId id) const {
        auto it = conns_.find(id);
        return it == conns_.end() ? nullptr : it->second;
    }

    void log(std::string_view what) const {
        if (game_.config().log) game_.config().log(what);
    }

    // The timer follows the game's next deadline; it runs whatever is due and sets itself again.
    void rearm() {
        if (stopped_) return;
        const auto at = game_.nextDue();
        if (!at) {
            due_.cancel();
            return;
        }
        due_.expires_at(*at);
        // Setting a new expiry cancels the earlier wait, whose handler then arrives with an error
        // and stops there, so one chain of waits remains.
        due_.async_wait([w = weak_from_this()](std::error_code ec) {
            auto self = w.lock();
            if (!self || ec || self->stopped_) return;
            self->game_.runDue();
            self->rearm();
        });
    }

    void accept() {
        // Numbers start at 1 and are not reused, so a late closed(id) cannot hit a newer player.
        auto conn = std::make_shared<Conn>(io_, ++lastId_);
        acceptor_.async_accept(conn->socket, [w = weak_from_this(), conn](std::error_code ec) {
            auto self = w.lock();
            if (!self || self->stopped_) return;
            if (!ec) {
                std::error_code nd;
                conn->socket.set_option(tcp::no_delay(true), nd);
                self->conns_[conn->id] = conn;
                self->read(conn);
            }
            self->accept();
        });
    }

    void read(const std::shared_ptr<Conn>& conn) {
        conn->socket.async_read_some(
            asio::buffer(conn->chunk), [w = weak_from_this(), conn](std::error_code ec, size_t n) {
                auto self = w.lock();
                if (!self || self->stopped_ || !conn->open) return;
                if (ec) {
                    self->dropped(conn);
                    return;
                }
                std::vector<wire::Message> msgs;
                const bool ok = conn->reader.feed(std::string_view(conn->chunk.data(), n), msgs);
                for (auto& m : msgs) {
                    // An earlier message of the batch may have made the game close this
                    // connection; the rest is discarded, and the handler posted by finishClose
                    // sets the timer.
                    if (!conn->open || self->stopped_) return;
                    self->game_.received(conn->id, m);
                }
                self->rearm();
                if (!ok) {
                    self->log("a connection sent too much without a terminator; dropped");
                    self->dropped(conn);
                    return;
                }
                if (conn->open && !self->stopped_) self->read(conn);
            });
    }

    void write(const std::shared_ptr<Conn>& conn) {
        if (conn->out.empty()) {
            conn->writing = false;
            if (conn->closeWhenFlushed) finishClose(conn);
            return;
        }
        conn->writing = true;
        // The buffer points into the front string, which must stay put until completion; push_back
        // on a deque leaves references to its elements valid.
        asio::async_write(conn->socket, asio::buffer(conn->out.front()),
                          [w = weak_from_this(), conn](std::error_code ec, size_t) {
                              auto self = w.lock();
                              if (!self || self->stopped_ || !conn->open) return;
                              if (ec) {
                                  self->dropped(conn);
                                  return;
                              }
                              conn->out.pop_front();
                              self->write(conn);
                          });
    }

    // Errors are ignored since the peer may be gone already. Closing the socket also ends its
    // pending operations, whose handlers see open as false and return.
    static void shut(Conn& c) {
        c.open = false;
        std::error_code ec;
        c.socket.shutdown(tcp::socket::shutdown_both, ec);
        c.socket.close(ec);
    }

    // A close the game asked for, once what was queued has gone out: the game hears of it after the
    // call that asked has ended.
    void finishClose(const std::shared_ptr<Conn>& conn) {
        shut(*conn);
        conns_.erase(conn->id);
        asio::post(io_, [w = weak_from_this(), id = conn->id] {
            auto self = w.lock();
            if (!self || self->stopped_) return;
            self->game_.closed(id);
            self->rearm();
        });
    }

    // The peer closed, the link failed or the peer spoke nonsense.
    void dropped(const std::shared_ptr<Conn>& conn) {
        shut(*conn);
        conns_.erase(conn->id);
        // Called directly, not posted, because this runs from a socket handler after the game's
        // own calls have returned.
        game_.closed(conn->id);
        rearm();
    }

    asio::io_context& io_;
    tcp::acceptor acceptor_;
    asio::steady_timer due_;
    TableGame game_;
    uint16_t port_ = 0;
    ConnId lastId_ = 0;
    std::map<ConnId, std::shared_ptr<Conn>> conns_;
    bool stopped_ = false;
};

TableServer::TableServer(asio::io_context& io, RoomConfig config, Bank& bank)
    : impl_(std::make_shared<Impl>(io, std::move(config), bank)) {
    impl_->start();
}
TableServer::~TableServer() {
    // Needed even though the pointer is released next: a handler further up the stack may still
    // hold the Impl.
    impl_->stop();
}
uint16_t TableServer::port() const {
    return impl_->port();
}
const RoomConfig& TableServer::config() const {
    return impl_->config();
}
TableStats TableServer::stats() const {
    return impl_->stats();
}
void TableServer::stop() {
    impl_->stop();
}

} // namespace devserver
