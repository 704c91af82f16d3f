#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/core/datas/ShopItemCoinsGoods.h"

namespace com::core::datas {

// The shop's coin packs from "getShops" (asked for once per run) and its current tab.
class ShopData {
public:
    static ShopData& instance();

    // The shop's tab: 1 coins, 2 gems, 3 week card.
    std::int32_t currentSelectedMenuId = 1;

    // The reply's data list: a non-empty list replaces the coin packs; none or an empty one keeps
    // what was there.
    void updateShopCoinsDataVec(const Json& list);
    // A new list of the coin packs, or none while none are loaded.
    std::optional<std::vector<ShopItemCoinsGoods>> getShopCoinsDataArr() const;
    // On the coins tab the product ids of getShopCoinsIDS; none on the other tabs.
    std::optional<std::vector<std::string>> getShopIDS() const;
    // The non-empty product ids of the coin packs, in order; none while none are loaded.
    std::optional<std::vector<std::string>> getShopCoinsIDS() const;

    void resetForTests() {
        currentSelectedMenuId = 1;
        coins_.reset();
    }

private:
    ShopData() = default;
    std::optional<std::vector<ShopItemCoinsGoods>> coins_;
};

} // namespace com::core::datas
