/*
 * Sends requests through HttpDataBase to a local HTTP server and checks what appears on the root's
 * layers. One service makes three in turn: the first is refused, the second succeeds and the third
 * finds no server. The frame loop is pumped until no request is under way before each outcome is
 * checked. The static BaseConfig::httpUrlDebug picks the server, so it is set before the requests
 * that depend on it.
 */
#include "main/World.h"

#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SignCore.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestHttpServer.h"

using namespace frame_test;
using com::core::util::HttpDataBase;

namespace {
class FrameService : public HttpDataBase {};

class FrameHttp : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        com::core::util::SignCore::setKey("0123456789abcdef0123456789abcdef");
    }
    void TearDown() override { World::TearDown(); }
    std::shared_ptr<FrameService> service = std::make_shared<FrameService>();
};
} // namespace

// The request base's busy overlay, refusal toast and connection alert, shown by the real root.
TEST_F(FrameHttp, RequestFeedbackReachesTheScreen) {
    startAndLoad();
    settle();
    auto r = root();
    // Numeric status 1 is a refusal whose data becomes the toast's text; string status "0" is a
    // success that reaches the callback.
    std::vector<std::string> replies = {R"({"status":1,"data":"Not enough coins"})",
                                        R"({"status":"0","data":{"coins":5}})"};
    std::atomic<size_t> next{0};
    testnet::TestHttpServer server([&](const testnet::TestRequest&, testnet::TestConn& conn) {
        size_t n = next++;
        conn.send(testnet::httpReply(200, n < replies.size() ? replies[n] : "", "application/json"));
    });
    com::core::BaseConfig::httpUrlDebug = server.url("/servlet");

    int calls = 0;
    service->callback = [&](const com::core::Json&) { ++calls; };
    service->startLoad(com::core::Json{{"playerId", "1"}}, "getShops");
    // Checked before any pumping: startLoad itself must raise the overlay.
    EXPECT_TRUE(r->busyScene->visible());
    ASSERT_TRUE(pumpUntil([&] { return service->requestsUnderWay() == 0; }));
    EXPECT_FALSE(r->busyScene->visible());
    EXPECT_TRUE(r->flutterPanel->visible());
    EXPECT_EQ(r->flutterPanel->text(), "Not enough coins");
    EXPECT_EQ(calls, 0);

    service->callback = [&](const com::core::Json&) { ++calls; };
    service->startLoad(com::core::Json{{"playerId", "1"}}, "getShops");
    ASSERT_TRUE(pumpUntil([&] { return service->requestsUnderWay() == 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(r->alertScene);

    // Nobody listens any more: the one-button connection alert, busy hidden.
    std::string gone;
    {
        // The inner scope destroys this server, so its URL outlives it and the next request fails
        // to connect.
        testnet::TestHttpServer closed([](const testnet::TestRequest&, testnet::TestConn&) {});
        gone = closed.url("/servlet");
    }
    com::core::BaseConfig::httpUrlDebug = gone;
    service->startLoad(com::core::Json{{"playerId", "1"}}, "getShops");
    ASSERT_TRUE(pumpUntil([&] { return service->requestsUnderWay() == 0; }));
    EXPECT_FALSE(r->busyScene->visible());
    ASSERT_TRUE(r->alertScene);
    EXPECT_EQ(r->alertScene->buttonCount(), 1u);
    EXPECT_EQ(r->alertScene->tipsT->text(), HttpDataBase::BAD_CONNECTION_TEXT);
    // The alert opens and closes in 0.4 s, so half a second covers each animation; alertScene is
    // cleared only once closing ends.
    app->step(0.5);
    app->screenshot("frame_connection_alert.png");
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_FALSE(r->alertScene);
}
