// The login scene through the real entry against the devserver: the scene behind its loading
// screen, guest and Facebook logins, what a login reply stores, and the failures.

#include "main/LobbyFixture.h"

#include "com/core/util/HttpDataBase.h"
#include "com/login/LoginIndexPanel.h"
#include "platform/anim/Juggler.h"
#include "platform/render/Texture.h"

#include <chrono>

namespace lobby_test {

using com::core::BaseConfig;
using com::core::util::HttpDataBase;
using com::login::HttpLoginData;
using com::login::LoginIndexPanel;
using com::login::LoginMain;
using devserver::Fault;

// Each test goes in through the real entry and then works by taps on named buttons. The outcome is
// scripted beforehand, on the devserver for guest logins and on the desktop social login for
// Facebook, and is read back from the scene, the player record, the requests the server saw and
// the trace.
class Login : public Lobby {
protected:
    // Null while either the login root or its scene is missing, so call it only once loginShown()
    // holds: the tests use the result unchecked.
    std::shared_ptr<LoginIndexPanel> panel() {
        auto l = loginRoot();
        return l && l->loginScene() ? l->loginScene()->loginIndexPanel() : nullptr;
    }
    // Guest, and frames until the login request has ended.
    void pressGuest() {
        // A failed ASSERT in here leaves only this helper, so the calling test runs on to its own
        // checks.
        ASSERT_TRUE(app->tap("guestB"));
        // hasInstance() has to be asked first. The service goes away when the login visit ends,
        // and getInstance() would then make a new one just to be polled.
        ASSERT_TRUE(pumpUntil([] {
            return !HttpLoginData::hasInstance() || HttpLoginData::getInstance()->requestsUnderWay() == 0;
        }));
        app->step(0.1);
    }
    // An instance alone is not enough: the lobby counts as open only when it also hangs in the
    // display tree.
    bool inLobby() { return HallMain::instance() && HallMain::instance()->parent(); }
};

// Follows the first visit from the loading screen to the finished view, then checks the layout,
// the blinking eye and the clean-up when the scene is left.
TEST_F(Login, TheSceneBuildsOnceItsAtlasesAndTheLobbysHaveLoaded) {
    // Not toLogin(), because the next checks need the moment when loading is still under way and
    // no view exists.
    startAndLoad();
    // The switch comes first; the view follows the ten atlas files, behind the loading screen.
    EXPECT_TRUE(entry->loadingScreen()->visible());
    // Holds both when there is no login root yet and when the root is there without its scene.
    EXPECT_FALSE(loginRoot() && loginRoot()->loginScene());
    ASSERT_TRUE(pumpUntil([this] { return loginShown(); }));
    auto lines = app->trace();
    // Index of the first trace line equal to the whole of l, or lines.size() if there is none. A
    // missing switch line therefore gives the largest index and fails the comparison below.
    auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(at("cutoverGame: Dravik_login shown"), at(LoginMain::VIEW_BUILT));
    for (auto marker : {"teenpatti_hall_bg", "lever_basic", "popup_big_bg", "logo"})
        EXPECT_TRUE(root()->asset->hasTexture(marker)) << marker;

    auto scene = loginRoot()->loginScene();
    EXPECT_EQ(scene->bgI->blendMode(), platform::BlendMode::None);
    EXPECT_FALSE(scene->bgI->touchable());
    EXPECT_EQ(scene->boxI->x(), 60);
    EXPECT_EQ(scene->boxI->y(), 200);
    EXPECT_EQ(scene->girlI->x(), 870);
    EXPECT_EQ(scene->girlI->y(), 140);
    // The eye's position already includes the girl's: 870 + 286 = 1156 and 140 + 111.5 = 251.5. It
    // is not relative to her, so moving the girl means moving the eye as well.
    EXPECT_EQ(scene->eyeMc->x(), 870 + 286);
    EXPECT_EQ(scene->eyeMc->y(), 140 + 111.5f);
    EXPECT_TRUE(platform::Juggler::clips().contains(scene->eyeMc.get()));
    // The timings of the blink check below depend on these 5 seconds.
    EXPECT_DOUBLE_EQ(scene->eyeMc->frameDuration(0), 5);
    EXPECT_EQ(panel()->x(), 200);
    EXPECT_EQ(panel()->y(), 320);
    // The guest button is placed from the Facebook button's height plus a gap of 35, so a taller
    // picture there pushes it down.
    EXPECT_EQ(panel()->guestB->y(), panel()->facebookB->height() + 35);
    EXPECT_FALSE(panel()->contentSpriteDebug->visible());
    EXPECT_EQ(panel()->loginInputI->x(), 200);
    EXPECT_EQ(PlayerDataBase::instance().loadBgType, 2u);
    EXPECT_TRUE(analytics->logged("event:登录界面"));

    // The eye blinks, then holds its first (open) frame 5 s.
    auto eye = scene->eyeMc;
    // The limit is a little over the 5 s of the first frame, so the wait covers a full hold. The
    // rest of the blink then has 1 s to come round to frame 0.
    ASSERT_TRUE(app->runUntil([&] { return eye->currentFrame() != 0; }, 5.5));
    ASSERT_TRUE(app->runUntil([&] { return eye->currentFrame() == 0; }, 1));
    // Starts at the frame in which the clip came back to 0, and 4.8 s stays just short of the 5 s
    // hold.
    app->step(4.8);
    EXPECT_EQ(eye->currentFrame(), 0);
    app->screenshot("login_scene.png");
    EXPECT_FALSE(traced("missing texture"));

    // Disposed with the scene: the clip leaves the clock.
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    EXPECT_FALSE(platform::Juggler::clips().contains(eye.get()));
}

// The plain guest path: one tap, one signed request, the reply stored in the player record and the
// lobby opened.
TEST_F(Login, GuestSendsTheDeviceAndOpensTheLobbyWithTheStoredPlayer) {
    toLogin();
    auto firstService = HttpLoginData::getInstance();
    ASSERT_TRUE(app->tap("guestB"));
    EXPECT_TRUE(root()->busyScene->visible());
    ASSERT_TRUE(pumpUntil([this] { return inLobby(); }));
    auto sent = server->requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].methodName, "guestLogin");
    // Compared as text, not as parsed JSON, so the order of the keys and the absence of spaces are
    // part of what is checked.
    EXPECT_EQ(sent[0].datas, std::string("{\"onlyID\":\"") + kDeviceId + "\",\"os\":\"system_android\"}");
    EXPECT_TRUE(sent[0].signOk);
    EXPECT_FALSE(root()->busyScene->visible());
    const auto& p = PlayerDataBase::instance();
    EXPECT_EQ(p.playerId, "10001");
    EXPECT_EQ(p.playerName, "Guest10001");
    EXPECT_EQ(p.haveMoney, 10000);
    EXPECT_TRUE(p.isNewPlayer);
    EXPECT_EQ(BaseConfig::loginPriseConfig.value_or(""), "1000,2000,3000,4000,5000,6000,8000");
    EXPECT_TRUE(analytics->logged("event:登录界面_游客登录按钮"));
    // The service belonged to that visit.
    EXPECT_FALSE(HttpLoginData::hasInstance());
    // Must come after the hasInstance() check, since this call itself creates the next service.
    EXPECT_NE(HttpLoginData::getInstance(), firstService);
    EXPECT_FALSE(traced(kDeviceId));
}

