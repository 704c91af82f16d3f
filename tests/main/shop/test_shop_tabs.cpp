// The shop's goods, its gem and week-card tabs, and its atlas rule.

#include "ShopFixture.h"

#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/shop/ShopItems.h"
#include "platform/io/Files.h"

#include <set>

namespace shop_test {
namespace {

using com::core::datas::ShopData;
using com::hall::shop::ShopItemCoins;
using com::hall::shop::ShopItemGems;
using com::hall::shop::ShopItemWeekCard;
using com::hall::shop::ShopPanel;

class ShopTabs : public ShopTest {};

TEST_F(ShopTabs, GoodsAreAskedForUntilTheyCome) {
    enterLobby();
    // Closed during its opening: nothing is asked.
    HallHooks::lobby()->showShopPanel();
    auto first = std::dynamic_pointer_cast<ShopPanel>(lobby->content->getChildAt(-1));
    app->step(0.1);
    first->easeOutPanel();
    idle(60);
    EXPECT_EQ(lobby->content->numChildren(), 0);
    EXPECT_TRUE(requestsOf("getShops").empty());

    // An empty list, then a refusal: nothing kept or shown, and the next opening asks again.
    server->setGoods({});
    auto shop = openShop(1, false);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("getShops").size() == 1 && !busy(); }));
    idle(5);
    EXPECT_FALSE(shop->scroll);
    EXPECT_FALSE(ShopData::instance().getShopCoinsDataArr());
    shop->closePanel();
    server->setFault("getShops", devserver::Fault::refuse("Shop closed"));
    shop = openShop(1, false);
    ASSERT_TRUE(pumpUntil([&] { return toasted("Shop closed"); }));
    EXPECT_FALSE(shop->scroll);
    shop->closePanel();
    server->clearFaults();

    // A pack without a product id for this store is listed, but the store is not asked for it.
    auto goods = devserver::defaultGoods();
    goods[1].androidProduct.clear();
    server->setGoods(goods);
    shop = openShop();
    EXPECT_EQ(requestsOf("getShops").size(), 3u);
    ASSERT_EQ(shop->scroll->getItemsLength(), 5);
    // The five rows fit the window without scrolling, inside the frame picture's inner well
    // (rows 114 to 694 of "popup_bg"): none reaches over its rim.
    EXPECT_FALSE(shop->scroll->dragEnabled());
    auto* panel = shop->scroll->parent();
    ASSERT_TRUE(panel);
    EXPECT_GE(shop->scroll->getItemByIndex(0)->getBounds(panel).y, 114);
    EXPECT_LE(shop->scroll->getItemByIndex(4)->getBounds(panel).bottom(), 694);
    auto row = std::dynamic_pointer_cast<ShopItemCoins>(shop->scroll->getItemByIndex(0));
    auto at = app->centreOf(*row->priceB);
    app->tap(at.x, at.y);
    ASSERT_TRUE(pumpUntil([&] { return !busy() && store->answers().pending() == 0; }));
    std::vector<std::string> ids;
    for (const auto& c : store->calls())
        if (c.op == platform::BillingCall::Op::Init) ids = c.ids;
    EXPECT_EQ(ids, (std::vector<std::string>{"teenpatti_coins_1", "teenpatti_coins_3", "teenpatti_coins_4",
                                             "teenpatti_coins_5"}));
    ASSERT_TRUE(
        pumpUntil([&] { return com::hall::shop::ShopPurchase::getInstance()->requestsUnderWay() == 0; }));

    // Kept for the run: another player's opening asks nothing.
    shop->closePanel();
    login(addPlayer("Next", 100));
    shop = openShop();
    EXPECT_EQ(requestsOf("getShops").size(), 3u);
    EXPECT_EQ(shop->scroll->getItemsLength(), 5);
}

