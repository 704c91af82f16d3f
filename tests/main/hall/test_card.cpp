// The player card: separators, the nickname cut, the head rule with built-in avatars and pictures
// from the asset host; and the formatting helpers it shares with the free coins.

#include "main/LobbyFixture.h"

#include "com/hall/util/HallUtil.h"
#include "platform/render/Texture.h"

#include <chrono>

namespace lobby_test {

using com::hall::main::PlayerInfo;
using com::hall::util::clockText;
using com::hall::util::groupDigits;
using devserver::Fault;

TEST(HallFormat, SeparatorsGroupTheTrailingDigitsOnly) {
    const std::pair<const char*, const char*> rows[] = {
        {"999", "999"},
        {"1000", "1,000"},
        {"1234567", "1,234,567"},
        {"-1234", "-1,234"},
        {"2147483648", "2,147,483,648"},
        {"", ""},
        {"abc", "abc"},
        {"12.345", "12.345"},
        {"x1000", "x1,000"},
    };
    for (auto [in, out] : rows)
        EXPECT_EQ(groupDigits(in), out) << in;
}

TEST(HallFormat, ClockText) {
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "00:00:00"},    {-5, "00:00:00"},   {1, "00:00:01"},    {59, "00:00:59"},
        {3599, "00:59:59"}, {3600, "01:00:00"}, {7500, "02:05:00"}, {360000, "100:00:00"},
    };
    for (auto [in, out] : rows)
        EXPECT_EQ(clockText(in), out) << in;
}

class Card : public Lobby {
protected:
    // A card of the record as it is now, on the stage (the login has loaded the lobby's atlases).
    std::shared_ptr<PlayerInfo> card(const std::string& head, const std::string& name = "Asha",
                                     double money = 1234567) {
        auto& p = PlayerDataBase::instance();
        p.headUrl = head;
        p.playerName = name;
        p.haveMoney = money;
        auto c = PlayerInfo::create();
        c->setPosition(30, 35);
        cards->addChild(c);
        return c;
    }
    std::shared_ptr<platform::Texture> tex(const char* name) { return root()->asset->texture(name); }
    void SetUp() override {
        Lobby::SetUp();
        toLogin();
        cards = platform::make<platform::Sprite>();
        root()->popupLayer->addChild(cards);
    }
    std::shared_ptr<platform::Sprite> cards;
};

TEST_F(Card, ShowsTheNicknameCutAndTheBalanceWithSeparators) {
    auto c = card("0", "Rajeshwar", 1234567);
    EXPECT_EQ(c->nickName->text(), "Rajeshwa…");
    EXPECT_EQ(c->coinsT->text(), "1,234,567");
    c->updateNickName("Priyanka");
    EXPECT_EQ(c->nickName->text(), "Priyanka");
    c->updateNickName("Priyanka1");
    EXPECT_EQ(c->nickName->text(), "Priyanka…");
    // A character of two text units at the cut is not split.
    c->updateNickName("Ananya7😀x");
    EXPECT_EQ(c->nickName->text(), "Ananya7…");
    c->updateCoins();
    EXPECT_EQ(c->coinsT->text(), "0");
    c->updateCoins("2147483648");
    EXPECT_EQ(c->coinsT->text(), "2,147,483,648");
    // The level bar is built at 50 of 100 and never shown.
    EXPECT_EQ(c->lvProgressBarT->text(), "50/100");
    EXPECT_FALSE(c->lvProgressBar->parent());
    EXPECT_FALSE(c->playerBgI->parent());
    // Only the head takes touches.
    EXPECT_TRUE(c->headIconI->touchable());
    EXPECT_FALSE(c->nickName->touchable());
    EXPECT_FALSE(c->coinsI->touchable());
    // The longest nickname and a large balance lie inside the card's 470 x 150 place, right of the head.
    c->updateNickName("WWWWWWWWWW");
    c->updateCoins("99999999999");
    for (const auto& field : {c->nickName, c->coinsT}) {
        SCOPED_TRACE(field->text());
        EXPECT_GT(field->x(), 130);
        EXPECT_LE(field->x() + field->textWidth(), 470);
        EXPECT_LE(field->textWidth(), field->boxWidth());
        EXPECT_LE(field->y() + field->boxHeight(), 150);
    }
    app->step(0.1);
    app->screenshot("lobby_card_long_values.png");
}

