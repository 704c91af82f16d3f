// The lobby with every real popup registered, as the module entry does: a new player meets the
// guide over the sign-in popup, walks it to the end, and the server's reward reaches the card once.

#include "main/LobbyFixture.h"

#include "com/hall/HallPopups.h"

namespace lobby_test {

class WholeLobby : public Lobby {
protected:
    void SetUp() override {
        Lobby::SetUp();
        com::hall::registerPopups();
    }
    std::vector<std::string> popupNames() {
        std::vector<std::string> names;
        for (int i = 0; i < popups(); ++i)
            names.push_back(popupName(i));
        return names;
    }
    // A tap on a named object, then the frames a player's next look takes.
    void press(const std::string& name) {
        ASSERT_TRUE(app->tap(name)) << name;
        app->step(0.1);
    }
};

TEST_F(WholeLobby, ANewPlayerWalksTheGuideOverTheSignInAndIsRewardedOnce) {
    toLobby();
    ASSERT_TRUE(pumpUntil([this] { return app->find("newbie_startB") != nullptr; }));
    app->step(0.5);
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"SignPanle", "newGuidePanel"}));
    app->screenshot("whole_lobby_guide_over_sign_in.png");

    // Scene 1: start, next, the two quizzes answered right, enter.
    press("newbie_startB");
    press("newbie_nextB");
    for (int quiz = 0; quiz < 2; ++quiz) {
        press("newbie_tap1_bB");
        press("newbie_nextB");
    }
    // Scene 2: nine touches anywhere; the last closes the guide and reports it.
    ASSERT_TRUE(app->find("newguideScene2"));
    const double before = PlayerDataBase::instance().haveMoney;
    for (int step = 1; step <= 9; ++step) {
        app->tap(60, 620);
        app->step(0.1);
        if (step == 8) app->screenshot("whole_lobby_guide_reward_step.png");
    }
    ASSERT_TRUE(drain());
    app->step(0.5);
    EXPECT_FALSE(app->find("newGuidePanel"));
    EXPECT_EQ(datasOf("updateIsNewPlayer").size(), 1u);
    EXPECT_FALSE(PlayerDataBase::instance().isNewPlayer);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, before + 2000);
    EXPECT_EQ(hallScene()->playerInfo->coinsT->text(), "12,000");

    // The sign-in popup beneath is still there and claimable: the day's reward adds to it.
    EXPECT_EQ(popupNames(), (std::vector<std::string>{"SignPanle"}));
    press("lightB");
    ASSERT_TRUE(pumpUntil([this] { return popups() == 0; }));
    EXPECT_EQ(hallScene()->playerInfo->coinsT->text(), "13,000");
    app->screenshot("whole_lobby_after_guide_and_sign_in.png");

    // The next entry (back from a table) opens no guide and sends no second report.
    rebuildLobby();
    EXPECT_EQ(popups(), 0);
    EXPECT_EQ(datasOf("updateIsNewPlayer").size(), 1u);
    EXPECT_FALSE(traced("missing texture"));
}

} // namespace lobby_test
