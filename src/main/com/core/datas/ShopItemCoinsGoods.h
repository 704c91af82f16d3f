#pragma once

#include <string>

#include "com/core/LauncherServices.h"

namespace com::core::datas {

// The store product id of a goods object for this device: productAndroidId on Android, else
// productIosId; read at each use, since the os may be set after the goods were loaded.
std::string storeProductId(const Json& data);

// One coin pack of the "getShops" reply. Every getter is text.
class ShopItemCoinsGoods {
public:
    explicit ShopItemCoinsGoods(Json data) : data(std::move(data)) {}

    std::string id() const; // goodsId
    std::string productId() const { return storeProductId(data); }
    std::string goodsName() const;
    std::string goodsNum() const;
    std::string goodsPrice() const; // also built into the shop's buy event
    std::string goodsType() const;
    std::string remark() const;

    Json data;
};

// A gem goods record: as a coin pack, but its id is the key "id".
class ShopItemGemsGoods {
public:
    explicit ShopItemGemsGoods(Json data) : data(std::move(data)) {}

    std::string id() const;
    std::string productId() const { return storeProductId(data); }
    std::string goodsName() const;
    std::string goodsNum() const;
    std::string goodsPrice() const;
    std::string goodsType() const;
    std::string remark() const;

    Json data;
};

// A week-card goods record.
class ShopItemWeekCardGoods {
public:
    explicit ShopItemWeekCardGoods(Json data) : data(std::move(data)) {}

    std::string id() const; // key "ID"
    std::string productId() const { return storeProductId(data); }
    std::string count() const;
    std::string price() const;
    std::string rewardNow() const;
    std::string rewardEveryday() const;
    std::string titleTips() const;
    std::string details() const;

    Json data;
};

} // namespace com::core::datas