TEST_F(Card, TheHeadRuleForBuiltInAvatarsAndOddValues) {
    const std::pair<const char*, const char*> rows[] = {
        {"0", "info_headicon1_130X130"},        {"5", "info_headicon6_130X130"},
        {"", "teenpatti_hall_btn_defaultHead"}, {"7", "teenpatti_hall_btn_defaultHead"},
        {"x", "info_headicon1_130X130"},
    };
    for (auto [head, texture] : rows) {
        auto c = card(head);
        EXPECT_EQ(c->headIconI->texture(), tex(texture)) << head;
        EXPECT_EQ(c->headIconI->width(), 130);
    }
    EXPECT_FALSE(traced("missing texture"));
}

TEST_F(Card, APictureWiderThanAnAvatarIsRefusedBeforeItIsCropped) {
    // Pictures served inside the process: one at the avatars' cap of 1024 px, one past it. A
    // larger one would be cropped pixel by pixel on the frame thread for seconds.
    serveWidePictures();
    auto over = card(wideAt(1025));
    ASSERT_TRUE(pumpUntil([&] { return !over->loadingHeadPicture(); }));
    EXPECT_EQ(over->headIconI->texture(), tex("teenpatti_hall_btn_defaultHead"));
    auto cap = card(wideAt(1024));
    ASSERT_TRUE(pumpUntil([&] { return !cap->loadingHeadPicture(); }));
    platform::HttpClient::setStandIn({});
    auto t = cap->headIconI->texture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 6);
    EXPECT_EQ(cap->headIconI->width(), 130);
}

TEST_F(Card, APictureHeadIsCroppedIntoTheHeadsPlaceAndFailuresKeepTheDefault) {
    // A square PNG and a tall JPEG: both end as 130 x 130 circles.
    for (size_t i : {size_t(0), size_t(4)}) {
        auto c = card(server->avatarUrl(i), "Picture" + std::to_string(i));
        ASSERT_TRUE(
            pumpUntil([&] { return c->headIconI->texture() != tex("teenpatti_hall_btn_defaultHead"); }));
        auto t = c->headIconI->texture();
        EXPECT_EQ(t->width(), t->height());
        EXPECT_EQ(t->width(), std::min(server->avatars()[i].width, server->avatars()[i].height));
        EXPECT_EQ(c->headIconI->width(), 130);
        EXPECT_EQ(c->headIconI->height(), 130);
        if (i == 4) {
            app->step(0.1);
            app->screenshot("lobby_card_picture_head.png");
        }
        c->removeFromParent();
        c->dispose();
    }

    // A missing picture, a file address and a page that is no picture: the default head.
    server->setAssetFault("avatars/a2.png", Fault::notFound());
    server->setAssetFault("avatars/a3.jpg", Fault::notJson());
    for (const std::string& url :
         {server->avatarUrl(1), server->avatarUrl(2), std::string("file:///etc/passwd")}) {
        auto c = card(url);
        ASSERT_TRUE(pumpUntil([&] { return !c->loadingHeadPicture(); }));
        EXPECT_EQ(c->headIconI->texture(), tex("teenpatti_hall_btn_defaultHead")) << url;
    }

    // A picture that comes after its card is gone is dropped.
    server->setAssetFault("avatars/a1.png", Fault::delayed(std::chrono::milliseconds(200)));
    {
        auto c = card(server->avatarUrl(0));
        c->removeFromParent();
        c->dispose();
    }
    ASSERT_TRUE(drain());
    // And a choice made while a picture is on its way wins over it.
    auto c = card(server->avatarUrl(0));
    EXPECT_TRUE(c->showBuiltInHead("2"));
    ASSERT_TRUE(drain());
    app->step(0.1);
    EXPECT_EQ(c->headIconI->texture(), tex("info_headicon2_130X130"));
}

} // namespace lobby_test
