// The lobby root, its controller and main scene through the real entry against the devserver:
// the first popups of an entry, the openers and their layers, the closed-mode notice, leaving.

#include "main/LobbyFixture.h"

#include "com/component/AlertScene.h"
#include "com/hall/HallPopups.h"
#include "com/hall/main/DevelopmentAlertScene.h"
#include "com/hall/main/HallBars.h"
#include "com/hall/main/RoomFirstLevel.h"
#include "com/hall/popup/LobbyPopup.h"

namespace lobby_test {

using com::component::AlertSceneControl;
using com::hall::control::PopupArgs;
using com::hall::main::GetFreeControl;
using com::hall::main::RankTransactionControl;
using com::hall::main::RoomFirstLevelControl;
using com::hall::main::SettingFriendControl;
using com::hall::main::ShopActivityControl;

class Hall : public Lobby {
protected:
    // Names come in child order, so back() is the popup opened last on the root's popup layer.
    std::vector<std::string> popupNames() {
        std::vector<std::string> names;
        for (int i = 0; i < popups(); ++i)
            names.push_back(popupName(i));
        return names;
    }
    // Lists the popups that lie in the lobby's own content scene instead of the popup layer. Child
    // 0 is skipped because it is there with no popup open. Call it only while a lobby stands: the
    // controller outlives its lobby, and its contentScene() is then null.
    std::vector<std::string> lobbyLayerNames() {
        std::vector<std::string> names;
        auto content = HallMainControl::instance()->contentScene();
        for (int i = 1; i < content->numChildren(); ++i)
            names.push_back(content->getChildAt(i)->name());
        return names;
    }
    // Leaves for the table's stand-in and comes back, as the table does.
    void viaTable() {
        // This call ends the lobby and HallHooks no longer has one, so the way back has to go
        // through MainControl.
        HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
        com::control::MainControl::instance()->cutoverGame("Dravik_hall");
        // A fatal assertion needs a void function and returns only from this helper; the calling
        // test goes on after a failure here.
        ASSERT_TRUE(pumpUntil([this] { return lobbyShown(); }));
    }
};

TEST_F(Hall, ANewPlayersFirstEntryOpensTheSignInThenTheGuide) {
    std::vector<std::string> order;
    // The recorded count shows the order: "hook:0" would mean the hook ran before the popups, and
    // a second run would add a second element. The hook has to be added before toLobby(), which
    // triggers it.
    HallHooks::addLobbyEntryHook("test", [&] { order.push_back("hook:" + std::to_string(popups())); });
    toLobby();
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"standIn:sign", "standIn:newGuide"}));
    // The entry hook runs once, after the first popups.
    EXPECT_EQ(order, (std::vector<std::string>{"hook:2"}));
    auto& p = PlayerDataBase::instance();
    EXPECT_FALSE(p.isneedSiginShow);
    EXPECT_FALSE(p.isneedNewGuideShow);
    for (auto e : {"event:大厅界面", "event:游戏测试统计信息", "start:进入大厅"})
        EXPECT_TRUE(analytics->logged(e)) << e;
    EXPECT_FALSE(analytics->logged("event:加载大厅界面")); // the login loaded the lobby's atlases
    app->screenshot("lobby_first_entry_sign_in_and_guide.png");

    closeStandIns();
    EXPECT_EQ(popups(), 0);
    app->step(0.6);
    app->screenshot("lobby_main.png");
    EXPECT_FALSE(traced("missing texture"));

    // The layout of the widgets on the design stage.
    auto scene = hallScene();
    EXPECT_EQ(scene->playerInfo->x(), 30);
    EXPECT_EQ(scene->playerInfo->y(), 35);
    EXPECT_EQ(scene->settingFriend->x(), 1440 - 30 - 430);
    EXPECT_EQ(scene->settingFriend->y(), 40);
    EXPECT_EQ(scene->shopActivity->x(), 220);
    EXPECT_EQ(scene->shopActivity->y(), 900 - 20 - 130);
    EXPECT_EQ(scene->rankTransaction->x(), 1440 - 220 - 340);
    EXPECT_EQ(scene->getFree->y(), 900 - 170);
    EXPECT_EQ(scene->roomFirstLevel->y(), 280);
    // (1440 - 486) / 2 + 5 = 477 + 5 = 482; 954 is even, so the integer division drops nothing.
    EXPECT_EQ(scene->logoPanel->x(), (1440 - 486) / 2 + 5);
}

