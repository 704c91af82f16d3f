#include "platform/app/Device.h"
#include "platform/app/Trace.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

// Runs the hooks of the Network phase once, which is where queued answers are delivered. No
// application loop runs here, so an answer arrives only when a test calls this.
void frame() {
    FrameHooks::run(FramePhase::Network);
}

// The reset before a test drops whatever earlier code left in the shared services, and the one
// after it keeps scripts, logins and owned products from reaching the next test.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services::reset();
        Trace::startCapture();
    }
    void TearDown() override {
        Trace::stopCapture();
        Services::reset();
    }
    // Looks for the text anywhere within a captured line. An empty text matches any line, so a
    // check that a token was not traced means something only if the token is known not to be
    // empty.
    static bool traced(const std::string& text) {
        for (auto& line : Trace::captured())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

const std::vector<std::string> kPermissions = {"public_profile", "user_friends", "email"};

} // namespace

TEST_F(ServicesTest, AnswersComeOnALaterFrameInOrder) {
    AnswerQueue q;
    std::vector<int> got;
    // The inner post happens while the queue is delivering. Its answer must wait even though the
    // queue is already running, so the first frame gives 1, 2 and the second adds 3. Delivering it
    // at once would let a callback that keeps posting hold up the frame.
    q.post([&] {
        got.push_back(1);
        q.post([&] { got.push_back(3); }); // posted by an answer: the next frame
    });
    q.post([&] { got.push_back(2); });
    EXPECT_TRUE(got.empty());
    frame();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    frame();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));

    // The delay counts frames from the post: with 3, the first two frames leave the size at 3 and
    // the third delivers the 4.
    q.setDelayFrames(3);
    q.post([&] { got.push_back(4); });
    frame();
    frame();
    EXPECT_EQ(got.size(), 3u);
    frame();
    EXPECT_EQ(got.back(), 4);
    EXPECT_EQ(q.pending(), 0u);
}

TEST_F(ServicesTest, AServiceTakenDownInsideAnAnswerAnswersNoMore) {
    auto& billing = Services::storeBilling();
    int answers = 0;
    billing.init("com.vantaro.teenpatti", {"coins_1"}, {}, [&](const BillingInitResult&) {
        ++answers;
        Services::reset();
    });
    // Asked before any frame has run, so this answer is already waiting when the init answer
    // resets the services. It must be dropped, which leaves the count at 1 even after a second
    // frame. The billing reference is not used again after the reset.
    billing.purchase("coins_1", StoreBilling::kConsumable, "p", [&](const PurchaseResult&) { ++answers; });
    frame();
    frame();
    EXPECT_EQ(answers, 1);
}

TEST_F(ServicesTest, SocialLoginUnscriptedLogsInAndAnswersTheProfile) {
    auto fb = Services::desktopSocialLogin();
    EXPECT_FALSE(fb->init("1234567890").empty());
    fb->setUser("A", "123");
    std::optional<LoginResult> login;
    fb->logIn(kPermissions, [&](const LoginResult& r) { login = r; });
    EXPECT_FALSE(login); // not inside the call
    EXPECT_FALSE(fb->isLoggedIn());
    frame();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->kind, LoginResult::Kind::Success);
    EXPECT_TRUE(fb->isLoggedIn());
    // Kept as a copy because logging out empties the stored token, while the trace check at the
    // end still needs the old value.
    std::string token = fb->accessToken();
    EXPECT_FALSE(token.empty());
    // The login is the second recorded call, so just one entry comes from the init() and setUser()
    // calls before it.
    EXPECT_EQ(fb->calls()[1].permissions, kPermissions);

    std::optional<GraphResult> graph;
    fb->graphRequest("/me?fields=name,id,picture&metadata=0", [&](const GraphResult& r) { graph = r; });
    EXPECT_FALSE(graph);
    frame();
    ASSERT_TRUE(graph && graph->ok);
    auto profile = nlohmann::ordered_json::parse(graph->text);
    EXPECT_EQ(profile["name"], "A");
    EXPECT_EQ(profile["id"], "123");
    EXPECT_TRUE(profile["picture"].is_object());

    fb->logOut();
    EXPECT_FALSE(fb->isLoggedIn());
    EXPECT_TRUE(fb->accessToken().empty());
    // Logged out, the graph answers the session error.
    fb->graphRequest("/me", [&](const GraphResult& r) { graph = r; });
    frame();
    // The variable still holds the earlier successful answer, so this also fails if the request
    // after the logout was never answered.
    EXPECT_FALSE(graph->ok);
    EXPECT_EQ(nlohmann::ordered_json::parse(graph->text)["error"]["type"], "OAuthException");
    EXPECT_FALSE(traced(token));
}

