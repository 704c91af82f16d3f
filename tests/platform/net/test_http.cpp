#include "PumpNetwork.h"
#include "TestHttpServer.h"
#include "platform/app/FrameHooks.h"
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace platform;
using namespace testnet;

namespace {

// Collects what one request reports. The callbacks hold a pointer to this object, so it must not
// move and must outlive the request; declared before the handle, it is destroyed after it.
struct Outcome {
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    std::vector<std::string> chunks;
    // Counts final callbacks, not chunks. A value of 1 shows that a request was reported exactly
    // once, which done() alone cannot tell.
    int calls = 0;
    bool done() const { return response || error; }
    HttpCallbacks callbacks() {
        // The chunk is copied into a string, because a string_view does not own the bytes it
        // shows.
        return {[this](std::string_view c) { chunks.emplace_back(c); },
                [this](const HttpResponse& r) {
                    response = r;
                    ++calls;
                },
                [this](const HttpError& e) {
                    error = e;
                    ++calls;
                }};
    }
};

// A one-shot gate between the test thread and a server handler.
struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool open = false;
    void release() {
        // The flag changes under the lock, so a waiter cannot miss the signal between testing the
        // flag and going to sleep.
        std::lock_guard<std::mutex> l(mu);
        open = true;
        cv.notify_all();
    }
    bool waitFor(int ms) {
        std::unique_lock<std::mutex> l(mu);
        // Returns at once if the gate is open already, ignores spurious wake-ups, and returns
        // false when the time runs out first. The gate never closes again, so one release lets any
        // number of waiters through.
        return cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return open; });
    }
};

} // namespace

TEST(HttpForm, PercentEncodesUtf8AndKeepsFieldOrder) {
    // A space becomes %20 and not a plus sign, and a real plus becomes %2B, so the two cannot be
    // confused. Other text is encoded byte by byte from its UTF-8 form: é is C3 A9, hence %C3%A9.
    // Field b stays ahead of a, so nothing is sorted.
    EXPECT_EQ(httpFormEncode({{"b", "2"}, {"a", "x y&z=+"}, {"é", "राज"}}),
              "b=2&a=x%20y%26z%3D%2B&%C3%A9=%E0%A4%B0%E0%A4%BE%E0%A4%9C");
    // Letters, digits and the four marks - . _ ~ are the unreserved characters of a URL and pass
    // through as they are.
    EXPECT_EQ(httpPercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(httpPercentEncode("{\"k\":\"/\"}\n"), "%7B%22k%22%3A%22%2F%22%7D%0A");
    EXPECT_EQ(httpFormEncode({}), "");
}

TEST(HttpClient, FormPostArrivesInOrderWithNonAsciiValues) {
    TestHttpServer server(
        [](const TestRequest& r, TestConn& c) { c.send(httpReply(200, "reply:" + r.body)); });
    // The nickname mixes ASCII, three-byte Devanagari and a four-byte emoji, so each UTF-8 length
    // but two is covered; the emoji has to arrive as %F0%9F%98%80.
    HttpForm form{{"methodName", "getUpdate"},
                  {"datas", "{\"nickName\":\"Ravi राज 😀\"}"},
                  {"sign", "0123ABCD"},
                  {"cache", "1700000000000"}};
    Outcome out;
    // The handle has to be kept, even where nothing reads it, because destroying it cancels the
    // request.
    auto h = HttpClient::post(server.url("/vantaro/TeenpattiClientServlet"), form, out.callbacks());
    EXPECT_EQ(out.calls, 0) << "never called inside post()";
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    // The message may read error because pumpUntil() has just confirmed done(): without a response
    // there must be an error.
    ASSERT_TRUE(out.response) << out.error->message;
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].target, "/vantaro/TeenpattiClientServlet");
    EXPECT_EQ(reqs[0].headers["content-type"], "application/x-www-form-urlencoded");
    const std::string expected =
        "methodName=getUpdate&datas=%7B%22nickName%22%3A%22Ravi%20"
        "%E0%A4%B0%E0%A4%BE%E0%A4%9C%20%F0%9F%98%80%22%7D&sign=0123ABCD&cache=1700000000000";
    EXPECT_EQ(reqs[0].body, expected);
    EXPECT_EQ(out.response->status, 200);
    EXPECT_EQ(out.response->body, "reply:" + expected);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(h.active());
}

