/*
 * Reads the shop's three kinds of goods out of their JSON, one member per getter, at each call.
 * The kinds share storeProductId for the store's id but keep their own id under different keys:
 * "goodsId", "id" and "ID". The week card also builds its description from two of its rewards.
 */
#include "com/core/datas/ShopItemCoinsGoods.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/util/JsonValue.h"

namespace com::core::datas {

using util::memberText;

std::string storeProductId(const Json& data) {
    // Any os value other than Android, one not yet set included, selects the iOS key.
    bool android = PlayerDataBase::instance().os == PlayerDataBase::SYSTEM_ANDROID;
    // There is no fallback to the other system's key; ShopData::getShopCoinsIDS skips a pack whose
    // id comes back empty.
    return memberText(data, android ? "productAndroidId" : "productIosId");
}

std::string ShopItemCoinsGoods::id() const {
    return memberText(data, "goodsId");
}
std::string ShopItemCoinsGoods::goodsName() const {
    return memberText(data, "goodsName");
}
std::string ShopItemCoinsGoods::goodsNum() const {
    return memberText(data, "goodsNum");
}
std::string ShopItemCoinsGoods::goodsPrice() const {
    return memberText(data, "goodsPrice");
}
std::string ShopItemCoinsGoods::goodsType() const {
    return memberText(data, "goodsType");
}
std::string ShopItemCoinsGoods::remark() const {
    return memberText(data, "remark");
}

// Not interchangeable with a coin pack's "goodsId", though the other keys are the same.
std::string ShopItemGemsGoods::id() const {
    return memberText(data, "id");
}
std::string ShopItemGemsGoods::goodsName() const {
    return memberText(data, "goodsName");
}
std::string ShopItemGemsGoods::goodsNum() const {
    return memberText(data, "goodsNum");
}
std::string ShopItemGemsGoods::goodsPrice() const {
    return memberText(data, "goodsPrice");
}
std::string ShopItemGemsGoods::goodsType() const {
    return memberText(data, "goodsType");
}
std::string ShopItemGemsGoods::remark() const {
    return memberText(data, "remark");
}

// The key is in capitals, and JSON keys are case-sensitive, so "id" would not find it.
std::string ShopItemWeekCardGoods::id() const {
    return memberText(data, "ID");
}
std::string ShopItemWeekCardGoods::count() const {
    return memberText(data, "count");
}
std::string ShopItemWeekCardGoods::price() const {
    return memberText(data, "price");
}
std::string ShopItemWeekCardGoods::rewardNow() const {
    return memberText(data, "rewardNow");
}
std::string ShopItemWeekCardGoods::rewardEveryday() const {
    return memberText(data, "rewardEveryday");
}
std::string ShopItemWeekCardGoods::titleTips() const {
    return memberText(data, "titleTips");
}
// The rewards go in as the text received, without number formatting: "500" and "50" give "Get 500
// coins immediately and get 50 everyday within the next week". A reward that reads as empty leaves
// a gap in the sentence.
std::string ShopItemWeekCardGoods::details() const {
    return "Get " + rewardNow() + " coins immediately and get " + rewardEveryday() +
           " everyday within the next week";
}

} // namespace com::core::datas