// What a passing login reply stores, one reply shape per row.
TEST_F(Login, ALoginReplyIsReadByTheFieldsRules) {
    struct Row {
        const char* name;
        Json data;
        std::string id;
        double money;
        int loginDay;
        bool isNew;
        std::string prizes;
    };
    // A complete, valid reply. Each row below changes one field of it, so a differing result can
    // come only from that field.
    const Json base = {{"playerId", "7"},       {"playerName", "Asha"},
                       {"headUrl", "2"},        {"haveMoney", 500},
                       {"haveDiamond", 3},      {"loginDay", 3},
                       {"isNewPlayer", "true"}, {"loginPriseConfig", "1,2,3,4,5,6,7"}};
    // Copies base with one field replaced. A discarded value, which no real JSON text yields,
    // stands for removing the field, which leaves null free as an ordinary value.
    auto with = [&](const char* key, Json v) {
        Json d = base;
        if (v.is_discarded())
            d.erase(key);
        else
            d[key] = std::move(v);
        return d;
    };
    // The rules seen here: a numeric id becomes text; only the string "true" marks a new player,
    // not JSON true or "1"; day 3.7 is cut to 3, not rounded to 4; an array of prizes is joined
    // with commas. Money may come as text and may exceed a signed 32-bit integer (2500000000
    // against 2147483647), while a missing or unreadable amount becomes 0.
    const std::vector<Row> rows = {
        {"numeric id", with("playerId", 10001), "10001", 500, 3, true, "1,2,3,4,5,6,7"},
        {"new as JSON true", with("isNewPlayer", true), "7", 500, 3, false, "1,2,3,4,5,6,7"},
        {"new as \"1\"", with("isNewPlayer", "1"), "7", 500, 3, false, "1,2,3,4,5,6,7"},
        {"day 3.7", with("loginDay", 3.7), "7", 500, 3, true, "1,2,3,4,5,6,7"},
        {"prizes as array", with("loginPriseConfig", Json::array({1000, 2000, 3000})), "7", 500, 3, true,
         "1000,2000,3000"},
        {"money as text", with("haveMoney", "2500000000"), "7", 2500000000.0, 3, true, "1,2,3,4,5,6,7"},
        {"money missing", with("haveMoney", Json(Json::value_t::discarded)), "7", 0, 3, true,
         "1,2,3,4,5,6,7"},
        {"money no number", with("haveMoney", "lots"), "7", 0, 3, true, "1,2,3,4,5,6,7"},
    };
    toLogin();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects 99, so a reply that left the money untouched would show. This matters for
        // the rows that expect 0.
        PlayerDataBase::instance().haveMoney = 99;
        server->setFault("guestLogin", Fault::reply(row.data));
        pressGuest();
        // pressGuest() waits for the request only; the lobby may take further frames to open.
        ASSERT_TRUE(pumpUntil([this] { return inLobby(); }));
        const auto& p = PlayerDataBase::instance();
        EXPECT_EQ(p.playerId, row.id);
        EXPECT_EQ(p.playerName, "Asha");
        EXPECT_EQ(p.headUrl, "2");
        EXPECT_EQ(p.haveMoney, row.money);
        EXPECT_EQ(p.haveDiamond, 3);
        EXPECT_EQ(p.loginDay, row.loginDay);
        EXPECT_EQ(p.isNewPlayer, row.isNew);
        // The "-" tells a config that was not set from one stored as an empty string.
        EXPECT_EQ(BaseConfig::loginPriseConfig.value_or("-"), row.prizes);
        ASSERT_TRUE(drain());
        com::control::MainControl::instance()->cutoverGame("Dravik_login");
        ASSERT_TRUE(pumpUntil([this] { return loginShown(); }));
    }

    // No player id, or an empty one: unreadable. Nothing is stored and the scene stays.
    for (const Json& data : {with("playerId", Json(Json::value_t::discarded)), with("playerId", ""),
                             with("playerId", Json::object())}) {
        SCOPED_TRACE(data.dump());
        // A known old value, so that a partly stored reply would be noticed.
        PlayerDataBase::instance().playerId = "before";
        server->setFault("guestLogin", Fault::reply(data));
        pressGuest();
        EXPECT_FALSE(inLobby());
        EXPECT_TRUE(loginShown());
        EXPECT_EQ(PlayerDataBase::instance().playerId, "before");
        ASSERT_TRUE(root()->alertScene);
        EXPECT_EQ(root()->alertScene->tipsT->text(), HttpDataBase::ERROR_REPLY_TEXT);
        // Taken away before the next reply, or the ASSERT on alertScene could be met by the alert
        // of the previous one.
        root()->disposeAlert();
    }
}

