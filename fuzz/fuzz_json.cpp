// Server replies: the strict parser, the writer, the loose readers and the shared records.
#include "com/core/datas/AppStoreShopData.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/core/datas/RoomConditionGoods.h"
#include "com/core/datas/ShopData.h"
#include "com/core/datas/ShopItemCoinsGoods.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/JsonValue.h"
#include "platform/io/Json.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace platform;
namespace cu = com::core::util;
namespace cd = com::core::datas;

// Runs the loose readers on a value of whatever kind, scalars included. The results are dropped,
// so a reader fails here only by crashing or throwing, not by a wrong answer.
static void readers(const Json& v) {
    for (const char* k : {"status", "data", "id", "goodsId", "roomId", "port", "limitJoinNum", ""}) {
        (void)jsonText(v, k);
        (void)jsonNumber(v, k);
        (void)jsonMemberKind(v, k);
        (void)cu::memberText(v, k);
        (void)cu::memberInt64(v, k);
        (void)cu::memberInt32(v, k);
    }
    (void)jsonToText(v);
    (void)jsonToNumber(v);
    (void)cu::toText(v);
    (void)cu::toInt64(v);
    (void)cu::statusPasses(v);
    (void)cu::replyPasses(v);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto j = jsonParse(text);
    if (!j) return 0;
    // What the writer makes must read back as the same value.
    std::string out = jsonStringify(*j);
    auto again = jsonParse(out);
    if (!again) std::abort();
    // Texts are compared, not values: writing, parsing and writing again must give the same bytes.
    // The input's own spelling is not compared with the output, so a different but equal notation
    // passes.
    if (jsonStringify(*again) != out) std::abort();

    readers(*j);
    (void)cu::HttpDataBase::refusalText(*j);
    if (j->is_object() || j->is_array())
        for (auto& e : *j) {
            // For an object the loop visits the member values, not the keys. Each record is built
            // from the element as it is, so its getters must cope with numbers, nulls and nested
            // lists as well as objects.
            readers(e);
            cd::RoomConditionGoods r(e);
            (void)r.id(), (void)r.name(), (void)r.blanceSort(), (void)r.minNeed(), (void)r.maxNeed();
            (void)r.basicBit(), (void)r.serverUrl(), (void)r.serverPort();
            cd::ShopItemCoinsGoods s(e);
            (void)s.id(), (void)s.productId(), (void)s.goodsName(), (void)s.goodsNum(), (void)s.goodsPrice();
            (void)s.goodsType(), (void)s.remark();
            cd::ShopItemGemsGoods g(e);
            (void)g.id(), (void)g.productId(), (void)g.goodsPrice();
            cd::AppStoreShopDataGoods a(e);
            (void)a.productId(), (void)a.title(), (void)a.description(), (void)a.price(), (void)a.currency();
        }

    auto& rooms = cd::RoomConditionData::instance();
    // The rooms take the whole reply, while both shops below take the list picked out of it.
    rooms.updateConditionVec(*j);
    (void)rooms.getConditionByID("11");
    (void)rooms.compareEnoughMoney(1000, "11");
    (void)rooms.compareEnoughMoney(INT64_MIN, "12");
    auto& shop = cd::ShopData::instance();
    // `{"data":[1]}` gives `[1]`, while a bare `[1]` is used whole. The object test comes first
    // because a const lookup by key needs an object.
    Json list = j->is_object() && j->contains("data") ? (*j)["data"] : *j;
    shop.updateShopCoinsDataVec(list);
    (void)shop.getShopCoinsDataArr();
    (void)shop.getShopIDS();
    (void)shop.getShopCoinsIDS();
    // The instance outlives this call, so it is reset to keep one input's goods from affecting the
    // next.
    shop.resetForTests();
    auto& store = cd::AppStoreShopData::instance();
    store.updateShopCoinsDataVec(list);
    store.resetForTests();
    return 0;
}
