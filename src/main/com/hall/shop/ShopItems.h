#pragma once

#include "com/core/datas/ShopItemCoinsGoods.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <optional>

namespace com::hall::shop {

class ShopItemCoinsControl;

// A coin pack: "x1 =", the coins, the pack's name and its buy button with the price.
class ShopItemCoins : public platform::Sprite {
public:
    std::optional<com::core::datas::ShopItemCoinsGoods> goods;
    std::shared_ptr<platform::Button> priceB;

    // Builds the row, then its control.
    void setData(const com::core::datas::ShopItemCoinsGoods& value);
    void dispose() override;
    const std::shared_ptr<ShopItemCoinsControl>& control() const { return control_; }

private:
    std::shared_ptr<ShopItemCoinsControl> control_;
};

// Buys the row's pack when its button is pressed; the purchase itself goes on in ShopPurchase,
// whatever becomes of the row.
class ShopItemCoinsControl : public std::enable_shared_from_this<ShopItemCoinsControl> {
public:
    explicit ShopItemCoinsControl(const std::shared_ptr<ShopItemCoins>& row) : shopItemCoins(row) {}
    std::weak_ptr<ShopItemCoins> shopItemCoins;

    void listen();
    void dataOutPut_buyCoins();
};

// A gem row over placeholder values; its button does nothing.
class ShopItemGems : public platform::Sprite {
public:
    std::optional<com::core::datas::ShopItemGemsGoods> goods;
    std::shared_ptr<platform::Button> priceB;
    // The element is not read: the row draws its own placeholder.
    void setData(const com::core::Json& element);
};

// A week-card row over placeholder values; its button does nothing.
class ShopItemWeekCard : public platform::Sprite {
public:
    std::optional<com::core::datas::ShopItemWeekCardGoods> goods;
    std::shared_ptr<platform::Button> priceB;
    std::shared_ptr<platform::Image> cardI;
    std::shared_ptr<platform::TextField> detailsT;
    void setData(const com::core::Json& element);
};

} // namespace com::hall::shop
