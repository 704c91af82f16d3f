// The free coins: the countdown from the server's wait, the ready button, the collection with its
// fly-up and the new balance, and the collection's reply after the lobby is gone.

#include "main/LobbyFixture.h"

#include "com/hall/util/HallUtil.h"

#include <chrono>

namespace lobby_test {

using com::hall::main::GetFree;
using devserver::Fault;

class FreeCoins : public Lobby {
protected:
    void configure(devserver::DevServerOptions& o) override {
        o.store.firstFreeWait = std::chrono::seconds(0); // ready at the first entry
    }
    bool showsReady(const GetFree& w) {
        return w.bottomGetFreeB->enabled() && w.freeI->visible() && !w.bottomGetFreeT->visible() &&
               !w.freeTipsI->visible();
    }
    bool showsWaiting(const GetFree& w) {
        return !w.bottomGetFreeB->enabled() && !w.freeI->visible() && w.bottomGetFreeT->visible() &&
               w.freeTipsI->visible();
    }
    std::string coinsText() { return hallScene()->playerInfo->coinsT->text(); }
};

TEST_F(FreeCoins, TheCountdownCountsTicksFromTheServersWait) {
    toClearLobby();
    auto w = getFree();
    EXPECT_TRUE(showsReady(*w));
    app->screenshot("lobby_free_coins_ready.png");

    // One second left: shown, then the ready display one tick later.
    server->setFault("getNextFreeTimer", Fault::reply({{"julitime", 1}, {"coin", "500"}}));
    rebuildLobby();
    w = getFree();
    EXPECT_TRUE(showsWaiting(*w));
    EXPECT_EQ(w->bottomGetFreeT->text(), "00:00:01");
    app->step(1.0);
    EXPECT_TRUE(showsReady(*w));
    EXPECT_FALSE(w->timer);

    // Nothing or less left: ready at once; fractions are cut.
    for (Json wait : {Json(0), Json(-5), Json(0.9)}) {
        server->setFault("getNextFreeTimer", Fault::reply({{"julitime", wait}, {"coin", "500"}}));
        rebuildLobby();
        EXPECT_TRUE(showsReady(*getFree())) << wait.dump();
    }

    // Longer waits on the same widget: the text, then one tick.
    w = getFree();
    const std::pair<std::int64_t, const char*> rows[] = {
        {59, "00:00:59"}, {3599, "00:59:59"}, {3600, "01:00:00"}, {7500, "02:05:00"}, {360000, "100:00:00"}};
    for (auto [seconds, text] : rows) {
        w->startTimer(seconds, "1000");
        EXPECT_EQ(w->bottomGetFreeT->text(), text);
        EXPECT_TRUE(showsWaiting(*w));
        app->step(1.0);
        EXPECT_EQ(w->bottomGetFreeT->text(), com::hall::util::clockText(seconds - 1));
    }
    app->step(2.0);
    app->screenshot("lobby_free_coins_counting.png");
    EXPECT_EQ(w->bottomGetFreeT->text(), "99:59:57");
    // A failed ask leaves the widget asking.
    server->setFault("getNextFreeTimer", Fault::refuse("Try later"));
    rebuildLobby();
    EXPECT_TRUE(showsWaiting(*getFree()));
    EXPECT_EQ(getFree()->bottomGetFreeT->text(), "00:00:00");
}

TEST_F(FreeCoins, ACollectionFliesTheAnnouncedAmountUpAndShowsTheNewBalance) {
    toClearLobby();
    auto w = getFree();
    ASSERT_TRUE(showsReady(*w));
    EXPECT_EQ(w->coins, "500");
    // A quick second press sends nothing more.
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    EXPECT_FALSE(w->bottomGetFreeB->enabled());
    EXPECT_TRUE(w->freeI->visible());
    EXPECT_TRUE(analytics->logged("event:大厅界面_免费获取金币按钮"));
    ASSERT_TRUE(pumpUntil([&] { return w->timer != nullptr; }));
    EXPECT_EQ(datasOf("getFreePrice").size(), 1u);
    EXPECT_EQ(datasOf("getFreePrice")[0], "{\"playerId\":\"10001\"}");

    // The fly-up shows the amount just collected, not the next one (1000).
    ASSERT_EQ(w->flyLayer->numChildren(), 1);
    auto pic = std::dynamic_pointer_cast<platform::Image>(w->flyLayer->getChildAt(0));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->texture(), root()->asset->texture("teenpatti_hall_500"));
    EXPECT_EQ(w->coins, "1000");
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 10500);
    EXPECT_EQ(coinsText(), "10,500");
    EXPECT_EQ(w->bottomGetFreeT->text(), "00:05:00");
    EXPECT_TRUE(showsWaiting(*w));
    app->step(0.15);
    app->screenshot("lobby_free_coins_fly_up.png");
    app->step(0.15);
    EXPECT_FLOAT_EQ(w->flyLayer->alpha(), 1);
    EXPECT_FLOAT_EQ(w->flyLayer->y() + w->flyLayer->height(), -10);
    app->step(0.5 + 0.3 + 0.1);
    EXPECT_FLOAT_EQ(w->flyLayer->alpha(), 0);
    EXPECT_EQ(w->flyLayer->numChildren(), 1); // stays, transparent, until the next one
}