TEST(HttpClient, ErrorStatusIsHandedOverWithItsBody) {
    TestHttpServer server([](const TestRequest& r, TestConn& c) {
        // A status of 500 is still a complete exchange, so it comes as a response. Errors are kept
        // for requests that got no usable reply.
        c.send(httpReply(500, "<html>Internal Server Error</html>", "text/html"));
    });
    Outcome out;
    auto h = HttpClient::get(server.url("/x"), out.callbacks());
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    ASSERT_TRUE(out.response);
    EXPECT_FALSE(out.error);
    EXPECT_EQ(out.response->status, 500);
    EXPECT_EQ(out.response->body, "<html>Internal Server Error</html>");
    EXPECT_EQ(server.requests().at(0).method, "GET");
}

TEST(HttpClient, SilentServerTimesOut) {
    // The handler accepts the request and sends nothing. It returns once the client has given up
    // and closed, or the server stops.
    TestHttpServer server([](const TestRequest&, TestConn& c) { c.waitForHangUp(); });
    Outcome out;
    HttpOptions opt;
    opt.timeoutMs = 300;
    auto h = HttpClient::get(server.url("/silent"), out.callbacks(), opt);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind, HttpErrorKind::Timeout);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(HttpClient::inFlight(), 0u);
}

TEST(HttpClient, SilenceAfterPartOfTheBodyTimesOutToo) {
    TestHttpServer server([](const TestRequest&, TestConn& c) {
        // The head promises 1000 bytes and only 11 follow, so the client cannot take the reply for
        // complete and has to notice the silence.
        c.send(httpHead(200, 1000) + "only a part");
        c.waitForHangUp();
    });
    Outcome out;
    HttpOptions opt;
    opt.timeoutMs = 300;
    auto h = HttpClient::get(server.url("/stall"), out.callbacks(), opt);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind, HttpErrorKind::Timeout);
    // Chunks are handed over as they arrive, so a request that fails later has delivered some
    // already. A caller must not take a chunk as a sign of success.
    ASSERT_FALSE(out.chunks.empty());
    EXPECT_EQ(out.chunks[0], "only a part");
}

TEST(HttpClient, LargeBodyArrivesInChunksLongerThanTheSilenceTimeOut) {
    // 2 MiB in 40 pieces, 40 ms apart: about 1.6 s in all, never 800 ms of silence.
    std::string body;
    // The letters advance by 7 within the alphabet (a, h, o, v, c), so neighbouring pieces start
    // differently and a lost or swapped one shows up in the comparison.
    for (int i = 0; i < (2 << 20); ++i)
        body.push_back(static_cast<char>('a' + (i * 7) % 26));
    TestHttpServer server([&](const TestRequest&, TestConn& c) {
        c.send(httpHead(200, body.size(), "application/zip"));
        // The division rounds down: 2097152 / 40 is 52428, so forty full pieces leave 32 bytes for
        // a last short one, which substr() cuts to size.
        const std::size_t piece = body.size() / 40;
        // Checking stopping() lets the server shut down in the middle of the body instead of
        // sleeping through the remaining pieces.
        for (std::size_t off = 0; off < body.size() && !c.stopping(); off += piece) {
            c.send(std::string_view(body).substr(off, piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(40)); // a slow link
        }
    });
    Outcome out;
    HttpOptions opt;
    opt.timeoutMs = 800;
    auto start = std::chrono::steady_clock::now();
    auto h = HttpClient::post(server.url("/Dravik_main.zip"), {{"cache", "1"}}, out.callbacks(), opt);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }, 60000));
    ASSERT_TRUE(out.response) << out.error->message;
    // The transfer took longer than timeoutMs and still succeeded, so the limit applies to silence
    // and not to the total time.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
    EXPECT_GT(out.chunks.size(), 1u);
    std::string joined;
    for (auto& c : out.chunks)
        joined += c;
    EXPECT_EQ(joined, body);
    // Reading the chunks does not use up the body: the response holds all of it as well.
    EXPECT_EQ(out.response->body, body);
}

TEST(HttpClient, CancelledOrDroppedRequestNeverCallsBack) {
    // Declared before the server so that it is destroyed after it, since the handlers wait on it.
    Gate gate;
    TestHttpServer server([&](const TestRequest&, TestConn& c) {
        gate.waitFor(10000);
        c.send(httpReply(200, "too late"));
    });
    Outcome a, b;
    auto ha = HttpClient::get(server.url("/a"), a.callbacks());
    // The optional lets the test destroy this handle early, to compare that with an explicit
    // cancel().
    std::optional<HttpHandle> hb = HttpClient::get(server.url("/b"), b.callbacks());
    // Both requests must have reached the server before they are cancelled; otherwise the test
    // could pass without a reply ever being on its way.
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 2; }));
    ha.cancel();
    hb.reset(); // destroying the handle cancels as well
    EXPECT_EQ(HttpClient::inFlight(), 0u);
    gate.release();
    // served() counts handlers that have returned, so both have tried to send by now. The turns
    // that follow give a stray reply the chance to surface.
    ASSERT_TRUE(pumpUntil([&] { return server.served() == 2; }));
    for (int i = 0; i < 20; ++i)
        FrameHooks::run(FramePhase::Network);
    EXPECT_EQ(a.calls + b.calls, 0);
    EXPECT_TRUE(a.chunks.empty() && b.chunks.empty());
}