// The first popups of an entry by the day, the once-per-start flag and the new-player flag, and
// on the return from a table.
TEST_F(Hall, TheFirstPopupsFollowTheDayTheFlagAndTheNewPlayer) {
    toLobby();
    // Drained so that no reply of the first entry arrives while the rows set the player's fields.
    ASSERT_TRUE(drain());
    struct Row {
        int loginDay;
        bool needSign, isNew;
        std::vector<std::string> popups;
    };
    // The sign-in needs both its flag and a fitting day: 0 and 3 let it through, 103 holds it back
    // even with needSign true. The guide follows isNew alone, and it comes after the sign-in when
    // both open.
    const std::vector<Row> rows = {
        {3, true, true, {"standIn:sign", "standIn:newGuide"}},
        {3, true, false, {"standIn:sign"}},
        {3, false, true, {"standIn:newGuide"}},
        {103, true, true, {"standIn:newGuide"}},
        {103, true, false, {}},
        {0, true, false, {"standIn:sign"}},
    };
    auto& p = PlayerDataBase::instance();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.loginDay) + " " + std::to_string(row.needSign) + " " +
                     std::to_string(row.isNew));
        p.loginDay = row.loginDay;
        p.isneedSiginShow = row.needSign;
        p.isNewPlayer = row.isNew;
        // The popups of the trip before are left open on purpose: the exact lists below hold only
        // if they go with the lobby that is left.
        viaTable();
        EXPECT_EQ(popupNames(), row.popups);
        // Back from the table: the sign-in popup was shown since the start, the guide comes again.
        viaTable();
        // For {3, true, true} the first trip gives the sign-in and the guide and uses up
        // isneedSiginShow, while isNewPlayer stays true, so this trip gives the guide alone.
        EXPECT_EQ(popupNames(),
                  row.isNew ? std::vector<std::string>{"standIn:newGuide"} : std::vector<std::string>{});
        drain();
    }
}

