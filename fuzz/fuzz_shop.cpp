// The shop's goods: the real shop popup, headless, opened on a tab, asks "getShops" once its
// opening ends; the input answers it (the first piece, up to a NUL byte) through the request base,
// the rows are built and drawn, then the other tabs are chosen (a tab asks again while no goods
// are held: the second piece answers). Checked: the goods are replaced only by a passing reply on
// the coins tab with a non-empty list; every good held gets a row on every tab; the product ids
// the store is asked for are the goods' own; nothing names a missing texture.

#include "FuzzModule.h"
#include "com/core/datas/ShopData.h"
#include "com/hall/shop/ShopItems.h"
#include "com/hall/shop/ShopPanel.h"
#include "com/hall/shop/ShopPurchase.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Json.h"

using com::core::Json;
using com::core::PlayerDataBase;
using com::core::datas::ShopData;
using com::hall::shop::ShopPanel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& m = fuzz::Module::start(data, size);
    auto& net = fuzz::Net::get();
    auto& p = PlayerDataBase::instance();
    p.playerId = "1001";
    p.os = PlayerDataBase::SYSTEM_ANDROID;
    ShopData::instance().resetForTests();
    com::hall::shop::ShopPurchase::getInstance()->resetForTests();
    auto rng = fuzz::Rng::of(data, size);
    const auto pieces = fuzz::parts(data, size, 2);
    for (const auto& piece : pieces)
        net.replies.push_back(piece);

    const int tab = 1 + int(rng.next() % 3);
    auto shop = ShopPanel::create(tab);
    m.content()->addChild(shop);
    m.asked(1); // the opening, the request, its reply
    fuzz::require(!net.methods.empty() && net.methods[0] == "getShops", "the goods are asked for");

    const auto first = platform::jsonParse(pieces[0]);
    const bool passes = first && first->is_object() && com::core::util::replyPasses(*first);
    const bool list = passes && tab == 1 && first->contains("data") && (*first)["data"].is_array() &&
                      !(*first)["data"].empty();
    const auto goods = ShopData::instance().getShopCoinsDataArr();
    fuzz::require(goods.has_value() == list, "goods only from a passing list on the coins tab");
    if (list) fuzz::require(goods->size() == (*first)["data"].size(), "one good per entry");
    m.draw();

    for (int next : {1, 2, 3}) {
        auto button = next == 1 ? shop->coinsB : next == 2 ? shop->gemsB : shop->weekCardB;
        button->dispatchEventWith(platform::Event::TRIGGERED);
        m.frames(2);
        const auto held = ShopData::instance().getShopCoinsDataArr();
        if (held && !held->empty()) {
            fuzz::require(shop->scroll && shop->scroll->getItems().size() ==
                                              std::min(held->size(), com::hall::util::kMaxListRows),
                          "a row per good, capped");
            m.draw();
        }
        if (held) {
            // What the store would be asked for: the goods' non-empty product ids, on the coins tab.
            const auto ids = ShopData::instance().getShopIDS();
            fuzz::require(ids.has_value() == (ShopData::instance().currentSelectedMenuId == 1),
                          "ids on coins");
            if (ids)
                for (const auto& id : *ids)
                    fuzz::require(!id.empty(), "no empty product id");
        }
    }
    fuzz::require(net.methods.size() <= 4, "a tab asks at most once");
    m.dispose(shop);
    m.checkTrace();
    return 0;
}
