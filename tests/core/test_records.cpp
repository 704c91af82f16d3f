/*
 * Checks the start values of the process-wide settings and of the player record, the choice of
 * servlet address and the sign-in rule. Both records are shared by the whole process, so the
 * fixture resets them before and after each test, and a test may write to them freely.
 */
#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"

#include <gtest/gtest.h>

using com::core::BaseConfig;
using com::core::PlayerDataBase;

class Records : public ::testing::Test {
protected:
    void SetUp() override {
        BaseConfig::resetForTests();
        PlayerDataBase::instance().resetForTests();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Records, ServletFollowsTheDebugFlag) {
    BaseConfig::httpUrl = "http://127.0.0.1:1/release";
    BaseConfig::httpUrlDebug = "http://127.0.0.1:1/debug";
    EXPECT_TRUE(BaseConfig::debug);
    // debug still has its start value here, so the debug address is chosen. Clearing the flag
    // changes the very next call, so the choice is made per call and not stored.
    EXPECT_EQ(BaseConfig::getCurrHttpUrl(), "http://127.0.0.1:1/debug");
    BaseConfig::debug = false;
    EXPECT_EQ(BaseConfig::getCurrHttpUrl(), "http://127.0.0.1:1/release");
}

TEST_F(Records, StartValuesBeforeTheFirstLogin) {
    EXPECT_EQ(BaseConfig::stageWidth, 1440);
    EXPECT_EQ(BaseConfig::stageHeight, 900);
    EXPECT_EQ(BaseConfig::stageHalfWidth, 720);
    EXPECT_EQ(BaseConfig::stageHalfHeight, 450);
    EXPECT_EQ(BaseConfig::gameSoundVolume, 50u);
    EXPECT_EQ(BaseConfig::bgMusicVolume, 50u);
    EXPECT_FALSE(BaseConfig::loginPriseConfig.has_value());
    EXPECT_EQ(BaseConfig::verNum, "0.1");

    auto& p = PlayerDataBase::instance();
    EXPECT_EQ(p.playerName, "未登录");
    EXPECT_TRUE(p.token.empty());
    EXPECT_TRUE(p.os.empty());
    EXPECT_TRUE(p.onlyID.empty());
    EXPECT_EQ(p.loginDay, 0);
    EXPECT_TRUE(p.isneedSiginShow);
    EXPECT_TRUE(p.isneedNewGuideShow);
    EXPECT_TRUE(p.isNewPlayer);
    EXPECT_FALSE(p.isInGame);
    EXPECT_FALSE(p.isroomConfig);
    EXPECT_EQ(p.loadBgType, 1u);
    EXPECT_EQ(p.haveMoney, 0.0);
}

TEST_F(Records, OneRecordPerProcessAndSignInDue) {
    auto& p = PlayerDataBase::instance();
    // The product is 12884901888, three times 2^32. A double holds whole numbers exactly up to
    // 2^53.
    p.haveMoney = 4294967296.0 * 3; // beyond 32 bits stays exact
    EXPECT_EQ(&p, &PlayerDataBase::instance());
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 12884901888.0);

    struct Case {
        int loginDay;
        bool due;
    } cases[] = {{0, true}, {1, true}, {7, true}, {99, true}, {100, false}, {103, false}, {107, false}};
    // The cases place the change between 99 (due) and 100 (not due).
    for (auto c : cases) {
        p.loginDay = c.loginDay;
        EXPECT_EQ(p.isSignInDue(), c.due) << c.loginDay;
    }
}
