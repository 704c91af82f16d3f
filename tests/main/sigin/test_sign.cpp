// The daily sign-in popup against the development server: the day cards, a claim, its refusals
// and failures, a claim whose popup has gone, and the reward list.

#include "SiginFixture.h"

#include "com/core/util/SharedAssets.h"
#include "com/hall/sigin/SignPanle.h"
#include "platform/render/Texture.h"

using com::hall::sigin::SigninItem;
using com::hall::sigin::SignPanle;
using Look = SigninItem::Look;

namespace sigin_test {

namespace {
// Each card as a letter: T today, L later (grey), C claimed or earlier (gold).
std::string looks(int loginDay) {
    std::string out;
    for (int d = 1; d <= 7; ++d) {
        auto l = SigninItem::lookFor(d, loginDay);
        out += l == Look::Today ? 'T' : l == Look::Later ? 'L' : 'C';
    }
    return out;
}
} // namespace

TEST(SignLooks, FollowTheLoginDay) {
    const std::pair<int, std::string> table[] = {
        {0, "LLLLLLL"}, {1, "TLLLLLL"},   {3, "CCTLLLL"},   {7, "CCCCCCT"},
        {8, "CCCCCCC"}, {100, "CCCCCCC"}, {103, "CCCLLLL"}, {107, "CCCCCCC"},
    };
    for (const auto& [day, expected] : table)
        EXPECT_EQ(looks(day), expected) << "login day " << day;
}

class SignPopup : public Sigin {
protected:
    std::shared_ptr<SignPanle> open() {
        lobby->showSignPanle();
        app->step(0.5);
        return top<SignPanle>();
    }
    static std::vector<std::string> amounts(const SignPanle& p) {
        std::vector<std::string> out;
        for (auto& item : p.items)
            out.push_back(item->amountT->text());
        return out;
    }
};

TEST_F(SignPopup, TodaysCardClaimsOnceAndTheLobbyButtonShowsItClaimed) {
    openLobby();
    login();
    setLoginDay(3);
    login();
    ASSERT_EQ(PlayerDataBase::instance().loginDay, 3);
    const int64_t before = int64_t(PlayerDataBase::instance().haveMoney);

    auto popup = open();
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->items.size(), 7u);
    ASSERT_EQ(popup->currentItem, popup->items[2]);
    EXPECT_EQ(popup->captionT->text(), SignPanle::CAPTION);
    for (auto& item : popup->items) {
        EXPECT_EQ(item->dayT->text(), "Day" + std::to_string(item->day));
        EXPECT_EQ(item->coinsT->text(), "COINS");
        EXPECT_EQ(bool(item->lightB), item->day == 3);
        const bool gold = item->day <= 3;
        EXPECT_EQ(item->face->texture(),
                  com::core::util::SharedAssets::texture(gold ? "sign_ok" : "sign_no"));
        EXPECT_EQ(item->dayT->format().color, gold ? 0xFFC55Fu : 0xD6D6D6u);
    }
    EXPECT_EQ(amounts(*popup),
              (std::vector<std::string>{"1000", "2000", "3000", "4000", "5000", "6000", "8000"}));
    app->screenshot("sign_day3.png");

    // A tap anywhere on today's card presses its button.
    app->tap(app->centreOf(*popup->items[2]->amountT).x, app->centreOf(*popup->items[2]->amountT).y);
    ASSERT_TRUE(pumpUntil([&] { return popup->isDisposed(); }));
    auto claims = requestsOf("getLoginPrise");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_TRUE(claims[0].signOk);
    EXPECT_EQ(claims[0].datas, "{\"playerId\":\"" + PlayerDataBase::instance().playerId + "\"}");
    EXPECT_EQ(PlayerDataBase::instance().loginDay, 103);
    EXPECT_EQ(int64_t(PlayerDataBase::instance().haveMoney), before + 3000);
    EXPECT_EQ(lobby->coins, (std::vector<std::string>{std::to_string(before + 3000)}));
    EXPECT_FALSE(root()->flutterPanel->visible()); // no toast for a claim

    popup = open();
    EXPECT_FALSE(popup->currentItem);
    for (auto& item : popup->items)
        EXPECT_EQ(item->face->texture(),
                  com::core::util::SharedAssets::texture(item->day <= 3 ? "sign_ok" : "sign_no"));
    EXPECT_FALSE(app->find("lightB"));
    app->screenshot("sign_day103.png");
    ASSERT_TRUE(app->tap("closeBtn"));
    app->step(0.5);
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_EQ(missingTextures(), 0);
}

