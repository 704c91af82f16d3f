/*
 * Runs HttpDataBase against a local TestHttpServer and checks what it sends, which replies reach
 * the callback and what it asks the screen to show. A test gives the server a handler, points the
 * base at it with serve(), fills the service's callback and calls startLoad, which returns before
 * the reply is in. pumpIdle then drives the HTTP client until that service has no request under
 * way, and the expectations follow. The feedback recorder, time-out, signing key and server
 * address are shared by all services, so the fixture sets and restores them around each test.
 * Handlers that hold a reply back wait on a condition variable, which lets the test fix the order
 * in which replies land.
 */
#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/ReplyStatus.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SignCore.h"
#include "platform/app/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PumpNetwork.h"
#include "platform/net/TestHttpServer.h"

#include "RecordingFeedback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace com::core;
using namespace com::core::util;
using testnet::httpReply;
using testnet::TestConn;
using testnet::TestHttpServer;
using testnet::TestRequest;

namespace {
// The sign expected in SignedFormByteForByte was computed with this key, so changing it means
// computing that sign again.
const char* KEY = "0123456789abcdef0123456789abcdef";

class TestService : public HttpDataBase {};

// Plays the screen that asked for data. setCallback binds a callback to its lifetime.
struct Owner {
    std::vector<std::string> replies;
};

// Serves the nth request with the nth reply (requests run one after another in these tests).
struct Script {
    std::vector<std::string> replies;
    // Each request takes its own index: next++ yields 0 for the first and replies[0] is sent. A
    // request past the end gets a 404 with an empty body, which the base reports as an unreadable
    // reply, so the test sees an alert instead of waiting.
    std::atomic<std::size_t> next{0};
    void operator()(const TestRequest&, TestConn& conn) {
        std::size_t n = next++;
        conn.send(n < replies.size() ? replies[n] : httpReply(404, ""));
    }
};

std::string jsonReply(std::string_view body, int status = 200) {
    return httpReply(status, body, "application/json");
}

class Http : public ::testing::Test {
protected:
    // All of this state is process-wide, so each test starts from a reset config and player, a
    // known key and its own empty recorder.
    void SetUp() override {
        BaseConfig::resetForTests();
        PlayerDataBase::instance().resetForTests();
        SignCore::setKey(KEY);
        HttpDataBase::setFeedback(feedback);
    }
    void TearDown() override {
        // Some tests change the time-out. Restoring it here covers a test that a failed ASSERT
        // ends early.
        HttpDataBase::setTimeoutMs(HttpDataBase::DEFAULT_TIMEOUT_MS);
        HttpDataBase::setFeedback({});
        SignCore::clearKey();
        BaseConfig::resetForTests();
    }

    // Call it after the server exists and before startLoad. The reset in SetUp and TearDown drops
    // the address again.
    void serve(TestHttpServer& server) {
        BaseConfig::httpUrlDebug = server.url("/vantaro/TeenpattiClientServlet");
    }

    // Drives the HTTP client until `done` holds, bounded on the wall clock.
    template <class F> bool pump(F done) { return testnet::pumpUntil(done); }
    // Counts the requests of this one service; another service may still have some open. It
    // returns false when the time bound runs out, which is why callers wrap it in ASSERT_TRUE.
    bool pumpIdle(const HttpDataBase& s) {
        return pump([&] { return s.requestsUnderWay() == 0; });
    }

    std::shared_ptr<RecordingFeedback> feedback = std::make_shared<RecordingFeedback>();
    // Has to be held by a shared_ptr: a service without one sends nothing.
    std::shared_ptr<TestService> service = std::make_shared<TestService>();
};

// Gives a braced list the vector type that EXPECT_EQ needs to compare it with the recorded events.
std::vector<std::string> ev(std::initializer_list<std::string> list) {
    return list;
}
} // namespace

