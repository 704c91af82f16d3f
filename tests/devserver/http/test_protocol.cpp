// The devserver's HTTP/1.1 on raw connections and through libcurl: what it refuses, when it closes,
// and its answer to a client that asks before sending a body.
#include "devserver/Http.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// An HttpServer on an io thread of its own; every request is answered with its body's size.
class Server {
public:
    explicit Server(std::chrono::milliseconds idle = devserver::HttpServer::kIdleTimeout) {
        http_ = std::make_unique<devserver::HttpServer>(
            io_, 0,
            [this](const devserver::HttpRequest& r, devserver::HttpResponder respond) {
                ++handled;
                devserver::HttpResponse out;
                out.contentType = "text/plain";
                out.body = std::to_string(r.body.size());
                respond(std::move(out));
            },
            idle);
        thread_ = std::thread([this] { io_.run(); });
    }
    ~Server() {
        asio::post(io_, [this] {
            http_->stop();
            io_.stop();
        });
        thread_.join();
    }
    uint16_t port() const { return http_->port(); }
    std::atomic<int> handled{0};

private:
    asio::io_context io_;
    std::unique_ptr<devserver::HttpServer> http_;
    std::thread thread_;
};

// A raw connection whose reads are bounded on the wall clock.
class Raw {
public:
    explicit Raw(uint16_t port) { socket_.connect({asio::ip::address_v4::loopback(), port}); }
    void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    // What arrives within `limit`, until `enough(received)` holds or the server closes.
    std::string read(std::chrono::milliseconds limit, const std::function<bool(const std::string&)>& enough) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string got;
        while (!closed && !enough(got)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms) break;
            pollfd p{socket_.native_handle(), POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) break;
            char buf[4096];
            std::error_code ec;
            size_t n = socket_.read_some(asio::buffer(buf), ec);
            if (ec || n == 0) closed = true;
            got.append(buf, n);
        }
        return got;
    }
    // One whole reply: its head and the Content-Length bytes after it.
    std::string reply(std::chrono::milliseconds limit = 5000ms) {
        return read(limit, [](const std::string& s) {
            size_t head = s.find("\r\n\r\n");
            if (head == std::string::npos) return false;
            size_t at = s.find("Content-Length: ");
            return at != std::string::npos && s.size() >= head + 4 + std::stoul(s.substr(at + 16));
        });
    }
    bool closed = false;

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_{io_};
};

std::string statusLine(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

} // namespace

TEST(DevserverHttp, RefusesConflictingLengthsAndAMissingHostAndHonoursClose) {
    Server server;
    struct Case {
        const char* what;
        std::string request;
        const char* status;
        bool closes;
    } cases[] = {
        {"two lengths", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
         "HTTP/1.1 400 Bad Request", true},
        {"a list of two lengths", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 4, 3\r\n\r\nabcd",
         "HTTP/1.1 400 Bad Request", true},
        {"the same length twice",
         "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\nContent-Length: 4\r\n\r\nabcd",
         "HTTP/1.1 200 OK", false},
        {"no Host", "GET /x HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
        {"two Hosts", "GET /x HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
        {"HTTP/1.0 needs no Host", "GET /x HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", true},
        {"close among the options", "GET /x HTTP/1.1\r\nHost: h\r\nConnection: keep-alive, close\r\n\r\n",
         "HTTP/1.1 200 OK", true},
        {"close in a second header",
         "GET /x HTTP/1.1\r\nHost: h\r\nConnection: Keep-Alive\r\nConnection: Close\r\n\r\n",
         "HTTP/1.1 200 OK", true},
        {"keep-alive", "GET /x HTTP/1.1\r\nHost: h\r\nConnection: Keep-Alive\r\n\r\n", "HTTP/1.1 200 OK",
         false},
        {"an unknown expectation",
         "POST /x HTTP/1.1\r\nHost: h\r\nExpect: magic\r\nContent-Length: 1\r\n\r\nx",
         "HTTP/1.1 417 Expectation Failed", true},
    };
    for (const Case& c : cases) {
        Raw raw(server.port());
        raw.send(c.request);
        const std::string reply = raw.reply();
        EXPECT_EQ(statusLine(reply), c.status) << c.what;
        // A connection kept open stays so for a while; a closed one is closed by then.
        raw.read(c.closes ? 5000ms : 200ms, [](const std::string&) { return false; });
        EXPECT_EQ(raw.closed, c.closes) << c.what;
    }
}

// A client that asks before sending its body hears "100 Continue" at once, or the refusal.
TEST(DevserverHttp, AnswersExpectContinueAtOnce) {
    Server server;
    Raw raw(server.port());
    raw.send("POST /x HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(raw.read(5000ms, [](const std::string& s) { return s.find("\r\n\r\n") != std::string::npos; }),
              "HTTP/1.1 100 Continue\r\n\r\n");
    raw.send("hello");
    const std::string reply = raw.reply();
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(reply.substr(reply.size() - 1), "5");

    Raw big(server.port());
    big.send("POST /x HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 99999999\r\n\r\n");
    EXPECT_EQ(statusLine(big.reply()), "HTTP/1.1 413 Payload Too Large");
    EXPECT_EQ(server.handled, 1);

    // curl asks before a large POST and, unanswered, waits before sending anyway: here it would
    // wait a minute, past the request's own limit.
    std::string body(2 << 20, 'x'), answer, heads;
    CURL* c = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/upload";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_EXPECT_100_TIMEOUT_MS, 60000L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 20000L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    auto collect = +[](char* p, size_t size, size_t n, void* out) {
        static_cast<std::string*>(out)->append(p, size * n);
        return size * n;
    };
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &heads);
    EXPECT_EQ(curl_easy_perform(c), CURLE_OK);
    curl_easy_cleanup(c);
    EXPECT_EQ(heads.find("HTTP/1.1 100 Continue\r\n"), 0u) << heads;
    EXPECT_EQ(answer, std::to_string(body.size()));
}

// A connection that owes the server something (its first request, the rest of a head or body, the
// next request of a kept connection) is closed once it has been silent for the idle time.
TEST(DevserverHttp, SilentConnectionsAreClosed) {
    Server server(100ms);
    Raw silent(server.port()), halfHead(server.port()), halfBody(server.port()), kept(server.port());
    halfHead.send("GET /x HTTP/1.1\r\nHo");
    halfBody.send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\nabc");
    kept.send("GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(statusLine(kept.reply()), "HTTP/1.1 200 OK");
    for (Raw* r : {&silent, &halfHead, &halfBody, &kept}) {
        const std::string got = r->read(5000ms, [](const std::string&) { return false; });
        EXPECT_TRUE(r->closed);
        EXPECT_EQ(got, "");
    }
    EXPECT_EQ(server.handled, 1);
}