TEST_F(ServicesTest, SocialLoginScriptedOutcomesAnswerExactlyOnce) {
    auto fb = Services::desktopSocialLogin();
    // Success stands last, so both failing logins start logged out and the login state after each
    // one shows its own effect.
    const LoginResult outcomes[] = {{LoginResult::Kind::Cancel, ""},
                                    {LoginResult::Kind::Error, "network down"},
                                    {LoginResult::Kind::Success, ""}};
    fb->init("1234567890");
    // Scripts queue up: all three are set before the first login, and each login uses up the next
    // one in order.
    for (auto& o : outcomes)
        fb->scriptLogin(o);
    for (auto& expected : outcomes) {
        int calls = 0;
        LoginResult got;
        fb->logIn(kPermissions, [&](const LoginResult& r) {
            ++calls;
            got = r;
        });
        EXPECT_EQ(calls, 0);
        // More frames than the answer needs, so that a second, late answer would be counted too.
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got.kind, expected.kind);
        EXPECT_EQ(got.message, expected.message);
        EXPECT_EQ(fb->isLoggedIn(), expected.kind == LoginResult::Kind::Success);
    }
    // The last login succeeded, so the failure comes from the script and not from a missing
    // session. Two requests made before one frame take the scripts in order and are both answered
    // in that frame.
    fb->scriptGraph({false, DesktopSocialLogin::oauthErrorText()});
    fb->scriptGraph({true, R"({"name":"B","id":"9"})"});
    std::vector<GraphResult> graphs;
    fb->graphRequest("/me", [&](const GraphResult& r) { graphs.push_back(r); });
    fb->graphRequest("/me", [&](const GraphResult& r) { graphs.push_back(r); });
    frame();
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_FALSE(graphs[0].ok);
    EXPECT_EQ(graphs[1].text, R"({"name":"B","id":"9"})");

    // Without an app id the service cannot log in; it still answers.
    Services::reset();
    std::optional<LoginResult> r;
    Services::socialLogin().logIn(kPermissions, [&](const LoginResult& x) { r = x; });
    frame();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, LoginResult::Kind::Error);
}

TEST_F(ServicesTest, BillingInitSuccessAndFailure) {
    auto store = Services::desktopStoreBilling();
    store->setCatalogue({{"coins_1", "100 coins", "A pack", "₹ 10.00", "INR"},
                         {"coins_2", "500 coins", "A big pack", "₹ 40.00", "INR"}});
    std::optional<BillingInitResult> init;
    store->setDebug(false);
    store->init("com.vantaro.teenpatti", {"coins_1", "coins_9"}, {},
                [&](const BillingInitResult& r) { init = r; });
    EXPECT_FALSE(init);
    frame();
    ASSERT_TRUE(init);
    // The status is non-zero on success and 0 on failure.
    EXPECT_NE(init->status, 0);
    ASSERT_EQ(store->products().size(), 1u); // the store knows no coins_9
    EXPECT_EQ(store->products()[0].toJson()["title"], "100 coins");
    EXPECT_FALSE(store->debug());

    // Applies to the next init(). The failure also undoes the earlier success: the product found
    // before is gone and the store no longer counts as initialised.
    store->scriptInitFailure("Billing service unavailable");
    store->init("com.vantaro.teenpatti", {}, {"coins_1"}, [&](const BillingInitResult& r) { init = r; });
    frame();
    EXPECT_EQ(init->status, 0);
    EXPECT_EQ(init->message, "Billing service unavailable");
    EXPECT_TRUE(store->products().empty());
    EXPECT_FALSE(store->initialised());
}