TEST_F(Hall, EveryBarButtonLogsThenOpensItsPopupOnItsLayer) {
    std::vector<PopupArgs> setArgs;
    HallHooks::registerPopup("set", [&](const PopupArgs& a) {
        setArgs.push_back(a);
        auto standIn = test_popups::standIn("settings")(a);
        standIn->setName("set:" + a.menu);
        return standIn;
    });
    toLobby();
    closeStandIns();

    // The top-right bar shows sign-in, settings and help; the friends button is not on screen.
    EXPECT_FALSE(app->find("friendB"));
    auto bar = hallScene()->settingFriend;
    // The three buttons stand 150 apart from 0, so the absent friends button leaves no gap in the
    // bar.
    EXPECT_EQ(bar->siginB->x(), 0);
    EXPECT_EQ(bar->settingB->x(), 150);
    EXPECT_EQ(bar->helpB->x(), 300);
    for (auto tips : {bar->friendTips, bar->settingTips, bar->helpTips, hallScene()->shopActivity->shopTips,
                      hallScene()->rankTransaction->rankTips})
        EXPECT_FALSE(tips->visible());

    struct Row {
        const char* button;
        const char* event;
        const char* popup;
        // True when the popup belongs on the root's popup layer, false when it belongs in the
        // lobby's content scene; it picks the list that is searched.
        bool popupLayer;
    };
    const Row rows[] = {
        {"siginB", "大厅界面_签到按钮", "standIn:sign", true},
        {"settingB", "大厅界面_设置按钮", "set:index", false},
        {"helpB", "大厅界面_帮助按钮", "set:help", false},
        {"activityB", "大厅界面_公告活动按钮", "standIn:activity", true},
        {"shopB", "大厅界面_商店按钮", "standIn:shop", false},
        {"rankB", "大厅界面_排行按钮", "standIn:rank", false},
        {"transactionB", "大厅界面_记录按钮", "standIn:record", false},
        {"headIconI", "大厅界面_个人信息按钮", "standIn:playerDetails", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        // Cleared for each row, so that the event found below comes from this tap.
        analytics->analytics.clear();
        ASSERT_TRUE(app->tap(row.button));
        EXPECT_TRUE(analytics->logged(std::string("event:") + row.event));
        auto names = row.popupLayer ? popupNames() : lobbyLayerNames();
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), row.popup);
        app->step(0.5);
        closeStandIns();
    }
    // One call for settings and one for help; the other buttons do not go through "set".
    EXPECT_EQ(setArgs.size(), 2u);

    // Two presses, two shops; lobby-layer popups lie beneath the popup layer's.
    HallHooks::lobby()->showShopPanel();
    HallHooks::lobby()->showShopPanel(3);
    HallHooks::lobby()->showSignPanle();
    EXPECT_EQ(lobbyLayerNames(), (std::vector<std::string>{"standIn:shop", "standIn:shop"}));
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"standIn:sign"}));
    // The two name lists say nothing about depth, so the layers' places in the root are compared:
    // the lower index is drawn first and lies beneath.
    EXPECT_LT(root()->getChildIndex(root()->contentScene.get()),
              root()->getChildIndex(root()->popupLayer.get()));
    app->step(0.5);
    app->screenshot("lobby_popups_on_their_layers.png");
    closeStandIns();
}

// The kept get-free popup: made once per lobby, shown again and hidden by the controller.
TEST_F(Hall, TheGetFreePopupIsMadeOncePerLobby) {
    // Counts the easing calls and passes them on to LobbyPopup, so the popup still opens and
    // closes as a real one.
    struct Kept : public com::hall::popup::LobbyPopup {
        Kept() { keepWhenClosed(); }
        int shown = 0, hidden = 0;
        void easeInPanel(double time) override {
            ++shown;
            LobbyPopup::easeInPanel(time);
        }
        void easeOutPanel(double time) override {
            ++hidden;
            LobbyPopup::easeOutPanel(time);
        }
    };
    int made = 0;
    HallHooks::registerPopup("getFree", [&](const PopupArgs&) {
        ++made;
        return platform::make<Kept>();
    });
    toLobby();
    auto lobby = HallHooks::lobby();
    lobby->showTopGetFreePanel();
    lobby->closeTopGetFreePanel();
    lobby->showTopGetFreePanel();
    EXPECT_EQ(made, 1);
    // Index -1 is the last child, the popup just shown. The cast gives null for another type,
    // which the next line catches before kept is used.
    auto kept = std::dynamic_pointer_cast<Kept>(lobby->contentScene()->getChildAt(-1));
    ASSERT_TRUE(kept);
    // Show, close, show: two easings in and one out on the same object.
    EXPECT_EQ(kept->shown, 2);
    EXPECT_EQ(kept->hidden, 1);
    viaTable();
    // The lobby is looked up again, since the variable above still refers to the one that was
    // left. The new lobby holds no kept popup, so the factory runs a second time.
    HallHooks::lobby()->showTopGetFreePanel();
    EXPECT_EQ(made, 2);
}