TEST(HttpClient, TwoRequestsInFlightEachGetTheirOwnBody) {
    Gate bServed;
    TestHttpServer server([&](const TestRequest& r, TestConn& c) {
        // Holding back /a reverses the order of the replies against that of the requests, so a
        // client that matched them by order would swap the bodies. It works because each
        // connection has its own thread.
        if (r.target == "/a") bServed.waitFor(10000); // answer /a only after /b
        c.send(httpReply(200, "body of " + r.target));
        if (r.target == "/b") bServed.release();
    });
    Outcome a, b;
    auto ha = HttpClient::get(server.url("/a"), a.callbacks());
    auto hb = HttpClient::get(server.url("/b"), b.callbacks());
    EXPECT_EQ(HttpClient::inFlight(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return a.done() && b.done(); }));
    ASSERT_TRUE(a.response && b.response);
    EXPECT_EQ(a.response->body, "body of /a");
    EXPECT_EQ(b.response->body, "body of /b");
}

TEST(HttpClient, TransportFailuresAreErrorsOnALaterFrame) {
    // A port nobody listens on: bind, read the port, close.
    int port;
    {
        // The server exists only to obtain a free port number. It is gone at the end of this
        // block, so a connection to that port is refused.
        TestHttpServer gone([](const TestRequest&, TestConn&) {});
        port = gone.port();
    }
    Outcome refused, scheme, large;
    auto h1 = HttpClient::get("http://127.0.0.1:" + std::to_string(port) + "/", refused.callbacks());
    auto h2 = HttpClient::get("file:///etc/passwd", scheme.callbacks());
    TestHttpServer server(
        [](const TestRequest&, TestConn& c) { c.send(httpReply(200, std::string(5000, 'x'))); });
    HttpOptions small;
    // The reply has 5000 bytes, five times what this request allows.
    small.maxBodyBytes = 1000;
    auto h3 = HttpClient::get(server.url("/big"), large.callbacks(), small);
    // Even the bad scheme, which can be seen without any network, is not reported from inside
    // get(). Callers can rely on having their handle before a callback runs.
    EXPECT_EQ(refused.calls + scheme.calls + large.calls, 0);
    ASSERT_TRUE(pumpUntil([&] { return refused.done() && scheme.done() && large.done(); }));
    ASSERT_TRUE(refused.error && scheme.error && large.error);
    EXPECT_EQ(refused.error->kind, HttpErrorKind::Connect);
    EXPECT_EQ(scheme.error->kind, HttpErrorKind::BadUrl);
    EXPECT_EQ(large.error->kind, HttpErrorKind::TooLarge);
}

TEST(HttpClient, CallbackMayStartAndCancelRequests) {
    TestHttpServer server([](const TestRequest& r, TestConn& c) { c.send(httpReply(200, r.target)); });
    Outcome second;
    // Both handles live outside the callback that uses them: a handle local to it would cancel the
    // second request on return.
    HttpHandle next, first;
    bool firstDone = false;
    // The chunk and error callbacks may be left null; the body then arrives with the response
    // alone.
    first = HttpClient::get(server.url("/1"), {nullptr,
                                               [&](const HttpResponse&) {
                                                   firstDone = true;
                                                   first.cancel(); // already finished: harmless
                                                   // Starts a request while the client is still
                                                   // delivering the first one's result, so the client's
                                                   // own bookkeeping has to allow for new entries at
                                                   // that point.
                                                   next =
                                                       HttpClient::get(server.url("/2"), second.callbacks());
                                               },
                                               nullptr});
    // Waiting for the second request is enough, as it starts only in the first one's callback.
    ASSERT_TRUE(pumpUntil([&] { return second.done(); }));
    EXPECT_TRUE(firstDone);
    ASSERT_TRUE(second.response);
    EXPECT_EQ(second.response->body, "/2");
}