TEST_F(FreeCoins, AnAmountWithoutAPictureFliesUpAsGroupedText) {
    server->setFault("getNextFreeTimer", Fault::reply({{"julitime", 0}, {"coin", "1234"}}));
    toClearLobby();
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    auto w = getFree();
    ASSERT_TRUE(pumpUntil([&] { return w->flyLayer->numChildren() == 1; }));
    auto text = std::dynamic_pointer_cast<platform::TextField>(w->flyLayer->getChildAt(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "+1,234");
    app->step(0.2);
    app->screenshot("lobby_free_coins_fly_up_text.png");
    EXPECT_FALSE(traced("missing texture"));
}

TEST_F(FreeCoins, ARefusedOrOddCollectionKeepsTheBalance) {
    toClearLobby();
    auto w = getFree();
    server->setFault("getFreePrice", Fault::refuse("Not yet"));
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    ASSERT_TRUE(drain());
    EXPECT_EQ(root()->flutterPanel->text(), "Not yet");
    // Collecting: disabled, the ready label up, no balance change.
    EXPECT_FALSE(w->bottomGetFreeB->enabled());
    EXPECT_TRUE(w->freeI->visible());
    EXPECT_FALSE(w->bottomGetFreeT->visible());
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 10000);

    // A total that is no amount leaves the balance; the rest of the reply still acts.
    server->setFault("getFreePrice", Fault::reply({{"total", "a lot"}, {"julitime", 300}, {"coin", "1000"}}));
    rebuildLobby();
    w = getFree();
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    ASSERT_TRUE(drain());
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 10000);
    EXPECT_EQ(coinsText(), "10,000");
    EXPECT_EQ(w->bottomGetFreeT->text(), "00:05:00");
}

TEST_F(FreeCoins, TheCollectedBalanceReachesTheRecordAfterTheLobbyIsLeft) {
    toClearLobby();
    // The reply comes after the switch to the table.
    server->setFault("getFreePrice", Fault::delayed(std::chrono::milliseconds(200)));
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
    ASSERT_TRUE(drain());
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 10500);

    // Again, this time into a new lobby whose own countdown request goes out meanwhile.
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    ASSERT_TRUE(pumpUntil([this] { return lobbyShown(); }));
    closeStandIns();
    server->setFault("getFreePrice",
                     Fault::reply({{"total", 2147483648LL}, {"julitime", 300}, {"coin", "2000"}}));
    server->setFault("getNextFreeTimer", Fault::delayed(std::chrono::milliseconds(300)));
    auto old = getFree();
    old->startTimer(0, "1000");
    ASSERT_TRUE(app->tap("bottomGetFreeB"));
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    ASSERT_TRUE(drain());
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 2147483648.0);
    // The new lobby's card shows it, with separators.
    EXPECT_EQ(coinsText(), "2,147,483,648");
}

} // namespace lobby_test