TEST_F(Http, SignedFormByteForByte) {
    Script script{{jsonReply(R"({"status":0,"data":{"coins":5},"extra":"kept"})")}};
    // Passed by reference because a Script holds an atomic and cannot be copied. The script is
    // declared first so that it outlives the server using it.
    TestHttpServer server(std::ref(script));
    serve(server);
    PlayerDataBase::instance().onlyID = "dev-123";

    // The fields appear in the body in the order they are assigned here, and the sign covers that
    // text, so moving a line changes both.
    Json obj;
    obj["playerId"] = "42";
    obj["nickName"] = "Zoë \"王\"\\\n\x01";
    obj["onlyID"] = "dev-123";
    obj["n"] = 3;
    obj["r"] = 1.5;
    obj["ok"] = true;
    obj["none"] = nullptr;

    std::optional<Json> got;
    service->callback = [&](const Json& reply) { got = reply; };
    platform::Trace::startCapture();
    // t0 and t1 bracket the request, so the millisecond time in the cache field has to fall
    // between them.
    auto t0 = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    service->startLoad(obj, "updatePlayerInfo");
    // The slot is emptied during startLoad, before any reply, and so is free for the next
    // request's callback.
    EXPECT_FALSE(service->callback) << "the request took the callback";
    ASSERT_TRUE(pumpIdle(*service));
    auto t1 = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    auto lines = platform::Trace::stopCapture();

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/vantaro/TeenpattiClientServlet");
    EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    // datas: {"playerId":"42","nickName":"Zoë \"王\"\\\n\u0001","onlyID":"dev-123","n":3,"r":1.5,
    // "ok":true,"none":null}; sign: MD5 of datas + "||" + key, made with an outside tool.
    const std::string expected =
        "methodName=updatePlayerInfo&datas=%7B%22playerId%22%3A%2242%22%2C%22nickName%22%3A%22Zo%C3%AB%20%5C%"
        "22"
        "%E7%8E%8B%5C%22%5C%5C%5Cn%5Cu0001%22%2C%22onlyID%22%3A%22dev-123%22%2C%22n%22%3A3%2C%22r%22%3A1.5%"
        "2C%22"
        "ok%22%3Atrue%2C%22none%22%3Anull%7D&sign=815936FFD131B39E8CEB344737539A9D&cache=";
    // An ASSERT, since the substr calls below would throw on a body shorter than the prefix.
    ASSERT_EQ(r.body.substr(0, expected.size()), expected);
    auto cache = std::stoll(r.body.substr(expected.size()));
    // stoll stops at the first non-digit, so "123x" would parse as 123. Turning the number back
    // into text proves that nothing follows it.
    EXPECT_EQ(r.body.substr(expected.size()), std::to_string(cache));
    EXPECT_GE(cache, t0);
    EXPECT_LE(cache, t1);

    ASSERT_TRUE(got);
    EXPECT_EQ(got->at("extra"), "kept");
    EXPECT_EQ(got->at("data").at("coins"), 5);
    EXPECT_EQ(service->json, *got);
    EXPECT_EQ(feedback->events, ev({"busy:on", "busy:off"}));

    // The trace of the whole exchange must show neither the key, nor the device id, nor the
    // request's fields.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(KEY), std::string::npos) << line;
        EXPECT_EQ(line.find("dev-123"), std::string::npos) << line;
        EXPECT_EQ(line.find("playerId"), std::string::npos) << line;
    }
}

TEST_F(Http, StatusDecidesBetweenCallbackAndToast) {
    // Zero, false and strings that read as zero once trimmed pass; a missing or null status does
    // not. The toast shows a string as it is and other data as compact JSON, so 12 gives
    // "toast:12". Null or absent data still raises a toast, with empty text.
    struct Case {
        const char* body;
        bool passes;
        const char* toast;
    } cases[] = {
        {R"({"status":0})", true, ""},
        {R"({"status":"0"})", true, ""},
        {R"({"status":" 0 "})", true, ""},
        {R"({"status":"00"})", true, ""},
        {R"({"status":false})", true, ""},
        {R"({"status":1,"data":"No coins"})", false, "No coins"},
        {R"({"status":"1","data":12})", false, "12"},
        {R"({"data":"missing status"})", false, "missing status"},
        {R"({"status":null,"data":null})", false, ""},
        {R"({"status":true})", false, ""},
        {R"({"status":[0],"data":{"a":[1,"x"]}})", false, R"({"a":[1,"x"]})"},
        {R"({"status":{},"data":2.5})", false, "2.5"},
    };
    Script script;
    for (auto c : cases)
        script.replies.push_back(jsonReply(c.body));
    TestHttpServer server(std::ref(script));
    serve(server);

    for (auto c : cases) {
        feedback->events.clear();
        int calls = 0;
        // Filled again on each round because the previous request took it.
        service->callback = [&](const Json&) { ++calls; };
        service->startLoad(Json{{"playerId", "1"}}, "getPlayerInfo");
        ASSERT_TRUE(pumpIdle(*service)) << c.body;
        EXPECT_EQ(calls, c.passes ? 1 : 0) << c.body;
        // The overlay is hidden before the toast appears, while the error alerts in the tests
        // below come before "busy:off".
        auto expected = c.passes ? ev({"busy:on", "busy:off"})
                                 : ev({"busy:on", "busy:off", std::string("toast:") + c.toast});
        EXPECT_EQ(feedback->events, expected) << c.body;
    }
}