TEST_F(ServicesTest, BillingPurchaseOutcomes) {
    struct Case {
        const char* what;
        // Without a value nothing is scripted, and the result follows from the product asked for.
        std::optional<DesktopStoreBilling::Outcome> script;
        const char* product;
        bool record;
        std::string message;
    };
    using O = DesktopStoreBilling::Outcome;
    const Case cases[] = {
        {"unscripted success", std::nullopt, "coins_1", true, "Purchase succeeded."},
        {"unknown product", std::nullopt, "coins_404", false, StoreBilling::kNotFoundMessage},
        {"cancel", O::Cancel, "coins_1", false, DesktopStoreBilling::kCancelMessage},
        {"error", O::Error, "coins_1", false, DesktopStoreBilling::kErrorMessage},
        {"already owned", O::AlreadyOwned, "coins_1", false, StoreBilling::kAlreadyOwnedMessage},
        {"not found", O::NotFound, "coins_1", false, StoreBilling::kNotFoundMessage},
    };
    for (auto& c : cases) {
        // The success case leaves coins_1 owned, which could turn a later purchase into "already
        // owned". The reset gives each case a new store, so the pointer has to be fetched again
        // after it.
        Services::reset();
        auto store = Services::desktopStoreBilling();
        // No callback is passed, which init() accepts. The frame after it lets the init finish
        // before the purchase is made.
        store->init("com.vantaro.teenpatti", {"coins_1"}, {}, nullptr);
        frame();
        if (c.script) store->scriptPurchase(*c.script);
        int answers = 0;
        PurchaseResult got;
        store->purchase(c.product, StoreBilling::kConsumable, "Payload CONSUMABLE",
                        [&](const PurchaseResult& r) {
                            ++answers;
                            got = r;
                        });
        EXPECT_EQ(answers, 0) << c.what;
        frame();
        frame();
        EXPECT_EQ(answers, 1) << c.what;
        EXPECT_EQ(got.record.has_value(), c.record) << c.what;
        EXPECT_EQ(got.message, c.message) << c.what;
        if (got.record) {
            auto j = got.record->toJson();
            EXPECT_EQ(j["productId"], "coins_1");
            EXPECT_EQ(j["developerPayload"], "Payload CONSUMABLE");
            EXPECT_EQ(j["billingType"], "google");
            for (auto* field : {"billingType", "orderId", "developerPayload", "productId", "purchaseState",
                                "purchaseTime", "purchaseToken"})
                EXPECT_TRUE(j.contains(field)) << field;
            // Together with the seven names checked above, the size proves that the record has no
            // other fields.
            EXPECT_EQ(j.size(), 7u);
            EXPECT_FALSE(traced(got.record->purchaseToken));
            // Owned with its record until consumed.
            ASSERT_TRUE(store->ownedRecord("coins_1"));
            EXPECT_EQ(store->ownedRecord("coins_1")->orderId, got.record->orderId);
        }
    }
}