TEST_F(Hall, TheClosedModeNoticeOpensOnceAndClosesByItsBackButton) {
    toLobby();
    closeStandIns();
    for (auto mode : {"gameMode_variatians_b", "gameMode_championship_b", "gameMode_guess_b"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(app->tap(mode));
        // This copy keeps the notice alive after the scene has dropped it, so that its parent can
        // still be checked below.
        auto notice = hallScene()->developmentAlertScene;
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->parent(), hallScene().get());
        // While it is open, the notice's control is the shared alert instance.
        EXPECT_EQ(AlertSceneControl::instance(), notice->control());
        EXPECT_EQ(notice->tipsT->text(), "");
        app->step(0.5);
        if (std::string(mode) == "gameMode_variatians_b") app->screenshot("lobby_closed_mode_notice.png");
        // Its dimmer takes the taps meant for the lobby beneath.
        ASSERT_TRUE(app->tap(mode));
        // The same object as before: the second tap neither closed the notice nor made another.
        EXPECT_EQ(hallScene()->developmentAlertScene, notice);
        ASSERT_TRUE(app->tap("developmentBackB"));
        app->step(0.5);
        EXPECT_FALSE(hallScene()->developmentAlertScene);
        EXPECT_FALSE(notice->parent());
        EXPECT_FALSE(AlertSceneControl::instance());
        // A closed mode must leave no room id behind and must not leave the lobby.
        EXPECT_TRUE(PlayerDataBase::instance().playerRoomId.empty());
        EXPECT_TRUE(HallMain::instance()->parent());
    }
    // Two of the logged names differ from the button names: championship and guess appear as
    // tournament and tiger.
    EXPECT_TRUE(analytics->logged("event:大厅界面_variatians场按钮"));
    EXPECT_TRUE(analytics->logged("event:大厅界面_tournament场按钮"));
    EXPECT_TRUE(analytics->logged("event:大厅界面_tiger场按钮"));

    // An alert of the root shown meanwhile keeps its control when the notice goes.
    ASSERT_TRUE(app->tap("gameMode_guess_b"));
    app->step(0.5);
    root()->showAlertScene("Something else", 1);
    // The root's alert opened later and took over the shared instance from the notice, which is
    // still open beneath it.
    auto rootAlert = root()->alertScene->control();
    hallScene()->developmentAlertScene->control()->okBHandler(); // its back button, under the alert
    app->step(0.5);
    EXPECT_FALSE(hallScene()->developmentAlertScene);
    // In the loop above, closing the notice cleared the instance. Here it has to stay, so a
    // closing notice may clear it only while it is still its own.
    EXPECT_EQ(AlertSceneControl::instance(), rootAlert);
}

TEST_F(Hall, LeavingEndsTheLobbyAndItsControllerTouchesNoViewAfterwards) {
    toLobby();
    closeStandIns();
    auto controller = HallMainControl::instance();
    // Held across the switch, so that the old scene can be asked whether it was disposed.
    auto scene = hallScene();
    HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
    EXPECT_TRUE(analytics->logged("end:退出大厅"));
    EXPECT_TRUE(scene->isDisposed());
    // Passes with no HallMain left as well as with one that is off the stage.
    EXPECT_FALSE(HallMain::instance() && HallMain::instance()->parent());
    EXPECT_FALSE(HallSceneControl::instance());
    EXPECT_FALSE(GetFreeControl::instance());
    EXPECT_FALSE(RoomFirstLevelControl::instance());
    EXPECT_FALSE(SettingFriendControl::instance());
    EXPECT_FALSE(ShopActivityControl::instance());
    EXPECT_FALSE(RankTransactionControl::instance());
    EXPECT_FALSE(HallHooks::hasLobby());
    app->step(0.5);
    app->screenshot("lobby_table_key.png");

    // The last controller stays the instance, and does nothing.
    EXPECT_EQ(HallMainControl::instance(), controller);
    // The calls go through the kept controller because HallHooks has no lobby to offer now.
    controller->showShopPanel();
    controller->showSignPanle();
    controller->updateCoins("5");
    controller->cutoverGame("Dravik_login");
    EXPECT_EQ(popups(), 0);
    EXPECT_EQ(controller->contentScene(), nullptr);
    EXPECT_TRUE(app->find("standInScene"));

    // Back from the table: a fresh lobby.
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    ASSERT_TRUE(pumpUntil([this] { return lobbyShown(); }));
    EXPECT_NE(HallMainControl::instance(), controller);
    // The old scene is still held, so the new one cannot have received its address: unequal
    // pointers do mean a new object.
    EXPECT_NE(hallScene(), scene);
    // Left true, this flag would make playHallSound() release the lobby music instead of starting
    // it.
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    app->step(0.5);
    app->screenshot("lobby_back_from_table.png");
}