TEST_F(ShopTabs, GemAndWeekCardTabsShowPlaceholdersForTheCoinGoods) {
    enterLobby();
    // Before any coin goods: "getShops" for the tab, nothing kept, an empty list.
    for (int tab : {2, 3}) {
        auto shop = openShop(tab, false);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("getShops").size() == size_t(tab - 1) && !busy(); }));
        idle(5);
        EXPECT_EQ(Json::parse(requestsOf("getShops").back().datas)["shopType"], std::to_string(tab));
        EXPECT_FALSE(shop->scroll);
        EXPECT_FALSE(ShopData::instance().getShopCoinsDataArr());
        EXPECT_EQ(ShopData::instance().currentSelectedMenuId, tab);
        shop->closePanel();
    }
    openShop(1)->closePanel();

    // With them: one placeholder row per coin goods, and nothing asked.
    auto gems = openShop(2);
    EXPECT_EQ(requestsOf("getShops").size(), 3u);
    ASSERT_EQ(gems->scroll->getItemsLength(), 5);
    auto gem = std::dynamic_pointer_cast<ShopItemGems>(gems->scroll->getItemByIndex(0));
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->goods->goodsNum(), "");
    EXPECT_EQ(gems->tabs->currButtonIndex, -1); // the coins tab is not selected
    app->step(0.1);
    app->screenshot("shop_gems.png");
    gems->closePanel();

    auto cards = openShop(3);
    EXPECT_EQ(cards->tabs->currButtonIndex, 0);
    ASSERT_EQ(cards->scroll->getItemsLength(), 5);
    app->step(0.1);
    app->screenshot("shop_week_cards.png");

    // Each card's picture and colour follow its random id; the title never changes.
    const std::map<std::string, std::pair<std::string, uint32_t>> looks = {
        {"1", {"shop_card_Silver", 0x0ADC32}},
        {"2", {"shop_card_Gold", 0xFFCA10}},
        {"3", {"shop_card_Diamond", 0x10F7FF}}};
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        auto card = platform::make<ShopItemWeekCard>();
        card->setData(Json());
        const std::string id = card->goods->id();
        ASSERT_TRUE(looks.count(id)) << id;
        seen.insert(id);
        EXPECT_EQ(card->cardI->texture(), com::core::util::SharedAssets::texture(looks.at(id).first));
        EXPECT_EQ(card->detailsT->format().color, looks.at(id).second);
        EXPECT_EQ(card->goods->titleTips(), "Silver Weekly Card");
        EXPECT_EQ(card->detailsT->text(),
                  "Get 300000 coins immediately and get 20000 everyday within the next week");
        card->dispose();
    }
    EXPECT_EQ(seen.size(), 3u);

    // The same seed draws the same placeholders.
    auto draw = [] {
        com::core::util::Random::seed(11);
        auto g = platform::make<ShopItemGems>();
        g->setData(Json());
        auto data = g->goods->data;
        g->dispose();
        return data;
    };
    EXPECT_EQ(draw(), draw());
}

TEST_F(ShopTabs, AMissingMarkerLoadsTheFourthAtlasBehindTheLoadingScreen) {
    enterLobby(false);
    HallHooks::lobby()->showShopPanel();
    auto shop = std::dynamic_pointer_cast<ShopPanel>(lobby->content->getChildAt(-1));
    ASSERT_TRUE(shop);
    EXPECT_TRUE(entry->loadingScreen()->visible());
    EXPECT_FALSE(shop->built());
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::Image>(shop->alphaBg)); // the dimmer is there already
    ASSERT_TRUE(pumpUntil([&] { return shop->built(); }));
    EXPECT_TRUE(entry->loadingScreen()->visible()); // its bar still finishing, over the shop
    app->step(0.6);
    app->screenshot("shop_loading.png");
    settle();
    ASSERT_TRUE(pumpUntil([&] { return shop->scroll != nullptr && !busy(); }));
}

TEST_F(ShopTabs, AFourthAtlasFoundNowhereEndsInTheAlertWithNoPopup) {
    enterLobby(false);
    const auto install = platform::Files::installDir();
    const auto empty = storage / "empty-install";
    platform::Files::makeDirs(empty);
    platform::Files::setInstallDir(empty);
    HallHooks::lobby()->showShopPanel();
    platform::Files::setInstallDir(install);
    EXPECT_FALSE(entry->loadingScreen()->visible());
    EXPECT_EQ(alertText(), com::core::util::HttpDataBase::ERROR_REPLY_TEXT);
    EXPECT_EQ(root()->alertScene->buttonCount(), 1u);
    idle(3);
    EXPECT_EQ(lobby->content->numChildren(), 0);
    EXPECT_FALSE(com::hall::shop::ShopPanelControl::instance());
}

} // namespace
} // namespace shop_test
