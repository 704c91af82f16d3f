/*
 * Holds the coin packs and gives out the product ids to ask the store for. Only the coins tab has
 * such ids.
 */
#include "com/core/datas/ShopData.h"

namespace com::core::datas {

ShopData& ShopData::instance() {
    static ShopData data;
    return data;
}

void ShopData::updateShopCoinsDataVec(const Json& list) {
    if (!list.is_array() || list.empty()) return;
    std::vector<ShopItemCoinsGoods> goods;
    goods.reserve(list.size());
    for (const auto& item : list)
        goods.emplace_back(item);
    coins_ = std::move(goods);
}

// Returns a copy, so changing it does not touch the stored packs.
std::optional<std::vector<ShopItemCoinsGoods>> ShopData::getShopCoinsDataArr() const {
    return coins_;
}

std::optional<std::vector<std::string>> ShopData::getShopIDS() const {
    if (currentSelectedMenuId != 1) return std::nullopt;
    return getShopCoinsIDS();
}

std::optional<std::vector<std::string>> ShopData::getShopCoinsIDS() const {
    if (!coins_) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& goods : *coins_) {
        auto id = goods.productId();
        // Packs without an id for this device are left out. If none has one, the result is an
        // empty list, which is not the same as none for packs not loaded.
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

} // namespace com::core::datas
