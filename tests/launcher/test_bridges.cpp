// The by-name services over the scripted stand-ins: Facebook login, store billing, analytics.

#include "Fixture.h"
#include "util/FaceBook.h"
#include "util/InAppBilling.h"

namespace lt {
namespace {

using com::core::PlayerDataBase;
using platform::GraphResult;
using platform::LoginResult;

class Bridges : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Services::reset();
        PlayerDataBase::instance().resetForTests();
        services = launcher::Dravik::create();
        // Fetched after Services::reset(), because the tests have to script and inspect the
        // objects now in use.
        social = platform::Services::desktopSocialLogin();
        store = platform::Services::desktopStoreBilling();
    }
    void TearDown() override {
        platform::Registry::remove(com::core::LauncherServices::REGISTRY_NAME);
        services.reset();
        PlayerDataBase::instance().resetForTests();
        // initFacebook() writes the static faceBookID, which would otherwise reach the next test.
        com::core::BaseConfig::resetForTests();
    }
    // Without an application nobody runs the frame hooks, so the network phase is driven by hand.
    // Twenty rounds leave room for chains such as a login, its profile request and a retry.
    void settle(int frames = 20) {
        for (int i = 0; i < frames; ++i)
            platform::FrameHooks::run(platform::FramePhase::Network);
    }
    // The three outcomes add up over a whole test, so after several logins the checks compare
    // running totals.
    void login() {
        services->handler_facebookLoginClick([this](const platform::Json& p) { profiles.push_back(p); },
                                             [this] { ++fails; }, [this] { ++cancels; });
        settle();
    }
    size_t countOps(platform::SocialCall::Op op) const {
        size_t n = 0;
        for (const auto& c : social->calls())
            n += c.op == op;
        return n;
    }
    void initFacebook() {
        // The id is set before initFB(). The test for a missing app id simply skips this helper.
        com::core::BaseConfig::faceBookID = "100000000000001";
        launcher::util::FaceBook::getInstance()->initFB();
    }

    std::shared_ptr<launcher::Dravik> services;
    std::shared_ptr<platform::DesktopSocialLogin> social;
    std::shared_ptr<platform::DesktopStoreBilling> store;
    std::vector<platform::Json> profiles;
    int fails = 0, cancels = 0;
};

// The scripted reply has a nested picture object and no token; the profile handed on must carry
// the id in place of the picture, and a token that is not empty.
TEST_F(Bridges, GraphProfileHasThePictureReplacedByTheIdAndTheAccessToken) {
    initFacebook();
    social->scriptGraph({true, R"({"name":"A","id":"123","picture":{"data":{"url":"http://x/y.png"}}})"});
    login();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0]["name"], "A");
    EXPECT_EQ(profiles[0]["id"], "123");
    EXPECT_EQ(profiles[0]["picture"], "123");
    EXPECT_FALSE(profiles[0]["accessToken"].get<std::string>().empty());
    // Read permissions only.
    for (const auto& c : social->calls())
        if (c.op == platform::SocialCall::Op::LogIn) {
            EXPECT_EQ(c.permissions, (std::vector<std::string>{"public_profile", "user_friends", "email"}));
        }
}

// The old session is ended exactly once, and the same click still delivers a profile.
TEST_F(Bridges, ALoginWhileLoggedInLogsOutFirst) {
    initFacebook();
    social->setLoggedIn(true);
    login();
    ASSERT_GE(social->calls().size(), 2u);
    EXPECT_EQ(countOps(platform::SocialCall::Op::LogOut), 1u);
    EXPECT_EQ(profiles.size(), 1u);
}

TEST_F(Bridges, OAuthExceptionIsRetriedOnceThenFails) {
    initFacebook();
    social->scriptGraph({false, platform::DesktopSocialLogin::oauthErrorText()});
    login(); // the retry succeeds with the default profile
    // Two logins for one click: the first attempt and its retry.
    EXPECT_EQ(countOps(platform::SocialCall::Op::LogIn), 2u);
    EXPECT_EQ(profiles.size(), 1u);
    EXPECT_EQ(fails, 0);

    // Two errors use up both the first attempt and its retry. The earlier click had its own retry,
    // so the allowance is per click. The profile count stays at 1 from before.
    social->scriptGraph({false, platform::DesktopSocialLogin::oauthErrorText()});
    social->scriptGraph({false, platform::DesktopSocialLogin::oauthErrorText()});
    login();
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(profiles.size(), 1u);
}

