/*
 * Accepts loopback connections and takes one request at a time through each: read the head, parse
 * it, read the body, call the handler, write the reply, then start again at the head if the
 * connection is kept. Connection runs this as a chain of asynchronous steps whose completion
 * handlers own it through a shared_ptr, so it lives while a read, a write or a held responder is
 * pending. Impl knows its connections by raw pointer only, and a Connection takes itself out of
 * that set when destroyed. Bad requests leave the chain through fail(). The state has no locks and
 * belongs to the io thread.
 */
#include "devserver/Http.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>

namespace devserver {

namespace {

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// matter too: tolower() is undefined for a negative char.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The digit's value, or -1 for anything else, which percentDecode() takes as "not an escape".
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// An absent header and one with an empty value both give "", so callers cannot tell them apart.
std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) return v;
    return {};
}

// A header with an empty value still yields one empty entry, and "a,,b" yields three. parseHead()
// relies on this to refuse an empty Content-Length instead of taking it as absent.
std::vector<std::string> HttpRequest::headerList(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : headers) {
        if (!iequals(k, name)) continue;
        std::string_view rest(v);
        while (true) {
            size_t comma = rest.find(',');
            out.emplace_back(trim(rest.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return out;
}

// Decodes in one pass, so "%2541" becomes "%41" and not "A". A "%" without two hex digits after
// it, as in "%zz" or a final "%4", stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // The decoded byte skips the "+" test below, so "%2B" gives a real plus even in
                // form text.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays part of its field. For example
// "a=1&&b=x+y&c" gives (a, 1), (b, "x y") and (c, ""): empty parts are skipped, and a name without
// "=" gets an empty value. Repeated names are all kept.
std::vector<std::pair<std::string, std::string>> parseForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view part = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        std::string_view name = part.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
        fields.emplace_back(percentDecode(name, true), percentDecode(value, true));
    }
    return fields;
}

// The views point at string literals and never expire. A status without its own case still gets a
// phrase, and fail() uses the phrase as the reply's body too.
std::string_view reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    default:
        return "Status";
    }
}

class Connection;

// Shared so that the pending accept and the connections can hold weak pointers: they notice when
// the server is gone and do not keep it alive.
class HttpServer::Impl : public std::enable_shared_from_this<HttpServer::Impl> {
public:
    // These calls throw on failure, so a port that cannot be bound makes the construction of
    // HttpServer fail. reuse_address has to be set before bind() to have an effect on it.
    Impl(asio::io_context& io, uint16_t port, HttpHandler handler, std::chrono::milliseconds idleTimeout)
        : io_(io), acceptor_(io), handler_(std::move(handler)), idleTimeout_(idleTimeout) {
        asio::ip::tcp::endpoint ep(asio::ip::address_v4::loopback(), port);
        acceptor_.open(ep.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(ep);
        acceptor_.listen();
        // Read back from the socket, because with port 0 the system picks the number at bind().
        port_ = acceptor_.local_endpoint().port();
    }

    void accept();
    void stop();
    void forget(Connection* c) { connections_.erase(c); }

    asio::io_context& io_;
    asio::ip::tcp::acceptor acceptor_;
    HttpHandler handler_;
    std::chrono::milliseconds idleTimeout_;
    uint16_t port_ = 0;
    bool stopped_ = false;
    // Not owning. An entry is valid because ~Connection() erases it.
    std::set<Connection*> connections_;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::ip::tcp::socket socket, std::weak_ptr<HttpServer::Impl> server,
               std::chrono::milliseconds idleTimeout)
        : socket_(std::move(socket)), server_(std::move(server)), buffer_(HttpServer::kMaxHeaderBytes),
          timer_(socket_.get_executor()), idleTimeout_(idleTimeout) {}

    // While Impl itself is being destroyed the lock fails, and the set is left alone.
    ~Connection() {
        if (auto s = server_.lock()) s->forget(this);
    }