TEST_F(Http, UnreadableRepliesRaiseTheErrorAlert) {
    const std::string alert = std::string("alert:") + HttpDataBase::ERROR_REPLY_TEXT;
    EXPECT_NE(alert.find("\xEF\xBC\x8C"
                         "please"),
              std::string::npos); // fullwidth comma, no space
    // A reply passes when its body is one whole JSON object; a leading byte order mark and
    // trailing white space are allowed. "[0]" and "0" are valid JSON but fail because the root is
    // not an object.
    struct Case {
        std::string reply;
        bool passes;
    } cases[] = {
        {jsonReply(""), false},
        {httpReply(500, "<html><body>Internal error</body></html>", "text/html"), false},
        {jsonReply(R"({"status":0,"data":)"), false},
        {jsonReply(R"({"status":0} trailing)"), false},
        {jsonReply("[0]"), false},
        {jsonReply("0"), false},
        {jsonReply(R"({"status":0,"data":"\xC3("})"), false}, // invalid UTF-8
        {jsonReply(R"({"status":0})", 500), true},            // the HTTP status is not read
        {jsonReply("\xEF\xBB\xBF{\"status\":\"0\"} \n"), true},
        // Past the one cap of game-server replies: never read whole.
        {jsonReply("{\"status\":0,\"data\":\"" + std::string(com::core::util::kMaxReplyBytes, 'a') + "\"}"),
         false},
    };
    Script script;
    for (const auto& c : cases)
        script.replies.push_back(c.reply);
    TestHttpServer server(std::ref(script));
    serve(server);

    for (const auto& c : cases) {
        feedback->events.clear();
        int calls = 0;
        service->callback = [&](const Json&) { ++calls; };
        service->startLoad(Json{{"playerId", "1"}}, "getRanks");
        ASSERT_TRUE(pumpIdle(*service));
        EXPECT_EQ(calls, c.passes ? 1 : 0) << c.reply;
        if (!c.passes) {
            EXPECT_EQ(feedback->events, ev({"busy:on", alert, "busy:off"})) << c.reply;
        }
    }
}

TEST_F(Http, TransportFailuresRaiseTheConnectionAlertAlsoWhenSilent) {
    const std::string alert = std::string("alert:") + HttpDataBase::BAD_CONNECTION_TEXT;
    int calls = 0;
    {
        // Nobody listens any more on this port.
        TestHttpServer gone([](const TestRequest&, TestConn&) {});
        // The address stays in the config after the server is destroyed at the end of this block.
        serve(gone);
    }
    service->callback = [&](const Json&) { ++calls; };
    // The last argument makes the request silent: "busy:on" is left out, but the alert and
    // "busy:off" still come.
    service->startLoad(Json{{"playerId", "1"}}, "getNextFreeTimer", "GET", false);
    ASSERT_TRUE(pumpIdle(*service));
    EXPECT_EQ(feedback->events, ev({alert, "busy:off"}));

    // A server that accepts and never answers: the time-out.
    HttpDataBase::setTimeoutMs(300);
    // The handler never replies, so the client's 300 ms limit is what ends the request.
    TestHttpServer silent([](const TestRequest&, TestConn& conn) { conn.waitForHangUp(); });
    serve(silent);
    feedback->events.clear();
    service->callback = [&](const Json&) { ++calls; };
    service->startLoad(Json{{"playerId", "1"}}, "getShops");
    ASSERT_TRUE(pumpIdle(*service));
    EXPECT_EQ(feedback->events, ev({"busy:on", alert, "busy:off"}));
    EXPECT_EQ(calls, 0);

    // Without a servlet address at all.
    BaseConfig::httpUrlDebug.clear();
    feedback->events.clear();
    // The callback slot is empty here, taken by the request before. A request without a callback
    // still reports its failure.
    service->startLoad(Json{{"playerId", "1"}}, "getShops");
    ASSERT_TRUE(pumpIdle(*service));
    EXPECT_EQ(feedback->events, ev({"busy:on", alert, "busy:off"}));
}

TEST_F(Http, NothingIsSentWithoutObjectOrMethod) {
    Script script{{jsonReply(R"({"status":0})")}};
    TestHttpServer server(std::ref(script));
    serve(server);
    int calls = 0;
    service->callback = [&](const Json&) { ++calls; };
    service->startLoad(Json(), "getRanks");
    service->startLoad(Json{{"playerId", "1"}}, "");
    // Both calls are refused inside startLoad, before anything is counted, taken or shown, so no
    // pumping is needed.
    EXPECT_EQ(service->requestsUnderWay(), 0u);
    EXPECT_TRUE(service->callback) << "the slot is left as it was";
    EXPECT_TRUE(feedback->events.empty());

    // A service that is not owned by a shared_ptr could never hear its reply: it sends nothing.
    TestService loose;
    loose.startLoad(Json{{"playerId", "1"}}, "getRanks");
    EXPECT_EQ(loose.requestsUnderWay(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Http, CallbackMayChainTheNextRequestOfTheSameService) {
    Script script{
        {jsonReply(R"({"status":0,"data":"first"})"), jsonReply(R"({"status":0,"data":"second"})")}};
    TestHttpServer server(std::ref(script));
    serve(server);
    std::vector<std::string> heard;
    service->callback = [&](const Json& first) {
        heard.push_back("1:" + first["data"].get<std::string>());
        // Replaces the slot while the first callback is still running, which works because
        // startLoad had already moved that callback out. The inner lambda runs after the outer one
        // has returned, so it must not use `first`.
        service->callback = [&](const Json& second) {
            heard.push_back("2:" + second["data"].get<std::string>());
        };
        service->startLoad(Json{{"step", 2}}, "getLoginPrise");
    };
    service->startLoad(Json{{"step", 1}}, "getLoginPrise");
    // Waits for both answers as well as for idleness, so a count of zero between the two requests
    // cannot end the wait early.
    ASSERT_TRUE(pump([&] { return heard.size() == 2 && service->requestsUnderWay() == 0; }));
    EXPECT_EQ(heard, ev({"1:first", "2:second"}));
    EXPECT_FALSE(service->callback);
}

namespace {
// Holds the reply to the first request until the test releases it, so that the older reply lands
// after the newer request has been answered.
struct HeldFirst {
    // Guards arrived and released, which handlers and the test both touch.
    std::mutex mu;
    std::condition_variable cv;
    int arrived = 0;
    bool released = false;
    void operator()(const TestRequest& req, TestConn& conn) {
        std::unique_lock lock(mu);
        // Waiting gives up the lock, so the second request can enter, count to 2 and be answered
        // meanwhile. The bound keeps a failed test from blocking the handler for good.
        if (++arrived == 1) cv.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
        lock.unlock();
        // Chosen by what the request says, not by when it arrived, so "A" always belongs to the
        // older one.
        conn.send(jsonReply(req.body.find("older") != std::string::npos ? R"({"status":0,"data":"A"})"
                                                                        : R"({"status":0,"data":"B"})"));
    }
    void release() {
        std::lock_guard lock(mu);
        released = true;
        cv.notify_all();
    }
};
} // namespace

TEST_F(Http, OverlappingRequestsOnlyTheNewestCallbackHearsItsOwnReply) {
    HeldFirst held;
    TestHttpServer server(std::ref(held));
    serve(server);
    std::vector<std::string> heard;
    service->callback = [&](const Json& r) { heard.push_back("a:" + r["data"].get<std::string>()); };
    service->startLoad(Json{{"which", "older"}}, "getRoomCondition", "GET", false);
    // The older request must reach the server first, because HeldFirst holds whichever arrives
    // first.
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1; }));
    service->callback = [&](const Json& r) { heard.push_back("b:" + r["data"].get<std::string>()); };
    service->startLoad(Json{{"which", "newer"}}, "getRoomCondition", "GET", false);
    // The count drops from 2 to 1 when the newer request is answered; the older one is still held.
    ASSERT_TRUE(pump([&] { return service->requestsUnderWay() == 1; }));
    held.release();
    ASSERT_TRUE(pumpIdle(*service));
    EXPECT_EQ(heard, ev({"b:B"}));
    // json keeps the reply read last, here the older one, even though the newer callback heard
    // "B".
    EXPECT_EQ(service->json.at("data"), "A") << "the older reply was read, and called nothing";
    EXPECT_EQ(feedback->events, ev({"busy:off", "busy:off"}));
}