TEST_F(Bridges, EveryOtherFailureEndsInFailAndCancelInCancel) {
    initFacebook();
    social->scriptGraph({false, R"({"error":{"type":"GraphMethodException"}})"});
    login();
    social->scriptGraph({false, "not json"});
    login();
    // Well-formed JSON from a successful request, but an array rather than an object, so it still
    // counts as a failure.
    social->scriptGraph({true, "[1,2]"});
    login();
    social->scriptLogin({LoginResult::Kind::Error, "no network"});
    login();
    EXPECT_EQ(fails, 4);
    social->scriptLogin({LoginResult::Kind::Cancel, ""});
    login();
    EXPECT_EQ(cancels, 1);
    // Also shows that none of the failures was retried: an unscripted retry would have brought the
    // default profile.
    EXPECT_TRUE(profiles.empty());
}

TEST_F(Bridges, LoginWithoutAnAppIdFailsOnALaterFrame) {
    services->handler_facebookLoginClick([this](const platform::Json& p) { profiles.push_back(p); },
                                         [this] { ++fails; }, nullptr);
    // Nothing has been reported when the click returns; the failure arrives only once frames run,
    // so the caller is not called back from inside its own call.
    EXPECT_EQ(fails, 0);
    settle();
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(countOps(platform::SocialCall::Op::LogIn), 0u);
}

TEST_F(Bridges, ProductListTable) {
    std::vector<std::optional<std::string>> failures;
    std::vector<platform::Json> lists;
    // Both lists grow over the test, so the expected failure counts run 1, 2, 3. The optional
    // message tells a call without ids, which gives none, from a store failure, which gives a
    // text.
    auto ask = [&](const std::optional<std::vector<std::string>>& ids) {
        services->getInAppBillingData(
            ids, [&](const platform::Json& l) { lists.push_back(l); },
            [&](const std::optional<std::string>& m) { failures.push_back(m); });
        settle();
    };
    // No ids: fail(none) at once, whatever the os.
    ask(std::nullopt);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].has_value());
    // No store on this system: fail at once, never silence.
    ask(std::vector<std::string>{"coins_1"});
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(failures[1].has_value());

    // The os field decides whether the store is asked: the same kind of request that failed above
    // now returns one entry per id.
    PlayerDataBase::instance().os = PlayerDataBase::SYSTEM_ANDROID;
    ask(std::vector<std::string>{"coins_1", "coins_2"});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[0][0]["productId"], "coins_1");
    EXPECT_FALSE(store->debug());
    for (const auto& c : store->calls())
        if (c.op == platform::BillingCall::Op::Init) {
            EXPECT_EQ(c.text, "com.vantaro.teenpatti");
        }

    // The store's own message is passed on unchanged, and the last recorded call shows that the
    // store is disposed of after a failed start.
    store->scriptInitFailure("Billing unavailable");
    ask(std::vector<std::string>{"coins_1"});
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[2], "Billing unavailable");
    EXPECT_EQ(store->calls().back().op, platform::BillingCall::Op::Dispose);
}