    // Separate from the constructor because readHead() calls shared_from_this(), which works only
    // once a shared_ptr owns the object.
    void start() { readHead(); }

    // Pending reads and writes end with an error, and their handlers then release the connection.
    // Errors are ignored, since shutdown fails when the peer has already gone; a second call does
    // no harm.
    void close() {
        std::error_code ec;
        timer_.cancel();
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        socket_.close(ec);
    }

private:
    // While the server waits for the client, the client has idleTimeout_ to send what it owes
    // (a whole request head, a whole body); then the connection is closed.
    void waitForClient() {
        // A weak pointer, so that a running timer does not by itself keep the connection alive.
        std::weak_ptr<Connection> weak = shared_from_this();
        timer_.expires_after(idleTimeout_);
        timer_.async_wait([weak, wait = ++wait_](std::error_code ec) {
            // A read that completed as the time ran out has moved wait_ on.
            if (auto self = weak.lock(); self && !ec && self->wait_ == wait) self->close();
        });
    }
    // cancel() cannot call back a wait that has expired and whose handler is already queued.
    // Raising wait_ disarms that handler: armed with 1, it finds 2 and does nothing.
    void clientAnswered() {
        ++wait_;
        timer_.cancel();
    }

    void readHead() {
        auto self = shared_from_this();
        waitForClient();
        // The read may take in bytes beyond the blank line; n counts only up to its end. If
        // buffer_ already holds a full head from an earlier read, it completes without touching
        // the socket.
        asio::async_read_until(socket_, buffer_, "\r\n\r\n", [self](std::error_code ec, size_t n) {
            self->clientAnswered();
            if (ec) {
                if (ec == asio::error::not_found) // header larger than the buffer may hold
                    self->fail(431);
                else
                    self->close();
                return;
            }
            self->parseHead(n);
        });
    }

