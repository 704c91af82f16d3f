/*
 * Keeps the store's product list as one shared set of records. An update wraps each JSON item in a
 * goods object, and the goods getters read their member out of that JSON at each call, so nothing
 * is checked or converted while the list is stored.
 */
#include "com/core/datas/AppStoreShopData.h"

#include "com/core/util/JsonValue.h"

namespace com::core::datas {

using namespace com::core::util;

std::string AppStoreShopDataGoods::productId() const {
    return memberText(data, "productId");
}
std::string AppStoreShopDataGoods::title() const {
    return memberText(data, "title");
}
std::string AppStoreShopDataGoods::description() const {
    return memberText(data, "description");
}
std::int64_t AppStoreShopDataGoods::price() const {
    return memberInt64(data, "price");
}
std::string AppStoreShopDataGoods::currency() const {
    return memberText(data, "currency");
}

AppStoreShopData& AppStoreShopData::instance() {
    static AppStoreShopData data;
    return data;
}

void AppStoreShopData::updateShopCoinsDataVec(const Json& list) {
    if (!list.is_array() || list.empty()) return;
    std::vector<AppStoreShopDataGoods> goods;
    goods.reserve(list.size());
    for (const auto& item : list)
        goods.emplace_back(item);
    // Swapped in only once the new list is complete. This ends the life of the old products, so a
    // reference to one of them must not be held across an update.
    goods_ = std::move(goods);
}

} // namespace com::core::datas