TEST_F(Bridges, PurchaseTable) {
    using Outcome = platform::DesktopStoreBilling::Outcome;
    // One record per callback, in order of arrival. what is "success" or the failure text, and
    // kind is the string passed beside it.
    struct Got {
        std::string what, kind;
        platform::Json record;
    };
    std::vector<Got> got;
    auto buy = [&](const std::string& id) {
        services->purchaseConsumable(
            id,
            [&](const platform::Json& r, const std::string& k) {
                got.push_back({"success", k, r});
            },
            [&](const std::string& m, const std::string& k) {
                got.push_back({m, k, {}});
            });
        settle();
    };
    // Off Android and iOS the shop hears at once.
    buy("coins_1");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, "0");
    got.clear();
    // Starts as true so that a false can only come from the callback. There is no settle() before
    // the check, so the answer has to come within the call.
    bool noStore = true;
    services->consumePurchase("coins_1", "t", [&](bool c) { noStore = c; });
    EXPECT_FALSE(noStore);

    PlayerDataBase::instance().os = PlayerDataBase::SYSTEM_ANDROID;
    store->scriptPurchase(Outcome::Success);
    buy("coins_1");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, "success");
    EXPECT_EQ(got[0].kind, "1");
    EXPECT_EQ(got[0].record["productId"], "coins_1");
    EXPECT_EQ(got[0].record["developerPayload"], "Payload CONSUMABLE");
    for (const char* f : {"billingType", "orderId", "purchaseState", "purchaseTime", "purchaseToken"})
        EXPECT_TRUE(got[0].record.contains(f)) << f;
    // Kept to compare with the record delivered again below, and for its token, which the consume
    // step needs.
    const platform::Json bought = got[0].record;
    got.clear();
    EXPECT_TRUE(store->owned("coins_1")); // until the game has it credited and consumes it

    // Bought again while owned: "delivering" at once, then the owned record to redeem, and
    // nothing is consumed on the way.
    store->scriptPurchase(Outcome::AlreadyOwned);
    buy("coins_1");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].what, "You've purchased the good, delivering.");
    EXPECT_EQ(got[0].kind, "1");
    EXPECT_EQ(got[1].what, "success");
    EXPECT_EQ(got[1].kind, "2");
    EXPECT_EQ(got[1].record, bought);
    // Looks at every store call made so far, so the first purchase is covered as well.
    for (const auto& c : store->calls())
        EXPECT_NE(c.op, platform::BillingCall::Op::ForceConsume);
    got.clear();

    // Consumed by its own token only.
    std::vector<bool> consumed;
    auto consume = [&](const std::string& token) {
        services->consumePurchase("coins_1", token, [&](bool c) { consumed.push_back(c); });
        settle();
    };
    consume("another purchase");
    consume(bought["purchaseToken"].get<std::string>());
    // The wrong token must leave the item owned, or the second attempt would have nothing to
    // consume.
    EXPECT_EQ(consumed, (std::vector<bool>{false, true}));
    EXPECT_FALSE(store->owned("coins_1"));

    // coins_2 was not bought in this test, so there is no full record to hand over. The scripted
    // consume decides: true gives a success holding just the product id, and false, further down,
    // gives the redeem failure. Both arrive as kind "2", after the "delivering" notice.
    store->scriptPurchase(Outcome::AlreadyOwned);
    store->scriptConsume(true);
    buy("coins_2");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].what, "You've purchased the good, delivering.");
    EXPECT_EQ(got[0].kind, "1");
    EXPECT_EQ(got[1].what, "success");
    EXPECT_EQ(got[1].kind, "2");
    EXPECT_EQ(got[1].record, (platform::Json{{"productId", "coins_2"}}));
    got.clear();

    store->scriptPurchase(Outcome::AlreadyOwned);
    store->scriptConsume(false);
    buy("coins_2");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].what, "redeem fail.Please try again.");
    EXPECT_EQ(got[1].kind, "2");
    got.clear();

    store->scriptPurchase(Outcome::NotFound);
    buy("nothing");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].what, "This item not found on Google or Apple servers.");
    // The same kind as on a system without a store.
    EXPECT_EQ(got[0].kind, "0");
    got.clear();

    // A cancelled purchase and a plain store error both end without a callback. got was cleared
    // just before, so one check after the loop covers the two.
    for (Outcome o : {Outcome::Cancel, Outcome::Error}) {
        store->scriptPurchase(o);
        buy("coins_1");
    }
    EXPECT_TRUE(got.empty());
}

TEST_F(Bridges, AnalyticsCallsReachTheService) {
    platform::Device::setPlatformKind(platform::PlatformKind::Android);
    auto a = platform::Services::desktopAnalytics();
    // The session is started on the service itself, not through the launcher, and so comes first
    // in the expected list.
    a->startSession("K");
    services->startTimedEventFlurry("进入大厅");
    services->endTimedEventFlurry("退出大厅");
    services->flurryLogEvent("大厅界面", std::nullopt);
    services->flurryLogError("e1", "boom");
    using K = platform::AnalyticsCall::Kind;
    std::vector<K> kinds;
    for (const auto& c : a->calls())
        kinds.push_back(c.kind);
    // Compares the kinds and their order; the event names and error texts are not looked at.
    EXPECT_EQ(kinds, (std::vector<K>{K::StartSession, K::TimedStart, K::TimedEnd, K::Event, K::Error}));
    // Device belongs to the process and this fixture's SetUp() does not reset it, so the Android
    // setting is undone here.
    platform::Device::reset();
}

} // namespace
} // namespace lt
