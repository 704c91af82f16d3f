// The coin history: signed changes, dates and times, rendered descriptions.

#include "ShopFixture.h"

#include "com/hall/record/RecordPanel.h"

namespace shop_test {
namespace {

using com::hall::record::RecordItem;
using com::hall::record::RecordItemGoods;
using com::hall::record::RecordPanel;

// Opens the history through the lobby's own hook and reads its rows back by index, so the tests
// see the panel as the game builds it. Fixture state such as the player, the store and the request
// log comes from the shop fixture.
class Record : public ShopTest {
protected:
    std::shared_ptr<RecordPanel> openRecord() {
        // The count is taken before the panel opens, so the wait below needs a fresh request and
        // cannot be met by one from an earlier opening: with one request already logged, it holds
        // until there are two and the client is no longer busy.
        const size_t asked = requestsOf("getHistorys").size();
        HallHooks::lobby()->showtransactionPanel();
        auto panel = std::dynamic_pointer_cast<RecordPanel>(lobby->content->getChildAt(-1));
        EXPECT_TRUE(panel);
        EXPECT_TRUE(pumpUntil([&] { return requestsOf("getHistorys").size() > asked && !busy(); }));
        idle(2);
        return panel;
    }
    static std::shared_ptr<RecordItem> rowAt(const RecordPanel& p, int i) {
        return std::dynamic_pointer_cast<RecordItem>(p.scroll->getItemByIndex(i));
    }
};

// Needs no fixture: an entry is built straight from its Json, with no panel or server behind it.
TEST(RecordEntries, ChangeAndTimeTable) {
    struct Case {
        Json entry;
        bool gain;
        std::string change, date, time;
    } cases[] = {
        {{{"changeNum", "0"}, {"thenHave", "10"}, {"creatTime", "2024-01-02 10:11:12"}},
         true,
         "+0=10",
         "2024-01-02",
         "10:11:12"},
        {{{"changeNum", "-5"}, {"thenHave", "95"}, {"creatTime", "2024-01-02"}},
         false,
         "-5=95",
         "2024-01-02",
         ""},
        {{{"changeNum", "abc"}, {"thenHave", "1"}, {"creatTime", "a b c"}}, false, "abc=1", "a", "b"},
        {{{"changeNum", ""}, {"thenHave", "7"}}, true, "+=7", "", ""},
        {{{"changeNum", 25}, {"thenHave", 123456789012LL}}, true, "+25=123456789012", "", ""},
        {{{"changeNum", -0.5}, {"thenHave", "x"}}, false, "-0.5=x", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        RecordItemGoods g(c.entry);
        EXPECT_EQ(g.isGain(), c.gain);
        EXPECT_EQ(g.createDate(), c.date);
        EXPECT_EQ(g.createTime(), c.time);
        // The plus sign is put in here for gains, while a loss shows the minus already in its own
        // text: "-5" with 95 left reads "-5=95". Text that is no number counts as no gain and gets
        // no sign ("abc=1"), whereas an empty change counts as a gain and leaves a bare "+=7".
        EXPECT_EQ((c.gain ? "+" : "") + g.changeNum() + "=" + g.thenHave(), c.change);
    }
}

TEST_F(Record, SignedChangesDatesAndRenderedDescriptions) {
    enterLobby();
    const std::string me = PlayerDataBase::instance().playerId;
    // A purchase (its description carries markup) and a loss at a table.
    platform::PurchaseRecord r;
    r.billingType = "google";
    r.orderId = "GPA.history.1";
    r.developerPayload = "Payload CONSUMABLE";
    r.productId = "teenpatti_coins_1";
    r.purchaseToken = "token-history-1";
    store->setOwnedRecord(r);
    com::hall::shop::ShopPurchase::getInstance()->storeSucceeded(me, r.toJson(), "1");
    // The credit must be on the server before the loss is made, because the history is read newest
    // first and the rows below are picked by position: loss at 0, purchase at 1.
    ASSERT_TRUE(pumpUntil([&] { return credits(me, 3) == 1 && !busy(); }));
    ASSERT_TRUE(server->store().changeCoins(me, -2000, "Lost a hand"));
    ASSERT_TRUE(pumpUntil([&] { return !root()->flutterPanel->visible(); }, 7)); // the purchase's toast gone

    auto panel = openRecord();
    ASSERT_TRUE(panel->scroll);
    ASSERT_GE(panel->scroll->getItemsLength(), 2); // newest first
    auto loss = rowAt(*panel, 0), purchase = rowAt(*panel, 1);
    // Each row shows the balance right after its own change. From 5000 coins the purchase gives
    // 55000 and the loss then gives 53000, which is still the current balance, so it can be read
    // from the server here.
    EXPECT_EQ(loss->changeT->text(), "-2000=" + std::to_string(coins(me)));
    EXPECT_EQ(loss->changeT->format().color, 0xFFC55Fu);
    EXPECT_EQ(purchase->changeT->text(), "+50000=" + std::to_string(5000 + 50000));
    EXPECT_EQ(purchase->changeT->format().color, 0xFFFFFFu);
    EXPECT_TRUE(purchase->itemNameT->isHtmlText());
    EXPECT_NE(purchase->itemNameT->text().find("<b>"), std::string::npos);
    // Only the lengths are checked, 10 as in "2024-01-02" and 8 as in "10:11:12", so the test does
    // not depend on the moment of the credit.
    EXPECT_EQ(purchase->dateT->text().size(), 10u);
    EXPECT_EQ(purchase->timeT->text().size(), 8u);
    app->step(0.1);
    app->screenshot("record_history.png");
    ASSERT_TRUE(app->tap("backB"));
    ASSERT_TRUE(pumpUntil([&] { return lobby->content->numChildren() == 0; }));
    EXPECT_FALSE(com::hall::record::RecordPanelControl::instance());
}

TEST_F(Record, EmptyOddAndRefusedRepliesShowNoRows) {
    enterLobby();
    // Closed during its opening: nothing asked.
    HallHooks::lobby()->showtransactionPanel();
    auto first = std::dynamic_pointer_cast<RecordPanel>(lobby->content->getChildAt(-1));
    app->step(0.1);
    first->easeOutPanel();
    // Long enough for a late request to show up, since the check that follows proves an absence.
    idle(60);
    EXPECT_TRUE(requestsOf("getHistorys").empty());

    // A successful reply without usable rows still builds the scroll list, just with no items and
    // no scroll bar on display. The refusal after the loop differs: its message is toasted and no
    // list is built at all.
    for (const Json& data : {Json::array(), Json("not a list"), Json::object()}) {
        SCOPED_TRACE(data.dump());
        server->setFault("getHistorys", devserver::Fault::reply(data));
        auto panel = openRecord();
        ASSERT_TRUE(panel->scroll);
        EXPECT_EQ(panel->scroll->getItemsLength(), 0);
        EXPECT_FALSE(panel->scroll->scrollBar() && panel->scroll->scrollBar()->parent());
        panel->closePanel();
    }
    server->setFault("getHistorys", devserver::Fault::refuse("History unavailable"));
    auto panel = openRecord();
    EXPECT_TRUE(toasted("History unavailable"));
    EXPECT_FALSE(panel->scroll);
}

} // namespace
} // namespace shop_test
