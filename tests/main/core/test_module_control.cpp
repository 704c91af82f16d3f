#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"

#include <gtest/gtest.h>

#include <set>

using namespace com::core;

namespace {
// Records every call the bridge makes, in order.
class FakeLauncher : public LauncherServices {
public:
    // One string per call, with the arguments joined on by colons; a test that reuses the launcher
    // must clear it between checks.
    std::vector<std::string> calls;
    // Callbacks kept from the latest call of their kind. They are empty until that call has been
    // made, and calling an empty std::function throws.
    FacebookSuccess fbSuccess;
    BillingDataFail billingFail;
    PurchaseSuccess purchaseSuccess;

    void hideBg() override { calls.push_back("hideBg"); }
    std::shared_ptr<platform::Texture> loading_bg_start() override {
        calls.push_back("loading_bg_start");
        return nullptr;
    }
    void handler_facebookLoginClick(FacebookSuccess s, FacebookFail, FacebookCancel) override {
        calls.push_back("facebook");
        fbSuccess = std::move(s);
    }
    void getInAppBillingData(const std::optional<std::vector<std::string>>& ids, BillingDataSuccess,
                             BillingDataFail fail) override {
        // 99 stands for "no list given", which keeps it apart from an empty list: nullopt records
        // billing:99, an empty vector billing:0 and two ids billing:2.
        calls.push_back("billing:" + std::to_string(ids ? ids->size() : 99));
        billingFail = std::move(fail);
    }
    void purchaseConsumable(const std::string& id, PurchaseSuccess s, PurchaseFail) override {
        calls.push_back("purchase:" + id);
        purchaseSuccess = std::move(s);
    }
    void disposeBilling() override { calls.push_back("disposeBilling"); }
    void consumePurchase(const std::string& id, const std::string& token, ConsumeDone done) override {
        calls.push_back("consume:" + id + ":" + token);
        consumeDone = std::move(done);
    }
    ConsumeDone consumeDone;
    void startTimedEventFlurry(const std::string& n) override { calls.push_back("start:" + n); }
    void endTimedEventFlurry(const std::string& n) override { calls.push_back("end:" + n); }
    void flurryLogEvent(const std::string& n, const std::optional<Json>& p) override {
        // The parameters are added only when present, so a plain event records "event:x" and one
        // with an object records event:x:{"k":1}.
        calls.push_back("event:" + n + (p ? ":" + p->dump() : ""));
    }
    void flurryLogError(const std::string& id, const std::string& m) override {
        calls.push_back("error:" + id + ":" + m);
    }
};

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { LauncherServices::publish(launcher); }
    // The registry outlives the fixture object, so without this the next test could find this
    // test's launcher.
    void TearDown() override { platform::Registry::remove(ModuleControl::MODULE_DRAVIK); }
    // GoogleTest builds a new fixture object for each test, so the call list starts empty every
    // time.
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    ModuleControl& mc = ModuleControl::getInstance();
};
} // namespace

