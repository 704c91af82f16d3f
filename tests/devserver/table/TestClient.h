#pragma once
// A small table client for the tests: blocking writes, reads on the shared io_context, and a strict
// reader that flags any frame not of the form "<code>@<payload>@&\n".

#include "devserver/table/Wire.h"

#include <asio.hpp>
#include <chrono>
#include <string>
#include <vector>

namespace tabletest {

struct Msg {
    int code = 0;
    std::string payload;
    std::string text() const { return std::to_string(code) + "@" + payload; }
};

// Runs the loop until pred() holds; false when the generous wall-clock limit passes first.
template <typename P> bool runUntil(asio::io_context& io, P&& pred, double limitSeconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (io.stopped()) io.restart();
        io.run_one_for(std::chrono::milliseconds(20));
    }
    return true;
}

class TestClient {
public:
    TestClient(asio::io_context& io, uint16_t port) : socket_(io) {
        socket_.connect({asio::ip::address_v4::loopback(), port});
        read();
    }
    ~TestClient() { close(); }

    void sendRaw(std::string_view bytes) {
        std::error_code ec;
        asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), ec);
    }
    void send(int code, std::string_view payload = {}) { sendRaw(devserver::wire::frame(code, payload)); }
    void join(std::string_view id) { send(2, id); }
    void close() {
        std::error_code ec;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        socket_.close(ec);
    }

    std::vector<Msg> msgs; // everything received, in order
    size_t cursor = 0;     // first message not yet consumed by next()
    bool closedByPeer = false;
    std::vector<std::string> badFrames;
    std::string raw; // every byte received, as it came

    size_t pending() const { return msgs.size() - cursor; }
    // Texts "<code>@<payload>" of the messages from `from` on.
    std::vector<std::string> texts(size_t from = 0) const {
        std::vector<std::string> t;
        for (size_t i = from; i < msgs.size(); ++i)
            t.push_back(msgs[i].text());
        return t;
    }
    // Consumes up to and including the first message with this code; nothing when there is none yet.
    const Msg* next(int code) {
        for (size_t i = cursor; i < msgs.size(); ++i)
            if (msgs[i].code == code) {
                cursor = i + 1;
                return &msgs[i];
            }
        return nullptr;
    }
    bool has(int code, size_t from = 0) const {
        for (size_t i = from; i < msgs.size(); ++i)
            if (msgs[i].code == code) return true;
        return false;
    }

private:
    void read() {
        socket_.async_read_some(asio::buffer(chunk_), [this](std::error_code ec, size_t n) {
            if (ec) {
                if (ec != asio::error::operation_aborted) closedByPeer = true;
                return;
            }
            buf_.append(chunk_.data(), n);
            raw.append(chunk_.data(), n);
            for (size_t end; (end = buf_.find("@&\n")) != std::string::npos;) {
                const std::string piece = buf_.substr(0, end);
                buf_.erase(0, end + 3);
                const size_t at = piece.find('@');
                Msg m;
                if (at == std::string::npos || !devserver::wire::parseInt(piece.substr(0, at), m.code) ||
                    piece.find_first_of("@&", at + 1) != std::string::npos) {
                    badFrames.push_back(piece);
                    continue;
                }
                m.payload = piece.substr(at + 1);
                msgs.push_back(std::move(m));
            }
            read();
        });
    }

    asio::ip::tcp::socket socket_;
    std::array<char, 4096> chunk_{};
    std::string buf_;
};

} // namespace tabletest
