/*
 * Checks the stores that keep room and shop lists taken from JSON replies. Each store is a single
 * shared instance, and some answers also depend on the player's money or system held in
 * PlayerDataBase, so the fixture resets them all around each test. The tests feed replies in, then
 * read typed values out through getters that accept numbers and text alike. A reply that is empty
 * or malformed leaves the stored list as it was.
 */
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/AppStoreShopData.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/datas/ShopData.h"

#include <gtest/gtest.h>

using namespace com::core::datas;
using com::core::Json;
using com::core::PlayerDataBase;

namespace {
// The limits are Json, so a test can pass a number, text or -1 for no limit.
Json room(const char* id, Json min, Json max, const char* sort = "coins") {
    return {{"roomId", id},      {"roomName", "r"}, {"blanceSort", sort}, {"limitJoinNum", min},
            {"maxJoinNum", max}, {"basicBit", 100}, {"url", "127.0.0.1"}, {"port", "9100"}};
}

class Datas : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerDataBase::instance().resetForTests();
        RoomConditionData::instance().resetForTests();
        ShopData::instance().resetForTests();
        AppStoreShopData::instance().resetForTests();
    }
    // Resets again afterwards, so nothing stays in the shared instances for tests outside this
    // fixture.
    void TearDown() override { SetUp(); }
    RoomConditionData& rooms = RoomConditionData::instance();
};
} // namespace

TEST_F(Datas, EntryCheck) {
    const std::int64_t big = 3000000000LL; // beyond 32 bits
    rooms.updateConditionVec(
        {{"status", "0"},
         {"data", Json::array({room("11", -1, -1), room("12", 1000, 50000), room("13", -1, "20000"),
                               room("14", 100, -1, "gems"), room("15", big, big + 10)})}});
    // Both limits are inclusive, and -1 switches one off. Room 13 has its maximum as text, which
    // is compared as a number. In room 12 a balance of 50000.5 still passes, so the fraction does
    // not count, while 50001 fails.
    struct Case {
        const char* id;
        double money;
        bool admitted;
    } cases[] = {
        {"11", 0, true},
        {"11", 1e15, true},
        {"12", 999, false},
        {"12", 1000, true},
        {"12", 50000, true},
        {"12", 50001, false},
        {"12", 50000.5, true},
        {"13", 20000, true},
        {"13", 20001, false},
        {"13", 0, true},
        {"14", 1e9, false}, // not "coins": wealth 0 < 100
        {"15", double(big) - 1, false},
        {"15", double(big), true},
        {"15", double(big + 10), true},
        {"15", double(big + 11), false},
        {"99", 1e9, false},
    };
    for (auto c : cases) {
        // The check takes only a room id; the balance comes from the shared player data, so it has
        // to be set first.
        PlayerDataBase::instance().haveMoney = c.money;
        EXPECT_EQ(rooms.checkEnoughCoins(c.id), c.admitted) << c.id << " " << c.money;
    }
    // Here the amount is passed in: 0 is below room 14's minimum of 100, and an unknown room is
    // refused whatever the amount.
    EXPECT_TRUE(rooms.compareEnoughMoney(0, "14") == false);
    EXPECT_FALSE(rooms.compareEnoughMoney(0, "99"));
}

TEST_F(Datas, EntryCheckWithoutAListIsFalse) {
    EXPECT_FALSE(rooms.checkEnoughCoins());
    EXPECT_FALSE(rooms.getConditionByID("11").has_value());
}

TEST_F(Datas, RoomListReplacedOnlyByAPassingNonEmptyReply) {
    // The status passes as the number 0 here and as the text "0" further down.
    rooms.updateConditionVec({{"status", 0}, {"data", Json::array({room("11", -1, -1), room("12", 1, 2)})}});
    ASSERT_TRUE(rooms.hasList());
    EXPECT_EQ(rooms.list()->size(), 2u);
    // In order: an empty list, no data, data that is no array, a failing status as number and as
    // text, no status, and a reply that is no object. None of them may clear the two rooms.
    Json keeps[] = {
        {{"status", "0"}, {"data", Json::array()}},
        {{"status", "0"}},
        {{"status", "0"}, {"data", "x"}},
        {{"status", 1}, {"data", Json::array({room("13", 1, 2)})}},
        {{"status", "1"}, {"data", Json::array({room("13", 1, 2)})}},
        {{"data", Json::array({room("13", 1, 2)})}},
        Json("0"),
    };
    for (const auto& r : keeps) {
        rooms.updateConditionVec(r);
        EXPECT_EQ(rooms.list()->size(), 2u) << r.dump();
    }
    // A passing reply replaces the whole list and is not merged into it: only room 13 remains.
    rooms.updateConditionVec({{"status", "0"}, {"data", Json::array({room("13", 5, 6)})}});
    ASSERT_EQ(rooms.list()->size(), 1u);
    auto r = rooms.getConditionByID("13");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->minNeed(), 5);
    EXPECT_EQ(r->serverPort(), 9100);
    EXPECT_EQ(r->serverUrl(), "127.0.0.1");
    EXPECT_EQ(r->basicBit(), 100);
}