// Pins down which inputs reach the launcher. An event with an empty name is dropped, while a timed
// start with an empty name still goes through as "start:". An error needs both an id and an
// object: its message comes from "info", and an object without that member gives an empty message
// ("error:e1:"). Unknown types do nothing.
TEST_F(Bridge, FlurryDispatchByType) {
    struct Case {
        std::string type, value;
        std::optional<Json> obj;
        std::vector<std::string> calls;
    } cases[] = {
        {FlurryType::FLURRY_LOGEVENT, "大厅界面", std::nullopt, {"event:大厅界面"}},
        {FlurryType::FLURRY_LOGEVENT, "", std::nullopt, {}},
        {FlurryType::FLURRY_LOGEVENT, "x", Json{{"k", 1}}, {"event:x:{\"k\":1}"}},
        {FlurryType::FLURRY_STARTTIMED, "进入大厅", std::nullopt, {"start:进入大厅"}},
        {FlurryType::FLURRY_STARTTIMED, "", std::nullopt, {"start:"}},
        {FlurryType::FLURRY_ENDTIMED, "退出大厅", std::nullopt, {"end:退出大厅"}},
        {FlurryType::FLURRY_LOGERROR, "e1", std::nullopt, {}},
        {FlurryType::FLURRY_LOGERROR, "", Json{{"info", "m"}}, {}},
        {FlurryType::FLURRY_LOGERROR, "e1", Json{{"info", "m"}}, {"error:e1:m"}},
        {FlurryType::FLURRY_LOGERROR, "e1", Json::object(), {"error:e1:"}},
        {"flurry_other", "x", std::nullopt, {}},
        {"", "x", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // All cases share one launcher; without the clear, each would also see the calls of the
        // cases before it.
        launcher->calls.clear();
        mc.Flurry(c.type, c.value, c.obj);
        EXPECT_EQ(launcher->calls, c.calls) << c.type << "/" << c.value;
    }
}

// Works in two halves: first every request goes out and the list is compared, then the kept
// callbacks are fired by hand and their effects checked. The lambdas capture locals by reference,
// so they must be fired before the test returns.
TEST_F(Bridge, CallsReachTheLauncherAndItsAnswersComeBack) {
    mc.hideMainLoad();
    EXPECT_EQ(mc.getAppStart(), nullptr);
    std::string profileName;
    mc.faceBookLogin([&](const Json& p) { profileName = p.value("name", ""); }, nullptr, nullptr);
    bool failedWithNone = false;
    mc.getInAppBillingData(std::nullopt, nullptr,
                           [&](const std::optional<std::string>& m) { failedWithNone = !m.has_value(); });
    std::string kind;
    mc.inAppPurchase(
        "p1", [&](const Json&, const std::string& k) { kind = k; }, nullptr);
    bool consumed = false;
    mc.inAppConsume("p1", "t1", [&](bool c) { consumed = c; });
    mc.inAppPurchaseDispose();
    EXPECT_EQ(launcher->calls,
              (std::vector<std::string>{"hideBg", "loading_bg_start", "facebook", "billing:99", "purchase:p1",
                                        "consume:p1:t1", "disposeBilling"}));
    // From here on the test plays the launcher's part and answers in a different order from the
    // requests; each answer must still find its own callback.
    launcher->consumeDone(true);
    EXPECT_TRUE(consumed);
    launcher->fbSuccess(Json{{"name", "A"}, {"id", "123"}, {"picture", "123"}});
    launcher->billingFail(std::nullopt);
    // The second argument has to arrive unchanged as the purchase callback's kind.
    launcher->purchaseSuccess(Json{{"productId", "p1"}}, "2");
    EXPECT_EQ(profileName, "A");
    EXPECT_TRUE(failedWithNone);
    EXPECT_EQ(kind, "2");
}

// Without a launcher the bridge must turn every call into a quiet no-op, returning null where a
// texture is expected.
TEST_F(Bridge, NothingHappensWithoutALauncher) {
    platform::Registry::remove(ModuleControl::MODULE_DRAVIK);
    EXPECT_EQ(ModuleControl::findLauncher(), nullptr);
    // Something else under the launcher's name is not the launcher.
    platform::Registry::set("Dravik", std::make_shared<int>(1));
    // Finding an entry under the name is not enough: a shared int must be told apart from a
    // launcher and give null.
    EXPECT_EQ(ModuleControl::findLauncher(), nullptr);
    bool called = false;
    mc.hideMainLoad();
    EXPECT_EQ(mc.getAppStart(), nullptr);
    mc.faceBookLogin([&](const Json&) { called = true; }, [&] { called = true; }, [&] { called = true; });
    mc.getInAppBillingData(std::vector<std::string>{"a"}, nullptr, [&](const auto&) { called = true; });
    mc.inAppPurchase("a", nullptr, [&](const auto&, const auto&) { called = true; });
    mc.inAppConsume("a", "t", [&](bool) { called = true; });
    mc.Flurry(FlurryType::FLURRY_LOGEVENT, "x");
    // Not even the fail and cancel callbacks run, so a caller without a launcher gets no answer at
    // all and must not wait for one.
    EXPECT_FALSE(called);
    EXPECT_TRUE(launcher->calls.empty());
}

TEST(FlurryType, NamesFollowTheirRules) {
    // The amount goes in as text between the fixed front part and "Rs".
    EXPECT_EQ(FlurryType::shopCoinsEvent("500"), "商店界面_购买金币按钮_500Rs");
    // A button's event is its screen's name, an underscore and the button's name; the ready-made
    // constant must match what the function builds.
    EXPECT_EQ(FlurryType::buttonEvent(FlurryType::FLURRY_LOGINACTIVITY, "游客登录按钮"),
              FlurryType::FLURRY_LOGINACTIVITY_GUESTLOGIN_EVENT);

    // Holding std::string makes the set compare text, not addresses, so two constants with the
    // same wording would collapse into one.
    const std::set<std::string> screens = {
        FlurryType::FLURRY_STARTAPPACTIVITY, FlurryType::FLURRY_LOGINACTIVITY,
        FlurryType::FLURRY_LOADHALLACTIVITY, FlurryType::FLURRY_HALLACTIVITY,
        FlurryType::FLURRY_SIGNACTIVITY,     FlurryType::FLURRY_INFOACTIVITY,
        FlurryType::FLURRY_SETACTIVITY,      FlurryType::FLURRY_SHOPACTIVITY,
        FlurryType::FLURRY_NEWGUIDEACTIVITY, FlurryType::FLURRY_LEVERACTIVITY,
        FlurryType::FLURRY_LOADDESKACTIVITY, FlurryType::FLURRY_DESKACTIVITY,
    };
    // Twelve constants go in, so a smaller size means that two screens share a name. A new screen
    // needs its row above and a new count here.
    EXPECT_EQ(screens.size(), 12u);
    for (const auto& s : screens)
        EXPECT_TRUE(s.ends_with("界面")) << s;

    const char* buttons[] = {
        FlurryType::FLURRY_LOGINACTIVITY_FBLOGIN_EVENT,
        FlurryType::FLURRY_LOGINACTIVITY_GUESTLOGIN_EVENT,
        FlurryType::FLURRY_SIGNACTIVITY_SIGN_EVENT,
        FlurryType::FLURRY_SIGNACTIVITY_SHOP_EVENT,
        FlurryType::FLURRY_SIGNACTIVITY_CLOSE_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_INFO_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_SIGN_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_HELP_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_SET_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_ACTIVITY_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_SHOP_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_RANK_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_RECORD_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_GETFREE_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_LEVER_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_VARIATIANS_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_TOURNAMENT_EVENT,
        FlurryType::FLURRY_HALLACTIVITY_TIGER_EVENT,
        FlurryType::FLURRY_INFOACTIVITY_LOGOUT_EVENT,
        FlurryType::FLURRY_INFOACTIVITY_CHANGENICKNAME_EVENT,
        FlurryType::FLURRY_INFOACTIVITY_CHANGEHEAD_EVENT,
        FlurryType::FLURRY_INFOACTIVITY_ADDCOINS_EVENT,
        FlurryType::FLURRY_SETACTIVITY_NEWGUIDE_EVENT,
        FlurryType::FLURRY_SHOPACTIVITY_COINS_EVENT,
        FlurryType::FLURRY_NEWGUIDEACTIVITY_SKIP_EVENT,
        FlurryType::FLURRY_NEWGUIDEACTIVITY_START_EVENT,
        FlurryType::FLURRY_NEWGUIDEACTIVITY_RECEIVE_EVENT,
        FlurryType::FLURRY_LEVERACTIVITY_BASICTABLE_EVENT,
        FlurryType::FLURRY_LEVERACTIVITY_MIDDLETABLE_EVENT,
        FlurryType::FLURRY_LEVERACTIVITY_VIPTABLE_EVENT,
        FlurryType::FLURRY_LEVERACTIVITY_ROYALTABLE_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_SKILL_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_GIVEUP_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_SEEPOCKER_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_AUTOBIT_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_CANCELAUTOBIT_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_RAISE_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_PK_EVENT,
        FlurryType::FLURRY_DESKACTIVITY_CHAAL_EVENT,
    };
    std::set<std::string> distinct;
    for (std::string b : buttons) {
        distinct.insert(b);
        // The first underscore ends the screen part, and what stands before it must be exactly one
        // of the screens above.
        auto cut = b.find('_');
        // Stops here because substr with npos would return the whole name and the next check would
        // then fail with a misleading message.
        ASSERT_NE(cut, std::string::npos) << b;
        EXPECT_TRUE(screens.count(b.substr(0, cut))) << b;
    }
    // The array has 39 entries, so this fails if any two buttons share an event name; it has to
    // grow with the array.
    EXPECT_EQ(distinct.size(), 39u);
    // Compares the characters: comparing the two pointers could pass even if the texts were the
    // same.
    EXPECT_STRNE(FlurryType::FLURRY_STARTTIMED_INHALL, FlurryType::FLURRY_ENDTIMED_INHALL);
    EXPECT_STRNE(FlurryType::FLURRY_STARTTIMED_INDESK, FlurryType::FLURRY_ENDTIMED_INDESK);
}
