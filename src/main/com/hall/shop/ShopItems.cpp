/*
 * Builds the rows of the shop's list. Each setData makes the background and buy button first, then
 * places labels and pictures in fixed columns, with the button's left edge limiting the last text
 * column. The coin row shows the goods it is given and has a control; the other two fill their
 * goods with generated values and add no listener. A press on a coin row passes through the drag
 * check and the event log, then hands the product id to ShopPurchase, at once or after the shop's
 * control has fetched the store's products.
 */
#include "com/hall/shop/ShopItems.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/datas/AppStoreShopData.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/Random.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/popup/ListPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "com/hall/shop/ShopPanel.h"
#include "com/hall/shop/ShopPurchase.h"
#include "platform/app/Weak.h"

namespace com::hall::shop {

using com::core::FlurryType;
using com::core::Json;
using com::core::ModuleControl;
using com::core::datas::AppStoreShopData;
using com::core::util::Random;
using com::core::util::TextFormatStyle;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;

namespace {
constexpr float kRowWidth = 960;
constexpr float kButtonRight = 24; // the buy button's gap to the row's right end

platform::TextFormat rowText() {
    return TextFormatStyle::format_36_ffffff("left", "center");
}

platform::TextFormat priceText(float size) {
    return platform::TextFormat("Verdana", size, 0xFFFFFF);
}

// The background, then the buy button at the right end, vertically centred.
std::shared_ptr<platform::Button> background(platform::Sprite& row, const std::string& bg,
                                             const std::string& price, float labelSize) {
    if (auto b = picture(bg)) row.addChild(b);
    auto button = labelledButton("shop_buybtn_up", "    " + price, priceText(labelSize));
    button->setName("priceB");
    // The height is read before the button joins the row, so the button does not influence its own
    // centring. A button 200 wide lands at x = 960 - 24 - 200 = 736.
    button->setPosition(kRowWidth - kButtonRight - button->width(), (row.height() - button->height()) / 2);
    row.addChild(button);
    return button;
}

void addAt(platform::Sprite& row, const std::shared_ptr<platform::DisplayObject>& o, float x, float y) {
    // A missing picture leaves a gap in the row instead of stopping its construction.
    if (!o) return;
    o->setPosition(x, y);
    row.addChild(o);
}
} // namespace

void ShopItemCoins::setData(const com::core::datas::ShopItemCoinsGoods& value) {
    goods = value;
    priceB = background(*this, "shop_content_bg", value.goodsPrice(), 26);
    // Taken once the background is in place; the labels get this full height, so their centred
    // format puts the text in the middle of the row.
    const float h = height();
    addAt(*this, label(70, h, "x1", rowText()), 40, 0);
    addAt(*this, label(40, h, "=", rowText()), 112, 0);
    auto coins = picture("shop_golden");
    // The null test is needed here because the arguments are evaluated before addAt can check the
    // picture. In a row 104 high, coins 60 high sit at y = 22.
    addAt(*this, coins, 160, coins ? (h - coins->height()) / 2 : 0);
    // The name runs from x 276 to 10 short of the button: with the button at 736 it is 450 wide.
    addAt(*this, label(priceB->x() - 276 - 10, h, value.goodsName(), rowText()), 276, 0);
    // The control holds the row weakly, so the two do not keep each other alive. Its listen is a
    // separate call because shared_from_this does not work inside a constructor.
    control_ = std::make_shared<ShopItemCoinsControl>(self<ShopItemCoins>());
    control_->listen();
}

void ShopItemCoins::dispose() {
    control_.reset();
    Sprite::dispose();
}

void ShopItemCoinsControl::listen() {
    auto row = shopItemCoins.lock();
    if (!row || !row->priceB) return;
    row->priceB->addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(shared_from_this(),
                           [](ShopItemCoinsControl& c, platform::Event&) { c.dataOutPut_buyCoins(); }));
}