TEST_F(Hall, LogOutReturnsToTheLoginAndTheNextLoginShowsTheSignInAgain) {
    toLobby();
    closeStandIns();
    ASSERT_TRUE(drain());
    // As the player-info popup's log-out does.
    auto& p = PlayerDataBase::instance();
    // The first entry used the flag up, so without this line the next login would open no sign-in.
    p.isneedSiginShow = true;
    p.loadBgType = 2;
    HallHooks::lobby()->cutoverGame("Dravik_login");
    EXPECT_FALSE(HallHooks::hasLobby());
    ASSERT_TRUE(pumpUntil([this] { return loginShown(); })); // its page loads again
    app->step(0.5);
    app->screenshot("lobby_logged_out.png");
    guestIn();
    // The guide comes back too, since nothing in this test has reported it as finished.
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"standIn:sign", "standIn:newGuide"}));
}

TEST_F(Hall, UpdataHeadShowsABuiltInAvatarAndKeepsTheHeadForAnUnknownOne) {
    toLobby();
    auto head = hallScene()->playerInfo->headIconI;
    auto before = head->texture();
    // The unknown id goes first, while the head still shows the texture saved in before.
    HallHooks::lobby()->updataHead("9");
    EXPECT_EQ(head->texture(), before);
    HallHooks::lobby()->updataHead("3");
    EXPECT_EQ(head->texture(), root()->asset->texture("info_headicon3_130X130"));
    EXPECT_EQ(head->width(), 130);
    // Covers the call with "9" too: the old head must be kept without a traced texture miss.
    EXPECT_FALSE(traced("missing texture"));
}

TEST_F(Hall, TheFinishedGuideIsReportedOnceAndItsRewardCredited) {
    toLobby();
    closeStandIns();
    ASSERT_TRUE(drain());
    auto& p = PlayerDataBase::instance();
    // Looks the label up at each call, so it reads the text as it is at that moment.
    auto coins = [this] { return hallScene()->playerInfo->coinsT->text(); };

    // Refused: still new, the balance as it was; the guide comes again at the next entry.
    server->setFault("updateIsNewPlayer", devserver::Fault::refuse("Try again"));
    HallHooks::lobby()->updateIsNewPlayer();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(p.isNewPlayer);
    EXPECT_EQ(p.haveMoney, 10000);
    EXPECT_EQ(root()->flutterPanel->text(), "Try again");

    server->clearFaults();
    analytics->analytics.clear();
    HallHooks::lobby()->updateIsNewPlayer();
    // Checked before drain(), while the request is still under way.
    EXPECT_TRUE(root()->busyScene->visible());
    ASSERT_TRUE(drain());
    EXPECT_TRUE(analytics->logged("event:新手指引界面_引导完成领取金币奖励按钮"));
    auto sent = datasOf("updateIsNewPlayer");
    // The refused request counts as sent, hence two.
    ASSERT_EQ(sent.size(), 2u);
    // Compared as raw text, so the order of the keys counts, and false has to be sent as a string,
    // not as a JSON boolean.
    EXPECT_EQ(sent.back(), "{\"playerId\":\"10001\",\"isNewPlayer\":\"false\"}");
    EXPECT_FALSE(p.isNewPlayer);
    EXPECT_EQ(p.haveMoney, 12000);
    EXPECT_EQ(coins(), "12,000");

    // No longer new: nothing is sent or logged.
    analytics->analytics.clear();
    HallHooks::lobby()->updateIsNewPlayer();
    EXPECT_EQ(datasOf("updateIsNewPlayer").size(), 2u);
    EXPECT_TRUE(analytics->analytics.empty());

    // A reward of 2^31 stays positive; one that is no amount leaves the balance.
    for (auto [money, expected] : {std::pair<Json, double>{2147483648LL, 2147483648.0},
                                   std::pair<Json, double>{"lots", 2147483648.0}}) {
        // Set again for each row, because a player who is no longer new sends no request.
        p.isNewPlayer = true;
        server->setFault("updateIsNewPlayer", devserver::Fault::reply({{"haveMoney", money}}));
        HallHooks::lobby()->updateIsNewPlayer();
        ASSERT_TRUE(drain());
        EXPECT_FALSE(p.isNewPlayer);
        // The reply's haveMoney replaces the balance and is not added to it: from 12000 the first
        // row ends at 2147483648, not 2147495648. That is one more than a signed 32-bit integer
        // holds. The second row sends a text, so the first row's balance stays, yet the new-player
        // flag is cleared all the same.
        EXPECT_EQ(p.haveMoney, expected);
        EXPECT_EQ(coins(), "2,147,483,648");
    }
}