TEST(HttpClient, HttpsVerifiesThePeer) {
    // The server keeps a pointer to this identity, so it is declared first and destroyed last.
    TlsIdentity identity;
    TestHttpServer server(
        [](const TestRequest& r, TestConn& c) { c.send(httpReply(200, "secure " + r.body)); }, &identity);
    std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/servlet";

    // Our certificate is in no system store: refused.
    Outcome untrusted;
    auto h1 = HttpClient::post(url, {{"a", "1"}}, untrusted.callbacks());
    ASSERT_TRUE(pumpUntil([&] { return untrusted.done(); }));
    ASSERT_TRUE(untrusted.error);
    EXPECT_EQ(untrusted.error->kind, HttpErrorKind::Tls) << untrusted.error->message;

    // Trusted explicitly: the same request goes through.
    Outcome trusted;
    HttpOptions opt;
    // The trust is given for this request alone through its options; the one above used the
    // defaults and was refused by the same server.
    opt.caFile = identity.caFile();
    auto h2 = HttpClient::post(url, {{"a", "1"}}, trusted.callbacks(), opt);
    ASSERT_TRUE(pumpUntil([&] { return trusted.done(); }));
    ASSERT_TRUE(trusted.response) << trusted.error->message;
    EXPECT_EQ(trusted.response->body, "secure a=1");
}

TEST(HttpClient, AStandInAnswersLikeTheNetworkOnALaterPoll) {
    std::vector<std::string> asked;
    HttpClient::setStandIn([&](const std::string& method, const std::string& url,
                               const std::string& body) -> std::optional<HttpResponse> {
        asked.push_back(method + " " + url + " " + body);
        // An empty result plays a network that cannot be reached, and the client reports it as a
        // Connect error.
        if (url.ends_with("/none")) return std::nullopt;
        // For example /missing gives 404 with 5 bytes and /big gives 200 with 50, which is over
        // the limit of 10 set below.
        return HttpResponse{url.ends_with("/missing") ? 404 : 200,
                            std::string(url.ends_with("/big") ? 50 : 5, 'x')};
    });
    Outcome ok, missing, none, large, cancelled;
    HttpOptions small;
    small.maxBodyBytes = 10;
    auto h1 = HttpClient::post("http://fuzz.invalid/servlet", {{"a", "1 2"}}, ok.callbacks());
    auto h2 = HttpClient::get("http://fuzz.invalid/missing", missing.callbacks());
    auto h3 = HttpClient::get("http://fuzz.invalid/none", none.callbacks());
    auto h4 = HttpClient::get("http://fuzz.invalid/big", large.callbacks(), small);
    auto h5 = HttpClient::get("http://fuzz.invalid/gone", cancelled.callbacks());
    h5.cancel();
    Outcome scheme;
    auto h6 = HttpClient::get("file:///etc/passwd", scheme.callbacks()); // never handed over
    EXPECT_EQ(asked,
              (std::vector<std::string>{"POST http://fuzz.invalid/servlet a=1%202",
                                        "GET http://fuzz.invalid/missing ", "GET http://fuzz.invalid/none ",
                                        "GET http://fuzz.invalid/big ", "GET http://fuzz.invalid/gone "}));
    // Nothing inside the call; everything on the next poll, the body as a chunk first.
    EXPECT_EQ(ok.calls + missing.calls + none.calls + large.calls, 0);
    HttpClient::poll();
    HttpClient::setStandIn({});
    ASSERT_TRUE(ok.response && missing.response && none.error && large.error);
    EXPECT_EQ(ok.response->status, 200);
    EXPECT_EQ(ok.response->body, "xxxxx");
    EXPECT_EQ(ok.chunks, (std::vector<std::string>{"xxxxx"}));
    EXPECT_EQ(missing.response->status, 404);
    EXPECT_EQ(none.error->kind, HttpErrorKind::Connect);
    EXPECT_EQ(large.error->kind, HttpErrorKind::TooLarge);
    EXPECT_EQ(cancelled.calls, 0);
    ASSERT_TRUE(scheme.error);
    EXPECT_EQ(scheme.error->kind, HttpErrorKind::BadUrl);
    EXPECT_EQ(HttpClient::inFlight(), 0u);
}