TEST_F(ServicesTest, BillingAlreadyOwnedThenForceConsume) {
    auto store = Services::desktopStoreBilling();
    store->init("com.vantaro.teenpatti", {"coins_1"}, {}, nullptr);
    frame();
    // Marks the product as owned without a purchase, so no record exists for it.
    store->setOwned("coins_1", true);
    PurchaseResult bought;
    store->purchase("coins_1", StoreBilling::kConsumable, "Payload CONSUMABLE",
                    [&](const PurchaseResult& r) { bought = r; });
    frame();
    EXPECT_EQ(bought.message, StoreBilling::kAlreadyOwnedMessage);

    std::vector<ConsumeResult> consumed;
    store->forceConsume("coins_1", [&](const ConsumeResult& r) { consumed.push_back(r); });
    EXPECT_TRUE(consumed.empty());
    frame();
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_TRUE(consumed[0].success);
    EXPECT_FALSE(store->owned("coins_1"));
    store->forceConsume("coins_1", [&](const ConsumeResult& r) { consumed.push_back(r); }); // nothing owned
    // Scripted after the second forceConsume() was called but before it is answered. That call
    // still succeeds and the third one fails, so a scripted result goes to the next call made, not
    // to the next answer delivered.
    store->scriptConsume(false);
    store->setOwned("coins_1", true);
    frame();
    EXPECT_TRUE(consumed[1].success); // owned again by the time it was answered
    store->forceConsume("coins_1", [&](const ConsumeResult& r) { consumed.push_back(r); });
    frame();
    EXPECT_FALSE(consumed[2].success); // scripted failure
    EXPECT_FALSE(consumed[2].message.empty());

    store->dispose();
    store->purchase("coins_1", StoreBilling::kConsumable, "x", [&](const PurchaseResult& r) { bought = r; });
    frame();
    EXPECT_FALSE(bought.record);
    // The variable still holds the "already owned" message from the first purchase, so this check
    // also proves that a disposed store answers.
    EXPECT_NE(bought.message, StoreBilling::kAlreadyOwnedMessage);
    EXPECT_NE(bought.message, StoreBilling::kNotFoundMessage);
}

TEST_F(ServicesTest, BillingOwnedRecordIsReportedAndConsumedByItsToken) {
    auto store = Services::desktopStoreBilling();
    store->init("com.vantaro.teenpatti", {"coins_1"}, {}, nullptr);
    frame();
    PurchaseResult first, again;
    store->purchase("coins_1", StoreBilling::kConsumable, "Payload CONSUMABLE",
                    [&](const PurchaseResult& r) { first = r; });
    frame();
    ASSERT_TRUE(first.record);
    store->purchase("coins_1", StoreBilling::kConsumable, "Payload CONSUMABLE",
                    [&](const PurchaseResult& r) { again = r; });
    frame();
    EXPECT_EQ(again.message, StoreBilling::kAlreadyOwnedMessage);
    ASSERT_TRUE(again.record);
    EXPECT_EQ(again.record->purchaseToken, first.record->purchaseToken);

    std::vector<bool> consumed;
    // Runs a frame after each call, so every result is in the list and the ownership is settled
    // before the next step.
    auto consume = [&](const std::string& token) {
        store->consume("coins_1", token, [&](const ConsumeResult& r) { consumed.push_back(r.success); });
        frame();
    };
    // A wrong token fails, and so does the right one while a failure is scripted. Neither gives up
    // the product, so the third call can still consume it and the fourth finds nothing left.
    consume("not this purchase");
    store->scriptConsume(false);
    consume(first.record->purchaseToken);
    EXPECT_TRUE(store->owned("coins_1"));
    consume(first.record->purchaseToken);
    consume(first.record->purchaseToken); // already gone
    EXPECT_EQ(consumed, (std::vector<bool>{false, false, true, false}));
    EXPECT_FALSE(store->owned("coins_1"));
    EXPECT_FALSE(traced(first.record->purchaseToken));

    // Seeded from an earlier run: reported with the record; one owned without a record has none.
    PurchaseRecord old = *first.record;
    old.orderId = "GPA.1";
    store->setOwnedRecord(old);
    store->setOwned("coins_2", true);
    PurchaseResult a, b;
    store->purchase("coins_1", StoreBilling::kConsumable, "p", [&](const PurchaseResult& r) { a = r; });
    // coins_2 was not in the list given to init(), yet the answer is "already owned" and not "not
    // found".
    store->purchase("coins_2", StoreBilling::kConsumable, "p", [&](const PurchaseResult& r) { b = r; });
    frame();
    ASSERT_TRUE(a.record);
    EXPECT_EQ(a.record->orderId, "GPA.1");
    EXPECT_EQ(b.message, StoreBilling::kAlreadyOwnedMessage);
    EXPECT_FALSE(b.record);
}