TEST_F(Datas, RoomGettersConvertLoosely) {
    // A numeric id reads as text, text that is no number reads as 0, and 11.7 loses its fraction.
    // Fields left out read as 0 or an empty string.
    RoomConditionGoods g(
        Json{{"roomId", 11}, {"limitJoinNum", "abc"}, {"maxJoinNum", 11.7}, {"port", "9100"}});
    EXPECT_EQ(g.id(), "11");
    EXPECT_EQ(g.minNeed(), 0);
    EXPECT_EQ(g.maxNeed(), 11);
    EXPECT_EQ(g.basicBit(), 0);
    EXPECT_EQ(g.name(), "");
    EXPECT_EQ(g.serverPort(), 9100);
}

TEST_F(Datas, ShopGoodsAndProductIds) {
    auto& shop = ShopData::instance();
    EXPECT_FALSE(shop.getShopIDS().has_value());
    EXPECT_FALSE(shop.getShopCoinsDataArr().has_value());

    // The second item has no Android id and the third has a blank one, so both ways of lacking an
    // id are covered.
    Json list = Json::array({
        {{"goodsId", 1}, {"productAndroidId", "a1"}, {"productIosId", "i1"}, {"goodsPrice", 500}},
        {{"goodsId", "2"}, {"productIosId", "i2"}, {"goodsPrice", "1000"}},
        {{"goodsId", 3}, {"productAndroidId", ""}, {"productIosId", "i3"}},
    });
    shop.updateShopCoinsDataVec(list);
    // Neither an empty array nor null clears the three goods loaded just before.
    shop.updateShopCoinsDataVec(Json::array());
    shop.updateShopCoinsDataVec(nullptr);
    auto goods = shop.getShopCoinsDataArr();
    ASSERT_TRUE(goods);
    ASSERT_EQ(goods->size(), 3u);
    EXPECT_EQ((*goods)[0].goodsPrice(), "500");
    EXPECT_EQ((*goods)[1].id(), "2");

    // Goods without an id for the system are skipped, so on Android three goods give one id, and
    // positions in this result need not match those in the goods list.
    struct Case {
        const char* os;
        std::vector<std::string> ids;
    } cases[] = {
        {PlayerDataBase::SYSTEM_ANDROID, {"a1"}},
        {PlayerDataBase::SYSTEM_IOS, {"i1", "i2", "i3"}},
        {"", {"i1", "i2", "i3"}}, // neither: the iOS key
    };
    for (const auto& c : cases) {
        PlayerDataBase::instance().os = c.os;
        EXPECT_EQ(shop.getShopIDS(), c.ids) << c.os;
    }
    // The ids depend on the selected menu: with 2 or 3 there is no value at all, although the coin
    // goods are still loaded.
    shop.currentSelectedMenuId = 2;
    EXPECT_FALSE(shop.getShopIDS().has_value());
    shop.currentSelectedMenuId = 3;
    EXPECT_FALSE(shop.getShopIDS().has_value());
}

TEST_F(Datas, WeekCardDetailsAndStoreProducts) {
    // The card's id is under "ID" in capitals. The sentence takes its amounts from a number and a
    // text value alike.
    ShopItemWeekCardGoods card(Json{{"ID", 7}, {"rewardNow", 5000}, {"rewardEveryday", "800"}});
    EXPECT_EQ(card.id(), "7");
    EXPECT_EQ(card.details(), "Get 5000 coins immediately and get 800 everyday within the next week");
    // With both keys present, "id" wins over "goodsId".
    ShopItemGemsGoods gems(Json{{"id", 4}, {"goodsId", 9}});
    EXPECT_EQ(gems.id(), "4");

    auto& store = AppStoreShopData::instance();
    EXPECT_FALSE(store.getShopCoinsDataVec().has_value());
    // An empty array on a fresh store leaves it without a value, not with an empty list.
    store.updateShopCoinsDataVec(Json::array());
    EXPECT_FALSE(store.getShopCoinsDataVec().has_value());
    store.updateShopCoinsDataVec(
        Json::array({{{"productId", "p1"}, {"title", "T"}, {"price", "12"}, {"currency", "INR"}}}));
    // A null reply does not remove the product stored just before.
    store.updateShopCoinsDataVec(nullptr);
    ASSERT_TRUE(store.getShopCoinsDataVec());
    const auto& p = store.getShopCoinsDataVec()->front();
    EXPECT_EQ(p.productId(), "p1");
    EXPECT_EQ(p.price(), 12);
    EXPECT_EQ(p.description(), "");
}
