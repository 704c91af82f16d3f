#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the network tests: one thread per connection,
// one request per connection, the reply written by the test's handler.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testnet {

struct TestRequest {
    std::string method, target, body;
    std::map<std::string, std::string> headers; // names in lower case
};

// A self-signed certificate for 127.0.0.1, made fresh; pem() is also written to caFile()
// so that a client can be told to trust it.
class TlsIdentity {
public:
    TlsIdentity();
    ~TlsIdentity();
    const std::string& caFile() const { return caFile_; }
    void* context() const { return ctx_; } // SSL_CTX*

private:
    void* ctx_ = nullptr;
    std::string caFile_;
};

class TestConn {
public:
    TestConn(int fd, void* ssl, const std::atomic<bool>& stop) : fd_(fd), ssl_(ssl), stop_(stop) {}
    bool send(std::string_view bytes);
    // Waits until the client hangs up or the server stops (a silent server).
    void waitForHangUp();
    bool stopping() const { return stop_; }

private:
    int fd_;
    void* ssl_;
    const std::atomic<bool>& stop_;
};

// A whole reply with Content-Length and "Connection: close".
std::string httpReply(int status, std::string_view body, std::string_view contentType = "text/plain");
// Only the head, for handlers that send the body themselves.
std::string httpHead(int status, std::size_t contentLength, std::string_view contentType = "text/plain");

class TestHttpServer {
public:
    using Handler = std::function<void(const TestRequest&, TestConn&)>;
    // With a TLS identity the server speaks https.
    explicit TestHttpServer(Handler handler, const TlsIdentity* tls = nullptr);
    ~TestHttpServer();

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    std::vector<TestRequest> requests();
    int served() const { return served_; } // handlers that have returned
    void stop();

private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    const TlsIdentity* tls_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread acceptThread_;
    std::mutex mu_;
    std::vector<std::thread> workers_;
    std::vector<TestRequest> requests_;
};

} // namespace testnet
