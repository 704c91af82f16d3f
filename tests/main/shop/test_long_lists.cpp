// A reply that lists far more than a server sends: every list popup builds at most
// kMaxListRows rows, in reply order, however many entries come (each row is built at once, with its
// pictures and texts, so thousands of them took the frame thread for seconds and a gigabyte).

#include "ShopFixture.h"

#include "com/hall/rank/RankItem.h"
#include "com/hall/rank/RankPanel.h"
#include "com/hall/record/RecordPanel.h"
#include "com/hall/util/HallUtil.h"

namespace shop_test {
namespace {

using com::hall::util::kMaxListRows;

class LongLists : public ShopTest {};

TEST_F(LongLists, EveryListPopupBuildsAtMostItsRowCap) {
    enterLobby();
    const std::size_t sent = kMaxListRows + 50;
    std::string ranks;
    Json history = Json::array(), goods = Json::array();
    for (std::size_t i = 0; i < sent; ++i) {
        ranks += std::to_string(i) + ",1" + std::to_string(i) + ",Player,0,5;";
        history.push_back({{"changeNum", i}, {"thenHave", 10}, {"creatTime", "2024-01-02 10:11:12"}});
        goods.push_back({{"goodsId", std::to_string(i)},
                         {"productAndroidId", "coins_" + std::to_string(i)},
                         {"goodsNum", "100"},
                         {"goodsPrice", "1"}});
    }
    server->setFault("getRanks", devserver::Fault::reply({{"assetRank", ranks}}));
    server->setFault("getHistorys", devserver::Fault::reply(history));
    server->setFault("getShops", devserver::Fault::reply(goods));

    const std::pair<const char*, std::function<void()>> openers[] = {
        {"rankings", [] { HallHooks::lobby()->showRankPanel(); }},
        {"history", [] { HallHooks::lobby()->showtransactionPanel(); }},
        {"shop", [] { HallHooks::lobby()->showShopPanel(1); }},
    };
    for (const auto& [what, open] : openers) {
        SCOPED_TRACE(what);
        open();
        auto popup = std::dynamic_pointer_cast<com::hall::popup::ListPopup>(lobby->content->getChildAt(-1));
        ASSERT_TRUE(popup);
        ASSERT_TRUE(pumpUntil([&] { return popup->scroll != nullptr && !busy(); }));
        idle(2);
        EXPECT_EQ(popup->scroll->getItems().size(), kMaxListRows);
        // The first ones, in reply order.
        if (auto rank = std::dynamic_pointer_cast<com::hall::rank::RankPanel>(popup)) {
            auto last = std::dynamic_pointer_cast<com::hall::rank::RankItemRich>(
                rank->scroll->getItemByIndex(int(kMaxListRows) - 1));
            ASSERT_TRUE(last && last->goods);
            EXPECT_EQ(last->goods->rank(), std::int64_t(kMaxListRows));
        }
        popup->closePanel();
    }
}

} // namespace
} // namespace shop_test