void ShopItemCoinsControl::dataOutPut_buyCoins() {
    // The lock keeps the row, and so the goods reference taken below, alive to the end of this
    // method.
    auto row = shopItemCoins.lock();
    if (!row || !row->goods) return;
    // A drag of the list that ends on the button is no press: the list's own guard only acts
    // after this listener.
    if (auto* list = scrollingListOf(*row); list && list->isScroll()) return;
    const auto& goods = *row->goods;
    // Logged at the press, before the outcome of the purchase is known.
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                        FlurryType::shopCoinsEvent(goods.goodsPrice()));
    // A copy, because the continuation below may run after the row is gone.
    const std::string productId = goods.productId();
    // Without cached store products the purchase waits as the shop control's continuation, and the
    // return keeps it from being started twice. When no control is registered, it goes straight to
    // buy.
    if (!AppStoreShopData::instance().getShopCoinsDataVec()) {
        if (auto shop = ShopPanelControl::instance()) {
            shop->dataOutPut_shopData_fromAppStore(
                [productId] { ShopPurchase::getInstance()->buy(productId); });
            return;
        }
    }
    ShopPurchase::getInstance()->buy(productId);
}

void ShopItemGems::setData(const Json&) {
    Json placeholder = Json::object();
    placeholder["ID"] = "ID" + std::to_string(Random::below(1000));
    placeholder["count"] = Random::below(1000);
    placeholder["reward"] = Random::below(1000000);
    placeholder["price"] = Random::below(1000000);
    // The goods must be filled before background reads the price from them.
    goods.emplace(placeholder);
    // The placeholder has no count, remark or price of a gem goods record: those stay empty.
    priceB = background(*this, "shop_content_bg", goods->goodsPrice(), 18);
    const float h = height();
    addAt(*this, label(120, h, goods->goodsNum(), rowText()), 40, 0);
    auto gem = picture("shop_gem");
    addAt(*this, gem, 170, gem ? (h - gem->height()) / 2 : 0);
    addAt(*this, label(priceB->x() - 276 - 10, h, goods->remark(), rowText()), 276, 0);
}

void ShopItemWeekCard::setData(const Json&) {
    Json placeholder = Json::object();
    // The added 1 moves the range to 1 to 3, the ids told apart below.
    placeholder["ID"] = Random::below(3) + 1;
    placeholder["count"] = Random::below(1000);
    placeholder["price"] = Random::below(1000000);
    placeholder["titleTips"] = "Silver Weekly Card";
    placeholder["rewardNow"] = 300000;
    placeholder["rewardEveryday"] = 20000;
    goods.emplace(placeholder);
    const std::string id = goods->id();
    // Picture and text colour are chosen by two parallel chains that must agree: id 2 gives the
    // gold card and format_24_ffca10, and whatever is neither 1 nor 2 takes the last choice in
    // both.
    const char* card = id == "1" ? "shop_card_Silver" : id == "2" ? "shop_card_Gold" : "shop_card_Diamond";
    platform::TextFormat details = id == "1"   ? TextFormatStyle::format_24_0adc32()
                                   : id == "2" ? TextFormatStyle::format_24_ffca10()
                                               : TextFormatStyle::format_24_10f7ff();
    details.setHorizontalAlign("left");
    details.setVerticalAlign("top");
    priceB = background(*this, "shop_card_bg", goods->price(), 18);
    const float h = height();
    cardI = picture(card);
    addAt(*this, cardI, 20, cardI ? (h - cardI->height()) / 2 : 0);
    // With the button at 736 the text is 736 - 240 - 16 = 480 wide.
    const float textX = 240, textW = priceB->x() - textX - 16;
    addAt(*this, label(textW, 48, goods->titleTips(), rowText()), textX, 6);
    // The title covers y 6 to 54, so the details start at 54 and end 4 above the row's bottom.
    detailsT = label(textW, h - 54 - 4, goods->details(), details);
    detailsT->setWordWrap(true);
    addAt(*this, detailsT, textX, 54);
}

} // namespace com::hall::shop
