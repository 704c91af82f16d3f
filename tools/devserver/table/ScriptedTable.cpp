#include "devserver/table/TableServer.h"
#include "devserver/table/Wire.h"

namespace devserver {

using asio::ip::tcp;

class ScriptedTable::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(asio::io_context& io, uint16_t port)
        : acceptor_(io, tcp::endpoint(asio::ip::address_v4::loopback(), port)), socket_(io),
          port_(acceptor_.local_endpoint().port()) {}

    void accept() {
        acceptor_.async_accept(socket_, [w = weak_from_this()](std::error_code ec) {
            auto self = w.lock();
            if (!self || ec) return;
            self->connected_ = true;
            self->acceptor_.close(); // one client only
            self->read();
        });
    }

    void read() {
        socket_.async_read_some(asio::buffer(chunk_), [w = weak_from_this()](std::error_code ec, size_t n) {
            auto self = w.lock();
            if (!self) return;
            if (ec) {
                if (self->connected_) self->peerClosed_ = true;
                self->connected_ = false;
                return;
            }
            self->received_.append(self->chunk_.data(), n);
            for (size_t lf; (lf = self->received_.find('\n', self->scanned_)) != std::string::npos;) {
                self->lines_.push_back(self->received_.substr(self->scanned_, lf - self->scanned_));
                self->scanned_ = lf + 1;
            }
            self->read();
        });
    }

    bool write(std::string_view bytes) {
        if (!connected_) return false;
        std::error_code ec;
        asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), ec);
        return !ec;
    }

    void closeClient() {
        std::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        socket_.close(ec);
        connected_ = false;
    }

    void stop() {
        std::error_code ec;
        acceptor_.close(ec);
        closeClient();
    }

    tcp::acceptor acceptor_;
    tcp::socket socket_;
    uint16_t port_;
    std::array<char, 4096> chunk_{};
    std::string received_;
    size_t scanned_ = 0;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
    bool connected_ = false;
    bool peerClosed_ = false;
};

ScriptedTable::ScriptedTable(asio::io_context& io, uint16_t port) : impl_(std::make_shared<Impl>(io, port)) {
    impl_->accept();
}
ScriptedTable::~ScriptedTable() {
    impl_->stop();
}

uint16_t ScriptedTable::port() const {
    return impl_->port_;
}
bool ScriptedTable::connected() const {
    return impl_->connected_;
}
bool ScriptedTable::peerClosed() const {
    return impl_->peerClosed_;
}
bool ScriptedTable::write(std::string_view bytes) {
    return impl_->write(bytes);
}
bool ScriptedTable::send(int code, std::string_view payload) {
    return impl_->write(wire::frame(code, payload));
}

const std::vector<std::string>& ScriptedTable::lines() const {
    return impl_->lines_;
}
std::optional<std::string> ScriptedTable::takeLine() {
    if (impl_->taken_ >= impl_->lines_.size()) return std::nullopt;
    return impl_->lines_[impl_->taken_++];
}
std::string ScriptedTable::received() const {
    return impl_->received_;
}
void ScriptedTable::closeClient() {
    impl_->closeClient();
}
void ScriptedTable::stop() {
    impl_->stop();
}

} // namespace devserver
