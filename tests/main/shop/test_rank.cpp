// The rankings: the list texts, the three tabs from one reply, medals, 64-bit amounts and
// avatars (built-in, downloaded, missing).

#include "ShopFixture.h"

#include "com/core/util/SharedAssets.h"
#include "com/hall/rank/RankItem.h"
#include "com/hall/rank/RankPanel.h"

namespace shop_test {
namespace {

using com::hall::rank::RankItem;
using com::hall::rank::RankItemGoods;
using com::hall::rank::RankItemRich;
using com::hall::rank::RankPanel;

// Rows are judged by what they show, the texts and the texture on the avatar sprite, and the
// server's request log tells whether a tab used the reply at hand or asked again.
class Rank : public ShopTest {
protected:
    // Pass false where no list will come, as after a refusal, or where the test waits for a
    // condition of its own; the default wait would fail there.
    std::shared_ptr<RankPanel> openRank(bool waitForRows = true) {
        HallHooks::lobby()->showRankPanel();
        auto panel = std::dynamic_pointer_cast<RankPanel>(lobby->content->getChildAt(-1));
        EXPECT_TRUE(panel);
        if (panel && waitForRows) {
            EXPECT_TRUE(pumpUntil([&] { return panel->scroll != nullptr && !busy(); }));
        }
        return panel;
    }
    static std::shared_ptr<RankItem> rowAt(const RankPanel& p, int i) {
        return std::dynamic_pointer_cast<RankItem>(p.scroll->getItemByIndex(i));
    }
    // The whole reply as setData takes it, status and data included, with profitRank empty.
    static Json reply(const std::string& assets) {
        return Json{{"status", 0}, {"data", {{"assetRank", assets}, {"profitRank", ""}}}};
    }
    // Compares with the shared texture itself, so a look-alike picture does not pass; a hidden
    // icon does not count as shown either.
    bool shows(const RankItem& row, const std::string& texture) {
        return row.iconI && row.iconI->visible() &&
               row.iconI->texture() == com::core::util::SharedAssets::texture(texture);
    }
    // True for any visible texture other than the placeholder, a built-in head included, so it
    // proves a download just for rows whose avatar is a URL.
    bool downloaded(const RankItem& row) {
        return row.iconI && row.iconI->visible() && row.iconI->texture() &&
               row.iconI->texture() != com::core::util::SharedAssets::texture(RankItem::PLACEHOLDER);
    }
};

// An entry is index, id, nick name, icon and amount, split at commas. Rank and icon are the
// numbers sent plus one, and text that is no number counts as 0: "9" gives rank 10, "x" rank 1,
// icon "a" becomes "1". An empty icon stays empty and a URL is kept whole. Missing fields come out
// empty or 0, and extra ones are ignored.
TEST(RankEntries, FieldsTable) {
    struct Case {
        const char* entry;
        int64_t rank;
        const char* id;
        const char* nick;
        const char* icon;
        int64_t coins;
    } cases[] = {
        {"0,123,Ann,0,100", 1, "123", "Ann", "1", 100},
        {"9,7,Bo,5,2147483648", 10, "7", "Bo", "6", 2147483648LL},
        {"1,7,Cy,a,12.7", 2, "7", "Cy", "1", 12},
        {"2,7,Di,,-1234", 3, "7", "Di", "", 0}, // no amount: the lobby reads amounts as the table does
        {"3,7,Ed,9,abc", 4, "7", "Ed", "10", 0},
        {"4,7,Fi,http://x/a.png", 5, "7", "Fi", "http://x/a.png", 0},
        {"5,7", 6, "7", "", "", 0},
        {"6,7,Gu,1,5,extra,more", 7, "7", "Gu", "2", 5},
        {"x,7,Ha,1,1", 1, "7", "Ha", "2", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        RankItemGoods g(c.entry);
        EXPECT_EQ(g.rank(), c.rank);
        EXPECT_EQ(g.id(), c.id);
        EXPECT_EQ(g.nickName(), c.nick);
        EXPECT_EQ(g.iconID(), c.icon);
        EXPECT_EQ(g.coins(), c.coins);
    }
}

TEST_F(Rank, ListTextsTable) {
    enterLobby();
    auto panel = openRank(false);
    // Waits for the panel's own reply first; arriving later, it would replace the lists set below.
    ASSERT_TRUE(pumpUntil([&] { return panel->built() && !busy() && panel->reply(); }));
    struct Case {
        const char* what;
        Json data;
        int rows;
        std::vector<int> empty; // rows with nothing in them
    } cases[] = {
        {"trailing semicolon", {{"assetRank", "0,1,A,0,5;1,2,B,1,99999;"}}, 2, {}},
        {"no trailing semicolon", {{"assetRank", "0,1,A,0,5;1,2,B,1,6"}}, 2, {}},
        {"an entry 0", {{"assetRank", "0,1,A,0,5;0;2,3,C,2,7;"}}, 3, {1}},
        {"empty text", {{"assetRank", ""}}, 0, {}},
        {"a lone semicolon", {{"assetRank", ";"}}, 0, {}},
        {"missing key", {{"profitRank", "0,1,A,0,5"}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel->setData(Json{{"status", 0}, {"data", c.data}});
        ASSERT_TRUE(panel->scroll);
        ASSERT_EQ(panel->scroll->getItemsLength(), c.rows);
        // An entry "0" keeps its place as an empty row, so "0,1,A,0,5;0;2,3,C,2,7;" gives three
        // rows with nothing in row 1, and C stays at index 2.
        for (int i : c.empty)
            EXPECT_EQ(
                std::dynamic_pointer_cast<platform::Sprite>(panel->scroll->getItemByIndex(i))->numChildren(),
                0);
        if (c.rows == 0) {
            EXPECT_FALSE(panel->scroll->scrollBar()->visible());
            // No stray band of the empty list's background under the tabs.
            ASSERT_TRUE(panel->scroll->background());
            EXPECT_EQ(panel->scroll->background()->alpha(), 0);
        }
    }
    // The last amount keeps all its digits; medals go to the first three ranks only.
    panel->setData(reply("0,1,A,0,1;1,2,B,0,2;2,3,C,0,3;9,4,D,0,99999;"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(rowAt(*panel, i)->medalI);
        EXPECT_EQ(rowAt(*panel, i)->medalI->texture(),
                  com::core::util::SharedAssets::texture("rank_icon_no" + std::to_string(i + 1)));
    }
    EXPECT_FALSE(rowAt(*panel, 3)->medalI);
    EXPECT_EQ(rowAt(*panel, 3)->coinsT->text(), "99,999");
    // The index 9 is shown as rank 10: two digits of 28 each, 56 wide.
    EXPECT_EQ(rowAt(*panel, 3)->rankI->width(), 2 * 28.0f); // "1" and "0", one picture
    // No reply data: nothing happens.
    auto list = panel->scroll;
    // An empty data object leaves the very same list standing. The missing-key case above differs:
    // its data holds another key, and an empty list is built.
    panel->setData(Json{{"status", 0}, {"data", Json::object()}});
    EXPECT_EQ(panel->scroll, list);
}

TEST_F(Rank, ThreeTabsFromOneReplyWithMedalsAndADownloadedAvatar) {
    enterLobby();
    auto& s = server->store();
    // 2147483648 is one more than a signed 32-bit int can hold, and the recharged amount below is
    // larger still, so a narrowed amount would show in the row texts.
    const std::string rich = addPlayer("Rich", 2147483648LL, server->avatarUrl(0));
    addPlayer("Second", 900000, "4");
    addPlayer("NoHead", 800000, "");
    s.write([&](devserver::Store::Data& d) {
        // Profit and recharge differ from the coins, so each tab's first row proves which list it
        // was built from.
        auto& r = d.players.at(rich);
        r.profit = 5000000;
        r.recharged = 3000000000LL;
        return 0;
    });
    auto panel = openRank();
    ASSERT_EQ(requestsOf("getRanks").size(), 1u);
    EXPECT_EQ(keysOf(requestsOf("getRanks")[0].datas), (std::vector<std::string>{"playerId", "rankType"}));
    EXPECT_EQ(Json::parse(requestsOf("getRanks")[0].datas)["rankType"], "1");
    ASSERT_GE(panel->scroll->getItemsLength(), 4);
    auto first = rowAt(*panel, 0);
    EXPECT_EQ(first->nameT->text(), "Rich");
    EXPECT_EQ(first->coinsT->text(), "2,147,483,648");
    EXPECT_TRUE(shows(*first, RankItem::PLACEHOLDER)); // until the picture comes
    // The head "4" picks picture 5, one higher as in the entries table, while NoHead's empty value
    // hides the icon instead of showing the placeholder.
    EXPECT_TRUE(shows(*rowAt(*panel, 1), "info_headicon5_130X130"));
    EXPECT_FALSE(rowAt(*panel, 2)->iconI->visible());
    ASSERT_TRUE(pumpUntil([&] { return downloaded(*first); }));
    app->step(0.1);
    app->screenshot("rank_assets.png");

    // Other tabs come from the same reply.
    ASSERT_TRUE(app->tap("yingliB"));
    idle(5);
    EXPECT_EQ(requestsOf("getRanks").size(), 1u);
    EXPECT_EQ(panel->currentSelectedMenuId, 2);
    EXPECT_EQ(rowAt(*panel, 0)->coinsT->text(), "5,000,000");
    // Changing the tab builds new rows, so the avatar has to be waited for again.
    ASSERT_TRUE(pumpUntil([&] { return downloaded(*rowAt(*panel, 0)); }));
    app->screenshot("rank_profit.png");
    ASSERT_TRUE(app->tap("chongzhiB"));
    ASSERT_TRUE(pumpUntil([&] { return downloaded(*rowAt(*panel, 0)); }));
    EXPECT_EQ(rowAt(*panel, 0)->coinsT->text(), "3,000,000,000");
    app->screenshot("rank_recharge.png");

    // The selected tab again: built anew, its avatar downloaded anew, still nothing asked.
    auto before = rowAt(*panel, 0);
    size_t downloads = 0;
    for (auto& r : server->requests())
        downloads += r.server == "assets";
    ASSERT_TRUE(app->tap("chongzhiB"));
    EXPECT_NE(rowAt(*panel, 0), before);
    ASSERT_TRUE(pumpUntil([&] { return downloaded(*rowAt(*panel, 0)); }));
    size_t after = 0;
    for (auto& r : server->requests())
        after += r.server == "assets";
    // Exactly one more, for Rich's avatar: the rebuilt row loads its picture again, while the
    // ranks themselves are not asked for.
    EXPECT_EQ(after, downloads + 1);
    EXPECT_EQ(requestsOf("getRanks").size(), 1u);
}

TEST_F(Rank, AvatarValuesAndFailedDownloads) {
    enterLobby();
    const std::string base = server->assetBaseUrl();
    // "5" shows picture 6 and "a" counts as 0, so it shows picture 1. "9" would be picture 10,
    // which ends as the placeholder.
    struct Case {
        const char* what;
        std::string head;
        const char* texture; // null: hidden
    } cases[] = {
        {"0", "0", "info_headicon1_130X130"},
        {"5", "5", "info_headicon6_130X130"},
        {"a", "a", "info_headicon1_130X130"},
        {"9", "9", RankItem::PLACEHOLDER},
        {"empty", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is made on its own, without a panel, so the entry text is all it has to go by.
        auto row = platform::make<RankItemRich>();
        row->setData("0,1,A," + c.head + ",1");
        if (c.texture) {
            EXPECT_TRUE(shows(*row, c.texture));
        } else {
            EXPECT_FALSE(row->iconI->visible());
        }
    }
    // A 404, a file that is no picture, a scheme that is not http: the placeholder stays.
    for (const std::string& url :
         {base + "avatars/none.png", base + "bgplay.mp3", std::string("file:///etc/passwd")}) {
        SCOPED_TRACE(url);
        auto row = platform::make<RankItemRich>();
        row->setData("0,1,A," + url + ",1");
        // A failed download has to end downloading() as well, or this wait would fail.
        ASSERT_TRUE(pumpUntil([&] { return !row->downloading(); }));
        EXPECT_TRUE(shows(*row, RankItem::PLACEHOLDER));
    }
    // A row disposed mid-download gets nothing.
    server->setAssetFault(server->avatarUrl(0).substr(base.size()),
                          devserver::Fault::delayed(std::chrono::milliseconds(300)));
    auto row = platform::make<RankItemRich>();
    row->setData("0,1,A," + server->avatarUrl(0) + ",1");
    EXPECT_TRUE(row->downloading());
    // Kept apart from the row so that the sprite can still be looked at after dispose().
    auto icon = row->iconI;
    row->dispose();
    EXPECT_FALSE(row->downloading());
    idle(30);
    // Passes with no texture or with the placeholder; just a picture set after the disposal fails
    // it.
    EXPECT_FALSE(icon->texture() &&
                 icon->texture() != com::core::util::SharedAssets::texture(RankItem::PLACEHOLDER));
}

TEST_F(Rank, ARefusalLeavesEachTabAskingForItself) {
    enterLobby();
    // Closed during its opening: nothing asked.
    HallHooks::lobby()->showRankPanel();
    auto first = std::dynamic_pointer_cast<RankPanel>(lobby->content->getChildAt(-1));
    app->step(0.1);
    first->easeOutPanel();
    // Long enough for a request from the closed panel to show, as there is nothing to wait for
    // when none is expected.
    idle(60);
    EXPECT_TRUE(requestsOf("getRanks").empty());
    EXPECT_EQ(lobby->content->numChildren(), 0);

    server->setFault("getRanks", devserver::Fault::refuse("Ranks are resting"));
    auto panel = openRank(false);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("getRanks").size() == 1 && !busy(); }));
    idle(3);
    EXPECT_TRUE(toasted("Ranks are resting"));
    // A refusal builds no list at all, unlike an empty reply, which builds one with no rows.
    EXPECT_FALSE(panel->scroll);
    // With no reply to share, each tab sends its own request, so the opening and the two taps make
    // three, with rankType "2" and "3" for the taps.
    for (const char* tab : {"yingliB", "chongzhiB"}) {
        ASSERT_TRUE(app->tap(tab));
        ASSERT_TRUE(pumpUntil([&] { return !busy(); }));
    }
    auto sent = requestsOf("getRanks");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Json::parse(sent[1].datas)["rankType"], "2");
    EXPECT_EQ(Json::parse(sent[2].datas)["rankType"], "3");
}

} // namespace
} // namespace shop_test