TEST_F(SignPopup, ARefusalOrAFailureKeepsTheDayClaimable) {
    openLobby();
    login();
    const int day = PlayerDataBase::instance().loginDay;
    const double money = PlayerDataBase::instance().haveMoney;
    auto popup = open();
    ASSERT_TRUE(popup->currentItem);

    server->setFault("getLoginPrise", devserver::Fault::refuse("Come back tomorrow"));
    ASSERT_TRUE(app->tap("lightB"));
    ASSERT_TRUE(pumpUntil(requestsEnded));
    EXPECT_EQ(root()->flutterPanel->text(), "Come back tomorrow");

    server->setFault("getLoginPrise", devserver::Fault::drop());
    ASSERT_TRUE(app->tap("lightB"));
    ASSERT_TRUE(pumpUntil(requestsEnded));
    ASSERT_TRUE(root()->alertScene);
    EXPECT_EQ(root()->alertScene->tipsT->text(), com::core::util::HttpDataBase::BAD_CONNECTION_TEXT);

    app->step(0.5);
    EXPECT_FALSE(popup->isDisposed());
    EXPECT_TRUE(popup->visible());
    EXPECT_TRUE(popup->currentItem);
    EXPECT_EQ(PlayerDataBase::instance().loginDay, day);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, money);
    EXPECT_TRUE(lobby->coins.empty());
}

// The busy overlay is one flag: another request may lower it while the claim is out. A second
// press then sends nothing, and the claim's reply still reaches the record and the lobby card
// after the popup has been closed.
TEST_F(SignPopup, ASecondPressSendsNothingAndALateReplyStillCounts) {
    openLobby();
    login();
    const int day = PlayerDataBase::instance().loginDay;
    auto popup = open();
    server->setFault("getLoginPrise", devserver::Fault::delayed(std::chrono::milliseconds(300)));
    ASSERT_TRUE(app->tap("lightB"));
    root()->hideBusyScene();
    ASSERT_TRUE(app->tap("lightB"));
    ASSERT_TRUE(app->tap("closeBtn"));
    app->step(0.5);
    EXPECT_TRUE(popup->isDisposed());
    ASSERT_TRUE(pumpUntil(requestsEnded));
    EXPECT_EQ(requestsOf("getLoginPrise").size(), 1u);
    EXPECT_EQ(PlayerDataBase::instance().loginDay, day + 100);
    ASSERT_EQ(lobby->coins.size(), 1u);
    EXPECT_EQ(lobby->coins[0], std::to_string(int64_t(PlayerDataBase::instance().haveMoney)));
}

// The claim's data becomes the balance only as a whole 64-bit amount; anything else leaves the
// balance (and the lobby card) as it was, while the day still counts as claimed.
TEST_F(SignPopup, OnlyAReadableAmountBecomesTheBalance) {
    openLobby();
    login();
    const struct {
        Json data;
        std::optional<std::string> coins;
    } table[] = {
        {2000, "2000"},        {"123456789012", "123456789012"}, {2000.7, "2000"},
        {"abc", std::nullopt}, {Json(), std::nullopt},           {Json::object({{"coins", 5}}), std::nullopt},
        {1e300, std::nullopt},
    };
    for (const auto& c : table) {
        PlayerDataBase::instance().loginDay = 2;
        PlayerDataBase::instance().haveMoney = 10;
        lobby->coins.clear();
        server->setFault("getLoginPrise", devserver::Fault::reply(c.data));
        auto popup = open();
        ASSERT_TRUE(app->tap("lightB"));
        ASSERT_TRUE(pumpUntil([&] { return popup->isDisposed(); })) << c.data.dump();
        EXPECT_EQ(PlayerDataBase::instance().loginDay, 102) << c.data.dump();
        if (c.coins) {
            EXPECT_EQ(lobby->coins, std::vector<std::string>{*c.coins}) << c.data.dump();
            EXPECT_EQ(std::to_string(int64_t(PlayerDataBase::instance().haveMoney)), *c.coins);
        } else {
            EXPECT_TRUE(lobby->coins.empty()) << c.data.dump();
            EXPECT_EQ(PlayerDataBase::instance().haveMoney, 10) << c.data.dump();
        }
    }
}

// Seven cards whatever the list holds; amounts beyond the seventh are left out, missing ones are
// empty, and an amount shows as it is given.
TEST_F(SignPopup, SevenCardsForAnyRewardList) {
    openLobby();
    PlayerDataBase::instance().loginDay = 6;
    const std::pair<std::optional<std::string>, std::vector<std::string>> table[] = {
        {"1,2,3,4,5,6,7,8", {"1", "2", "3", "4", "5", "6", "7"}},
        {"1000,2000,3000,4000,5000", {"1000", "2000", "3000", "4000", "5000", "", ""}},
        {std::nullopt, {"", "", "", "", "", "", ""}},
    };
    for (const auto& [config, expected] : table) {
        com::core::BaseConfig::loginPriseConfig = config;
        auto popup = open();
        EXPECT_EQ(amounts(*popup), expected);
        ASSERT_TRUE(popup->currentItem);
        EXPECT_EQ(popup->currentItem->day, 6);
        if (!config) app->screenshot("sign_no_amounts.png");
        popup->closePanel();
    }
    EXPECT_EQ(missingTextures(), 0);
}

} // namespace sigin_test