// Two ways of failing, shown differently: a refusal puts the server's own words in the toast,
// while a dropped or late reply raises the connection alert. Neither touches the player record.
TEST_F(Login, RefusedDroppedAndLateLoginsKeepTheScene) {
    toLogin();
    auto& p = PlayerDataBase::instance();
    p.playerName = "before";
    server->setFault("guestLogin", Fault::refuse("This device is blocked"));
    pressGuest();
    EXPECT_TRUE(loginShown());
    EXPECT_TRUE(root()->flutterPanel->visible());
    EXPECT_EQ(root()->flutterPanel->text(), "This device is blocked");
    EXPECT_EQ(p.playerName, "before");
    EXPECT_FALSE(root()->busyScene->visible());
    app->step(0.2);
    app->screenshot("login_refused_toast.png");

    // The delayed reply takes 1500 ms against a limit of 300 ms, so it must end as a timeout, just
    // like the dropped one. The short limit also applies to the successful press at the end.
    HttpDataBase::setTimeoutMs(300);
    for (auto fault : {Fault::drop(), Fault::delayed(std::chrono::milliseconds(1500))}) {
        server->setFault("guestLogin", fault);
        pressGuest();
        EXPECT_TRUE(loginShown());
        EXPECT_FALSE(root()->busyScene->visible());
        ASSERT_TRUE(root()->alertScene);
        EXPECT_EQ(root()->alertScene->tipsT->text(), HttpDataBase::BAD_CONNECTION_TEXT);
        EXPECT_EQ(p.playerName, "before");
        root()->disposeAlert();
    }

    // The panel is still usable: the next press gets in.
    server->clearFaults();
    pressGuest();
    EXPECT_TRUE(pumpUntil([this] { return inLobby(); }));
}

