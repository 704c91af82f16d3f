#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/core/LauncherServices.h"

namespace com::core::datas {

// One product of the store's list.
class AppStoreShopDataGoods {
public:
    explicit AppStoreShopDataGoods(Json data) : data(std::move(data)) {}

    std::string productId() const;
    std::string title() const;
    std::string description() const;
    std::int64_t price() const;
    std::string currency() const;

    Json data;
};

// The product list the store returned when billing was initialised; kept for the run.
class AppStoreShopData {
public:
    static AppStoreShopData& instance();

    // A non-empty list replaces the products; none or an empty one keeps the old state.
    void updateShopCoinsDataVec(const Json& list);
    // The products, or none while none were stored.
    const std::optional<std::vector<AppStoreShopDataGoods>>& getShopCoinsDataVec() const { return goods_; }

    void resetForTests() { goods_.reset(); }

private:
    AppStoreShopData() = default;
    std::optional<std::vector<AppStoreShopDataGoods>> goods_;
};

} // namespace com::core::datas