// Redirects are followed to http and https only, five at most. A redirect to ftp: or file: ends the
// request without touching either: no connection reaches the "ftp" listener, no byte of the file
// is read.
TEST(HttpClient, RedirectsStayOnHttpAndStopAfterFive) {
    namespace fs = std::filesystem;
    const fs::path secret = fs::temp_directory_path() / ("dravik-redirect-" + std::to_string(::getpid()));
    { std::ofstream(secret) << "not for the network"; }
    // Non-blocking, so that the accept() at the end returns at once when nobody has connected.
    int ftp = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port was left at 0, so the system picks a free one, and getsockname() reads it back for
    // the URL.
    ASSERT_EQ(::bind(ftp, reinterpret_cast<sockaddr*>(&addr), len), 0);
    // Once listening, the system completes connections and queues them by itself. An attempt made
    // during the test would still be found at the end.
    ASSERT_EQ(::listen(ftp, 4), 0);
    ::getsockname(ftp, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string ftpUrl = "ftp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

    TestHttpServer server([&](const TestRequest& r, TestConn& c) {
        auto redirect = [&](const std::string& to) {
            c.send("HTTP/1.1 302 Found\r\nLocation: " + to +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        };
        // Each path stands for one kind of redirect. The loop counts upwards, /loop/0 to /loop/1
        // and so on, and would never end by itself, so only the client's limit can stop it.
        if (r.target == "/ftp")
            redirect(ftpUrl);
        else if (r.target == "/file")
            redirect("file://" + secret.string());
        else if (r.target.rfind("/loop/", 0) == 0)
            redirect("/loop/" + std::to_string(std::stoi(r.target.substr(6)) + 1));
        else if (r.target == "/hop")
            redirect("/landed");
        else
            c.send(httpReply(200, "at " + r.target));
    });
    struct Case {
        const char* path;
        std::optional<HttpErrorKind> error; // none: answered
        const char* body;
    } cases[] = {
        {"/ftp", HttpErrorKind::BadUrl, ""},
        {"/file", HttpErrorKind::BadUrl, ""},
        {"/loop/0", HttpErrorKind::Transport, ""},
        {"/hop", std::nullopt, "at /landed"},
    };
    // Sized once and never grown, because each request's callbacks point at its element and a
    // reallocation would move them.
    std::vector<Outcome> outcomes(std::size(cases));
    std::vector<HttpHandle> handles;
    for (size_t i = 0; i < std::size(cases); ++i)
        handles.push_back(HttpClient::get(server.url(cases[i].path), outcomes[i].callbacks()));
    ASSERT_TRUE(pumpUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.done(); }); }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Outcome& o = outcomes[i];
        if (cases[i].error) {
            // The text after << is evaluated only on failure. The response exists then, since
            // every outcome is done and this one has no error.
            ASSERT_TRUE(o.error) << cases[i].path << " answered " << o.response->status;
            EXPECT_EQ(o.error->kind, *cases[i].error) << cases[i].path << ": " << o.error->message;
        } else {
            ASSERT_TRUE(o.response) << cases[i].path << ": " << o.error->message;
            EXPECT_EQ(o.response->body, cases[i].body);
        }
        // Chunks are searched too, because bytes of the file could have been passed on before the
        // request failed.
        for (auto& chunk : o.chunks)
            EXPECT_EQ(chunk.find("not for the network"), std::string::npos);
    }
    int loops = 0;
    for (auto& r : server.requests())
        loops += r.target.rfind("/loop/", 0) == 0;
    // The server sees /loop/0 to /loop/5, which is six requests. The redirect sent for /loop/5
    // would be the sixth and is not followed.
    EXPECT_EQ(loops, 6) << "the first request and five redirects";
    EXPECT_LT(::accept(ftp, nullptr, nullptr), 0) << "nothing connected to the ftp listener";
    ::close(ftp);
    fs::remove(secret);
}

// A request whose options libcurl does not all take is not sent: it fails with the option's name.
TEST(HttpClient, AnOptionLibcurlRefusesFailsTheRequestWithItsName) {
    // Raised on the server's threads and read on the test thread, hence atomic.
    std::atomic<int> served{0};
    TestHttpServer server([&](const TestRequest&, TestConn& c) {
        ++served;
        c.send(httpReply(200, "sent"));
    });
    // This option limits the protocols a redirect may lead to, so a request sent without it would
    // go out unrestricted.
    HttpClient::refuseOptionForTests(CURLOPT_REDIR_PROTOCOLS_STR);
    Outcome refused;
    auto h1 = HttpClient::get(server.url("/a"), refused.callbacks());
    // Switched off before the second request starts. The first still fails, so options are set
    // when a request is made and not when it is pumped.
    HttpClient::refuseOptionForTests(0);
    Outcome fine;
    auto h2 = HttpClient::get(server.url("/b"), fine.callbacks());
    EXPECT_EQ(refused.calls, 0) << "reported on a later frame";
    ASSERT_TRUE(pumpUntil([&] { return refused.done() && fine.done(); }));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->kind, HttpErrorKind::Transport);
    EXPECT_NE(refused.error->message.find("libcurl refused CURLOPT_REDIR_PROTOCOLS_STR"), std::string::npos)
        << refused.error->message;
    ASSERT_TRUE(fine.response);
    // One request arrived, the one for /b; the refused one never reached the server.
    EXPECT_EQ(served, 1);
}