TEST_F(Http, ServicesAreIndependentAndAnyEndHidesTheBusyFlag) {
    HeldFirst held;
    TestHttpServer server(std::ref(held));
    serve(server);
    auto other = std::make_shared<TestService>();
    std::vector<std::string> heard;
    service->callback = [&](const Json& r) { heard.push_back("busy:" + r["data"].get<std::string>()); };
    service->startLoad(Json{{"which", "older"}}, "getShops");
    ASSERT_TRUE(pump([&] { return server.requests().size() == 1; }));
    other->callback = [&](const Json& r) { heard.push_back("silent:" + r["data"].get<std::string>()); };
    other->startLoad(Json{{"which", "newer"}}, "getFreePrice", "GET", false);
    // Pumps until the silent service is done, while the first service's reply is still held.
    ASSERT_TRUE(pumpIdle(*other));
    // The silent request's end hides the overlay the other request showed.
    EXPECT_EQ(feedback->events, ev({"busy:on", "busy:off"}));
    held.release();
    ASSERT_TRUE(pumpIdle(*service));
    EXPECT_EQ(heard, ev({"silent:B", "busy:A"}));
    EXPECT_EQ(feedback->events, ev({"busy:on", "busy:off", "busy:off"}));
}

TEST_F(Http, ReplyAfterTheOwnerOrTheServiceIsGoneCallsNothing) {
    // Leaves the held reply enough time, so that the time-out does not end the request first.
    HttpDataBase::setTimeoutMs(20000);
    // Declared before the server, which uses them by reference, so they are destroyed after it.
    std::mutex mu;
    std::condition_variable cv;
    bool release = false;
    TestHttpServer server([&](const TestRequest&, TestConn& conn) {
        std::unique_lock lock(mu);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
        lock.unlock();
        conn.send(jsonReply(R"({"status":0,"data":"late"})"));
    });
    serve(server);
    auto releaseServer = [&] {
        std::lock_guard lock(mu);
        release = true;
        cv.notify_all();
    };

    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    // The callback receives the owner as an argument. Capturing the shared_ptr instead would keep
    // the owner alive and defeat the test.
    service->setCallback(owner, [](Owner& o, const Json& r) { o.replies.push_back(r.dump()); });
    service->startLoad(Json{{"playerId", "1"}}, "getPlayerInfo");
    owner.reset(); // the screen went away
    pump([&] { return server.requests().size() == 1; });
    releaseServer();
    ASSERT_TRUE(pumpIdle(*service));
    // Proves that the service held no strong reference to the owner. The overlay is still hidden,
    // though nobody hears the reply.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(feedback->events, ev({"busy:on", "busy:off"}));

    // A service dropped with a request under way: the request is cancelled, nothing runs.
    auto doomed = std::make_shared<TestService>();
    bool called = false;
    doomed->callback = [&](const Json&) { called = true; };
    doomed->startLoad(Json{{"playerId", "1"}}, "getPlayerInfo");
    doomed.reset();
    // Checked straight after the reset: the request is gone at once, not when its reply comes in.
    EXPECT_EQ(platform::HttpClient::inFlight(), 0u);
    // Gives any leftover completion a chance to run before the flag is checked.
    for (int i = 0; i < 20; ++i)
        platform::HttpClient::poll();
    EXPECT_FALSE(called);
}

TEST_F(Http, HooksCanBeSilencedByAService) {
    // Overrides the hook that shows the toast, so a refused request leaves just the two busy
    // events.
    struct QuietService : HttpDataBase {
        void showFlutterPanel(const std::string&) override {}
    };
    Script script{{jsonReply(R"({"status":1,"data":"refused"})")}};
    TestHttpServer server(std::ref(script));
    serve(server);
    auto quiet = std::make_shared<QuietService>();
    quiet->startLoad(Json{{"playerId", "1"}}, "getNotices");
    ASSERT_TRUE(pumpIdle(*quiet));
    EXPECT_EQ(feedback->events, ev({"busy:on", "busy:off"}));
}

TEST(HttpSingleton, OneInstancePerServiceClass) {
    struct ServiceA : HttpDataBase {};
    struct ServiceB : HttpDataBase {};
    auto a = HttpDataBase::singleton<ServiceA>();
    EXPECT_EQ(a, HttpDataBase::singleton<ServiceA>());
    // Compared as void pointers because the two service classes are unrelated types whose pointers
    // do not compare directly.
    EXPECT_NE(static_cast<void*>(a.get()), static_cast<void*>(HttpDataBase::singleton<ServiceB>().get()));
}