// Its records on its own disk, like a store's: a new stand-in on the same file (a new run) still
// owns what was bought and not consumed, lists it with its record, and forgets it once consumed.
TEST_F(ServicesTest, BillingOwnedItemsOutliveTheRunInTheRecordFile) {
    // The process id in the name keeps test runs at the same time apart. Ids are reused, so a file
    // left by an earlier process is removed first.
    const auto file =
        std::filesystem::temp_directory_path() / ("dravik_store_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    auto store = Services::desktopStoreBilling();
    store->setRecordFile(file);
    store->init("com.vantaro.teenpatti", {"coins_1", "coins_2"}, {}, nullptr);
    frame();
    PurchaseResult bought;
    store->purchase("coins_1", StoreBilling::kConsumable, "Payload CONSUMABLE",
                    [&](const PurchaseResult& r) { bought = r; });
    frame();
    ASSERT_TRUE(bought.record);
    store->setOwned("coins_2", true); // owned without a record: never listed

    // The reset plays the end of a run. The new store knows nothing of the file until it is given
    // the path again, and then reports ownership at once, before any init() or frame.
    Services::reset();
    store = Services::desktopStoreBilling();
    store->setRecordFile(file);
    EXPECT_TRUE(store->owned("coins_1"));
    EXPECT_TRUE(store->owned("coins_2"));
    std::vector<PurchaseRecord> owned;
    store->ownedPurchases([&](const std::vector<PurchaseRecord>& r) { owned = r; });
    EXPECT_TRUE(owned.empty()); // on a later frame
    frame();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].orderId, bought.record->orderId);
    EXPECT_EQ(owned[0].purchaseToken, bought.record->purchaseToken);
    EXPECT_EQ(owned[0].purchaseTime, bought.record->purchaseTime);
    // The frame after this lets the consume go through before the reset takes the store down.
    store->consume("coins_1", bought.record->purchaseToken, nullptr);
    frame();

    Services::reset();
    store = Services::desktopStoreBilling();
    store->setRecordFile(file);
    EXPECT_FALSE(store->owned("coins_1"));
    EXPECT_TRUE(store->owned("coins_2"));
    std::filesystem::remove(file);
}

TEST_F(ServicesTest, AnalyticsRecordsAndTracesWithoutTheKey) {
    auto a = Services::desktopAnalytics();
    a->startSession("ABCDEFGHIJ0123456789");
    a->logEvent("游戏启动界面");
    a->startTimedEvent("app启动");
    a->logEvent("大厅", nlohmann::ordered_json{{"from", "login"}});
    a->endTimedEvent("进入大厅");
    a->logError("E1", "socket closed");
    // The key is checked by comparison, in keeping with the check below that it never shows up in
    // the trace.
    EXPECT_TRUE(a->sessionKeyIs("ABCDEFGHIJ0123456789"));
    // Only plain events are listed here; the timed event and the error appear among the calls but
    // not under these names.
    EXPECT_EQ(a->eventNames(), (std::vector<std::string>{"游戏启动界面", "大厅"}));
    ASSERT_EQ(a->calls().size(), 6u);
    EXPECT_EQ(a->calls()[3].params->at("from"), "login");
    // This timed event was never started. Ending it is still recorded, marked as not open, and
    // leaves the one that was started running.
    EXPECT_FALSE(a->calls()[4].wasOpen);
    EXPECT_EQ(a->openTimedEvents(), (std::set<std::string>{"app启动"}));
    EXPECT_EQ(a->calls()[5].message, "socket closed");
    EXPECT_TRUE(traced("游戏启动界面"));
    EXPECT_FALSE(traced("ABCDEFGHIJ0123456789"));
    a->endSession();
    EXPECT_FALSE(a->inSession());

    // On a system that is neither iOS nor Android the service does nothing.
    a->clearCalls();
    // The override is global, and the fixture does not set it back itself. It is cleared before
    // the checks below, so later tests see the real platform again.
    Device::setPlatformKind(PlatformKind::Other);
    a->startSession("ABCDEFGHIJ0123456789");
    a->logEvent("游戏启动界面");
    a->startTimedEvent("app启动");
    a->logError("E1", "x");
    Device::setPlatformKind(std::nullopt);
    EXPECT_TRUE(a->calls().empty());
    EXPECT_FALSE(a->inSession());
}
