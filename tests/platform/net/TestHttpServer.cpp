/*
 * A small HTTP/1.1 server on the loopback address that answers through a handler supplied by the
 * test, with or without TLS. One thread accepts connections and gives each its own worker, which
 * reads a single request, records it, calls the handler with a TestConn to write to, and closes.
 * The waits for sockets poll in 20 ms slices so that the loops soon notice the stop flag. The
 * mutex guards the worker list and the recorded requests, which the test reads from its own
 * thread.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace testnet {

TlsIdentity::TlsIdentity() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute in the past keeps the certificate from being "not yet valid" at first use;
    // it lasts an hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same and the certificate is signed with its own key, so the one
    // file written below can serve a client as its CA file.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // Clients match an IP address against the subject alternative name, and CA:TRUE lets the
    // certificate act as its own root.
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers all the fields and extensions, so it has to come after them.
    X509_sign(cert, key, EVP_sha256());

    auto* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    ctx_ = ctx;
    // The process id and this object's address keep the file names of identities alive at the same
    // time apart.
    caFile_ = (std::filesystem::temp_directory_path() /
               ("dravik-test-ca-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".pem"))
                  .string();
    if (FILE* f = std::fopen(caFile_.c_str(), "w")) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    // The SSL context holds its own references to the certificate and key, so the local ones are
    // released here.
    X509_free(cert);
    EVP_PKEY_free(key);
}

TlsIdentity::~TlsIdentity() {
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
    std::remove(caFile_.c_str());
}

bool TestConn::send(std::string_view bytes) {
    // One write may take only part of the bytes, so the loop drops what was sent and goes on. On
    // false, some of the data may already have gone out.
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed plain socket return an error instead of raising
        // SIGPIPE, which would end the test process.
        ssize_t n = ssl_ ? SSL_write(static_cast<SSL*>(ssl_), bytes.data(), static_cast<int>(bytes.size()))
                         : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads and discards whatever the client still sends, and returns once a read reports the end or
// an error, or the server is stopping.
void TestConn::waitForHangUp() {
    char buf[256];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            int n = ssl_ ? SSL_read(static_cast<SSL*>(ssl_), buf, sizeof buf)
                         : static_cast<int>(::recv(fd_, buf, sizeof buf, 0));
            if (n <= 0) return;
        }
    }
}

// The length is a separate argument, so a handler can announce a size and send the body in pieces
// or cut it short.
std::string httpHead(int status, std::size_t contentLength, std::string_view contentType) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + std::string(contentType) +
           "\r\nContent-Length: " + std::to_string(contentLength) + "\r\nConnection: close\r\n\r\n";
}

std::string httpReply(int status, std::string_view body, std::string_view contentType) {
    return httpHead(status, body.size(), contentType) + std::string(body);
}

TestHttpServer::TestHttpServer(Handler handler, const TlsIdentity* tls)
    : handler_(std::move(handler)), tls_(tls) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
    a.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("test server: bind/listen failed");
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    stop();
}

void TestHttpServer::stop() {
    // Only the first call does the work, so the destructor may follow an explicit stop().
    if (stop_.exchange(true)) return;
    // The accept thread is joined first, so no worker can be added once the list has been swapped
    // out. The workers are then joined without the lock, because a worker needs it to record its
    // request.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> w;
    {
        std::lock_guard<std::mutex> l(mu_);
        w.swap(workers_);
    }
    for (auto& t : w)
        t.join();
    ::close(listenFd_);
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<TestRequest> TestHttpServer::requests() {
    std::lock_guard<std::mutex> l(mu_);
    return requests_;
}

void TestHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> l(mu_);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestHttpServer::serve(int fd) {
    SSL* ssl = nullptr;
    auto finish = [&] {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    };
    if (tls_) {
        ssl = SSL_new(static_cast<SSL_CTX*>(tls_->context()));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) { // e.g. the client refused our certificate
            ERR_clear_error();
            finish();
            // A failed handshake still counts as served, though no request is recorded for it.
            ++served_;
            return;
        }
    }
    std::string in;
    char buf[4096];
    std::size_t headEnd = std::string::npos;
    auto readMore = [&]() {
        while (!stop_) {
            // OpenSSL may already hold decrypted bytes that poll() cannot see on the socket, so
            // polling is skipped while some are pending.
            if (!ssl || SSL_pending(ssl) == 0) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
            }
            ssize_t n = ssl ? SSL_read(ssl, buf, sizeof buf) : ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            in.append(buf, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    };
    while ((headEnd = in.find("\r\n\r\n")) == std::string::npos)
        if (!readMore()) {
            finish();
            return;
        }
    TestRequest req;
    std::string head = in.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    // For "GET /a?b=1 HTTP/1.1" the blanks are at 3 and 10, so the target is the 6 characters from
    // 4.
    auto sp1 = first.find(' '), sp2 = first.rfind(' ');
    req.method = first.substr(0, sp1);
    req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t e = head.find("\r\n", pos);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(pos, e - pos);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // Names are stored in lower case, so lookups must use that form. A repeated header
            // keeps its last value.
            for (auto& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(0, 1);
            req.headers[name] = value;
        }
        pos = e + 2;
    }
    // Without a Content-Length the body is taken as empty. Part of the body may have arrived with
    // the head, so only the rest is read; if the client stops early, what came is kept.
    std::size_t want = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end()) want = std::stoul(it->second);
    while (in.size() - (headEnd + 4) < want)
        if (!readMore()) break;
    req.body = in.substr(headEnd + 4, want);
    {
        // Recorded before the handler runs, so a test can see the request while the reply is still
        // under way.
        std::lock_guard<std::mutex> l(mu_);
        requests_.push_back(req);
    }
    TestConn conn(fd, ssl, stop_);
    handler_(req, conn);
    // The connection is closed before the count goes up, so a test that sees the new count knows
    // this connection is finished.
    finish();
    ++served_;
}

} // namespace testnet