    void parseHead(size_t headBytes) {
        // Copied out before consume(), which gives up the bytes. The views below point into this
        // copy.
        std::string head(asio::buffers_begin(buffer_.data()),
                         asio::buffers_begin(buffer_.data()) + static_cast<std::ptrdiff_t>(headBytes));
        buffer_.consume(headBytes);
        request_ = HttpRequest{};
        std::string_view rest(head);
        size_t eol = rest.find("\r\n");
        std::string_view line = rest.substr(0, eol);
        // The head ends with two line ends, so eol is always found here.
        rest.remove_prefix(eol + 2);
        // The first and last blanks divide the line, so a target may itself hold blanks. With a
        // single blank, as in "GET /", both searches find the same one and the request is refused.
        size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        if (sp1 == std::string_view::npos || sp2 == sp1) {
            fail(400);
            return;
        }
        request_.method = std::string(line.substr(0, sp1));
        request_.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        request_.version = std::string(line.substr(sp2 + 1));
        if (request_.version.rfind("HTTP/1.", 0) != 0 || request_.target.empty()) {
            fail(400);
            return;
        }
        // Cut at "?" before decoding, so that "%3F" in the path does not start a query:
        // "/a%20b?x=1" gives path "/a b" and query "x=1".
        size_t q = request_.target.find('?');
        request_.path = percentDecode(std::string_view(request_.target).substr(0, q), false);
        if (q != std::string::npos) request_.query = request_.target.substr(q + 1);
        while (!rest.empty()) {
            eol = rest.find("\r\n");
            line = rest.substr(0, eol);
            rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 2);
            if (line.empty()) break;
            // Only the first colon separates, so a Host value keeps the colon before its port.
            size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0) {
                fail(400);
                return;
            }
            request_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                          std::string(trim(line.substr(colon + 1))));
        }
        const bool http11 = request_.version == "HTTP/1.1";
        // Connection is a list of options: "close" anywhere in it closes after the reply.
        keepAlive_ = http11;
        for (const std::string& option : request_.headerList("Connection")) {
            if (iequals(option, "close")) {
                keepAlive_ = false;
                break;
            }
            if (iequals(option, "keep-alive")) keepAlive_ = true;
        }
        // HTTP/1.1 names its host exactly once.
        if (http11 && std::count_if(request_.headers.begin(), request_.headers.end(),
                                    [](const auto& h) { return iequals(h.first, "Host"); }) != 1) {
            fail(400);
            return;
        }
        if (!request_.header("Transfer-Encoding").empty()) {
            fail(501); // chunked uploads are not needed by any client of ours
            return;
        }
        // Content-Length sent more than once (or as a list) must say one length: two lengths
        // would let the server and a proxy before it disagree where the request ends.
        std::optional<size_t> length;
        for (const std::string& value : request_.headerList("Content-Length")) {
            size_t n = 0;
            // from_chars takes digits only, without sign or blanks, and reports overflow. It stops
            // at the first other character, so "12x" is caught by comparing p with the end. "5, 5"
            // passes as 5 and "5, 6" is refused.
            auto [p, err] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (value.empty() || err != std::errc() || p != value.data() + value.size() ||
                (length && *length != n)) {
                fail(400);
                return;
            }
            length = n;
        }
        // Checked before readBody() allocates the announced size. Without a Content-Length the
        // body counts as empty.
        if (length.value_or(0) > HttpServer::kMaxBodyBytes) {
            fail(413);
            return;
        }
        // A client that asks before sending its body hears at once that it may (or the refusal
        // above); curl would otherwise wait a second before sending a large POST anyway.
        const std::string expect = request_.header("Expect");
        if (http11 && !expect.empty()) {
            if (!iequals(expect, "100-continue")) {
                fail(417);
                return;
            }
            // When the whole body has already arrived there is nothing to invite, and the interim
            // reply is skipped.
            if (buffer_.size() < length.value_or(0)) {
                auto self = shared_from_this();
                asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                                  [self, n = length.value_or(0)](std::error_code ec, size_t) {
                                      if (ec) {
                                          self->close();
                                          return;
                                      }
                                      self->readBody(n);
                                  });
                return;
            }
        }
        readBody(length.value_or(0));
    }

    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

    // Some or all of the body may have come in with the head. With length 10 and 4 bytes buffered,
    // those 4 are moved over and 6 more are read in behind them. Bytes beyond length belong to the
    // next request and stay in buffer_.
    void readBody(size_t length) {
        size_t have = buffer_.size();
        if (have >= length) {
            request_.body.assign(asio::buffers_begin(buffer_.data()),
                                 asio::buffers_begin(buffer_.data()) + static_cast<std::ptrdiff_t>(length));
            buffer_.consume(length);
            dispatch();
            return;
        }
        request_.body.assign(asio::buffers_begin(buffer_.data()), asio::buffers_end(buffer_.data()));
        buffer_.consume(have);
        // Sized before data() is taken: the read writes straight into the string, which must not
        // reallocate until it completes.
        request_.body.resize(length);
        auto self = shared_from_this();
        waitForClient();
        asio::async_read(socket_, asio::buffer(request_.body.data() + have, length - have),
                         [self](std::error_code ec, size_t) {
                             self->clientAnswered();
                             if (ec) {
                                 self->close();
                                 return;
                             }
                             self->dispatch();
                         });
    }

    void dispatch() {
        auto server = server_.lock();
        if (!server || server->stopped_) {
            close();
            return;
        }
        auto self = shared_from_this();
        // Shared, because copies of a std::function copy the lambda: a flag held by value would
        // let two copies of the responder both answer.
        auto answered = std::make_shared<bool>(false);
        HttpResponder respond = [self, answered](HttpResponse response) {
            if (*answered) return;
            *answered = true;
            // Posted, so that write() does not run inside the handler's own call. The responder
            // holds self, which keeps the connection, and the request_ the handler was given,
            // alive while an answer is outstanding. No idle timer runs in that time.
            asio::post(self->socket_.get_executor(),
                       [self, r = std::move(response)]() mutable { self->write(std::move(r)); });
        };
        server->handler_(request_, std::move(respond));
    }

    void write(HttpResponse r) {
        if (r.drop || !socket_.is_open()) {
            close();
            return;
        }
        if (r.cutShort) keepAlive_ = false;
        // For a 10-byte body cut short, 10 is announced and 5 bytes go out. An empty one announces
        // 1 and sends none, so the client still sees a missing part.
        const size_t announced = r.cutShort ? std::max<size_t>(r.body.size(), 1) : r.body.size();
        // Built in a member because asio::buffer() only refers to the text, which must last until
        // the write completes.
        out_ = "HTTP/1.1 " + std::to_string(r.status) + " " + std::string(reasonPhrase(r.status)) + "\r\n";
        out_ += "Content-Type: " + r.contentType + "\r\n";
        out_ += "Content-Length: " + std::to_string(announced) + "\r\n";
        out_ += keepAlive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        // HEAD gets the length the body would have, but no body.
        if (request_.method != "HEAD") out_.append(r.body, 0, r.cutShort ? r.body.size() / 2 : r.body.size());
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(out_), [self](std::error_code ec, size_t) {
            if (ec || !self->keepAlive_) {
                self->close();
                return;
            }
            self->readHead();
        });
    }

    // Closes after the reply because the refused request's body may still be unread, and its bytes
    // would be taken for the next head.
    void fail(int status) {
        keepAlive_ = false;
        HttpResponse r;
        r.status = status;
        r.contentType = "text/plain";
        r.body = std::string(reasonPhrase(status)) + "\n";
        write(std::move(r));
    }

    asio::ip::tcp::socket socket_;
    std::weak_ptr<HttpServer::Impl> server_;
    // Bytes received but not yet used, kept from one request to the next. Its size limit is what
    // ends an overlong head with not_found.
    asio::streambuf buffer_;
    HttpRequest request_;
    bool keepAlive_ = false;
    std::string out_;
    // Declared after socket_, whose executor the constructor uses to build it; members are
    // initialised in declaration order.
    asio::steady_timer timer_;
    std::chrono::milliseconds idleTimeout_;
    unsigned wait_ = 0; // counts the waits for the client and their ends
};