// Three presses in one visit, which also shows that a cancelled or failed attempt leaves the
// button usable.
TEST_F(Login, FacebookCancelFailureAndSuccessThroughTheBridge) {
    toLogin();
    auto social = platform::Services::desktopSocialLogin();

    // Cancel: the overlay goes and nothing is said.
    social->scriptLogin({platform::LoginResult::Kind::Cancel, ""});
    ASSERT_TRUE(app->tap("facebookB"));
    EXPECT_TRUE(root()->busyScene->visible());
    app->step(0.5);
    EXPECT_FALSE(root()->busyScene->visible());
    EXPECT_FALSE(root()->alertScene);
    EXPECT_TRUE(analytics->logged("event:登录界面_facebook登录按钮"));

    // Failure: the connection alert.
    social->scriptLogin({platform::LoginResult::Kind::Error, "no network"});
    ASSERT_TRUE(app->tap("facebookB"));
    app->step(0.5);
    EXPECT_FALSE(root()->busyScene->visible());
    ASSERT_TRUE(root()->alertScene);
    EXPECT_EQ(root()->alertScene->buttonCount(), 1u);
    EXPECT_EQ(root()->alertScene->tipsT->text(), HttpDataBase::BAD_CONNECTION_TEXT);
    app->screenshot("login_facebook_failed.png");
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_FALSE(root()->alertScene);
    // Neither the cancelled nor the failed attempt reached the server: the request is sent only
    // once the bridge has given a profile.
    EXPECT_TRUE(datasOf("facebookLogin").empty());

    // Success: the profile as the bridge gives it, then os; the overlay stays up to the reply.
    social->setUser("Priya Sharma", "100000000000042");
    ASSERT_TRUE(app->tap("facebookB"));
    ASSERT_TRUE(pumpUntil([this] { return inLobby(); }));
    auto sent = datasOf("facebookLogin");
    ASSERT_EQ(sent.size(), 1u);
    auto datas = platform::jsonParse(sent[0]);
    ASSERT_TRUE(datas);
    std::vector<std::string> keys;
    for (auto it = datas->begin(); it != datas->end(); ++it)
        keys.push_back(it.key());
    // Meaningful only because this Json keeps the order of insertion; with sorted keys "picture"
    // would come after "os".
    EXPECT_EQ(keys.back(), "os");
    EXPECT_EQ((*datas)["os"], "system_android");
    EXPECT_EQ((*datas)["id"], "100000000000042");
    // The picture field carries the user's id, not an image address.
    EXPECT_EQ((*datas)["picture"], "100000000000042");
    EXPECT_EQ((*datas)["name"], "Priya Sharma");
    // The token is not scripted by the test, so it is read from the request to have something to
    // search the trace for.
    const std::string token = (*datas)["accessToken"].get<std::string>();
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(PlayerDataBase::instance().playerName, "Priya Sharma");
    EXPECT_FALSE(traced(token));
    EXPECT_FALSE(traced(kDeviceId));
}