// A lobby reached without the login's atlas load (its marker missing) loads its own atlases.
TEST_F(Hall, ALobbyWithoutItsAtlasesLoadsThemBehindTheLoadingScreen) {
    // An empty sprite takes the login's place, so nothing loads the lobby's atlases beforehand.
    com::control::MainControl::registerScene("Dravik_login",
                                             [] { return platform::make<platform::Sprite>(); });
    startAndLoad();
    // The precondition of the test: with the texture already there, the entry would have nothing
    // to load.
    ASSERT_FALSE(root()->asset->hasTexture("teenpatti_hall_bg"));
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    // Read before any pumping: the switch itself puts the loading screen up, and the scene is
    // built only after the load.
    EXPECT_TRUE(entry->loadingScreen()->visible());
    EXPECT_FALSE(hallScene());
    EXPECT_TRUE(analytics->logged("event:加载大厅界面"));
    ASSERT_TRUE(pumpUntil([this] { return lobbyShown(); }));
    EXPECT_TRUE(hallScene()->built());
    EXPECT_FALSE(traced("missing texture"));
}

// With the real sign-in and player-info popups registered, as the module entry does.
TEST_F(Hall, TheRealPopupsOpenFromTheLobbyAndTheirCallsReachIt) {
    com::hall::registerPopups();
    HallHooks::registerPopup("newGuide", test_popups::standIn("newGuide"));
    toLobby();
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"SignPanle", "standIn:newGuide"}));
    app->step(0.5);
    app->screenshot("lobby_real_sign_in_under_guide_stand_in.png");
    // Closes the guide only; the real sign-in stays open, and its button is tapped next.
    closeStandIns();
    // Today's claim: the popup credits the reward and the lobby's card shows it.
    ASSERT_TRUE(app->tap("lightB"));
    ASSERT_TRUE(pumpUntil([this] { return popups() == 0; }));
    // 10000 at the start plus the day's 1000.
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 11000);
    EXPECT_EQ(hallScene()->playerInfo->coinsT->text(), "11,000");
    // The head opens the player info, whose log-out leaves for the login scene.
    ASSERT_TRUE(app->tap("headIconI"));
    ASSERT_TRUE(drain());
    app->step(0.5);
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"PlayerDetails"}));
    app->screenshot("lobby_player_details.png");
    ASSERT_TRUE(app->tap("loginOutB"));
    // The lobby is gone as soon as the tap returns, while the login scene has to be waited for.
    EXPECT_FALSE(HallHooks::hasLobby());
    EXPECT_TRUE(pumpUntil([this] { return loginShown(); }));
    // Here the popup's own log-out raises the flag, which the log-out test above sets by hand.
    EXPECT_TRUE(PlayerDataBase::instance().isneedSiginShow);
}

} // namespace lobby_test