// One accept is pending at a time, and its handler starts the next, also after a failed accept.
// Closing the acceptor ends the pending one with an error, and the stopped_ test then breaks the
// cycle.
void HttpServer::Impl::accept() {
    std::weak_ptr<Impl> weak = shared_from_this();
    acceptor_.async_accept([weak](std::error_code ec, asio::ip::tcp::socket socket) {
        auto self = weak.lock();
        if (!self || self->stopped_) return;
        if (!ec) {
            auto c = std::make_shared<Connection>(std::move(socket), weak, self->idleTimeout_);
            self->connections_.insert(c.get());
            // The read started here takes shared ownership; without it the connection would die
            // with c at the end of this block.
            c->start();
        }
        self->accept();
    });
}

// May run twice, once by hand and again from the destructor. stopped_ also makes dispatch() close
// connections whose request was just completed.
void HttpServer::Impl::stop() {
    if (stopped_) return;
    stopped_ = true;
    std::error_code ec;
    acceptor_.close(ec);
    // Walks a copy, so that a forget() cannot upset the iteration.
    auto open = connections_;
    for (Connection* c : open)
        c->close();
}

HttpServer::HttpServer(asio::io_context& io, uint16_t port, HttpHandler handler,
                       std::chrono::milliseconds idleTimeout)
    : impl_(std::make_shared<Impl>(io, port, std::move(handler), idleTimeout)) {
    // Called here and not in Impl's constructor, since accept() needs the shared_ptr that
    // make_shared has only now set up.
    impl_->accept();
}

HttpServer::~HttpServer() {
    impl_->stop();
}

uint16_t HttpServer::port() const {
    return impl_->port_;
}

void HttpServer::stop() {
    impl_->stop();
}

} // namespace devserver