// In the lobby the login's page is let go (the lobby's pages it loaded stay); a later visit loads
// it again behind the loading screen, as the first did, and leaves the loading kind.
TEST_F(Login, ALaterVisitLoadsItsPageAgainAndLeavesTheLoadingKind) {
    // Looks a page up by name among the texture pages now held, which shows whether it was really
    // let go, beyond its textures being gone from the asset manager.
    auto held = [](const char* page) {
        for (const auto* t : platform::Texture::heldPages())
            if (t->name == page) return true;
        return false;
    };
    toLogin();
    EXPECT_TRUE(held("login"));
    guestIn();
    ASSERT_TRUE(drain());
    EXPECT_FALSE(held("login"));
    EXPECT_FALSE(root()->asset->hasTexture("login_bg"));
    EXPECT_TRUE(held("hallScene1") && held("hallScene4"));
    auto& p = PlayerDataBase::instance();
    // Differs from the 2 that a first visit leaves, so finding 3 afterwards proves that the later
    // visit did not set it again.
    p.loadBgType = 3;
    HallHooks::lobby()->cutoverGame("Dravik_login");
    EXPECT_TRUE(entry->loadingScreen()->visible());
    ASSERT_TRUE(pumpUntil([this] { return loginShown(); }));
    EXPECT_TRUE(held("login"));
    EXPECT_EQ(p.loadBgType, 3u);
    app->step(0.5);
    app->screenshot("login_after_log_out.png");
    EXPECT_FALSE(traced("missing texture"));
}

// The same call is made twice, before and after the guest exists. The callback runs for a passing
// reply only, so calls stays at 0 after the refusal and reaches 1 with the second call.
TEST_F(Login, TheDebugLoginSendsThePlayerIdAndOs) {
    toLogin();
    ASSERT_TRUE(drain());
    int calls = 0;
    HttpLoginData::getInstance()->localLogin("9000010001", [&](const Json& reply) {
        ++calls;
        EXPECT_EQ(reply["data"]["playerId"], 10001);
    });
    ASSERT_TRUE(drain());
    auto sent = datasOf("localLogin");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "{\"playerId\":\"9000010001\",\"os\":\"system_android\"}");
    // No player is known yet: refused; then once the guest exists, found by the debug id.
    EXPECT_EQ(calls, 0);
    pressGuest();
    ASSERT_TRUE(drain());
    // The service is fetched anew because the earlier one ended with the login visit. The callback
    // holds calls by reference, so the requests are drained before the test returns.
    HttpLoginData::getInstance()->localLogin("9000010001", [&](const Json&) { ++calls; });
    ASSERT_TRUE(drain());
    EXPECT_EQ(calls, 1);
}

// Without the login atlas anywhere: the loading screen goes, the error alert says so, no view.
TEST_F(Login, AtlasesFoundNowhereEndInTheErrorAlert) {
    // Has to come before startAndLoad(), which begins the loading that is meant to fail.
    useClientTree({"core"});
    startAndLoad();
    ASSERT_TRUE(pumpUntil([this] { return root()->alertScene != nullptr; }, 5));
    EXPECT_EQ(root()->alertScene->tipsT->text(), HttpDataBase::ERROR_REPLY_TEXT);
    EXPECT_FALSE(entry->loadingScreen()->visible());
    // The login root itself exists even though its atlases failed; only the scene inside it is
    // absent.
    EXPECT_FALSE(loginRoot()->loginScene());
    EXPECT_FALSE(traced(LoginMain::VIEW_BUILT));
}

} // namespace lobby_test
