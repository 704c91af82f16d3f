/*
 * Runs the shop popup from its creation to the start of a purchase. The panel is built once its
 * atlas is available, and its control then connects the buttons. When the opening ends or a tab is
 * pressed, the control supplies goods from ShopData or requests them, and both routes end in
 * setData, which rebuilds the rows. The current tab is held in the panel and in ShopData, and the
 * two are written together. For a coin row the control also queries the store, keeping the
 * purchase as a continuation until the answer arrives.
 */
#include "com/hall/shop/ShopPanel.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/AppStoreShopData.h"
#include "com/core/datas/ShopData.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/shop/ShopItems.h"
#include "com/hall/shop/ShopPurchase.h"
#include "com/hall/util/HallUtil.h"
#include "platform/app/Weak.h"

#include <algorithm>
#include <utility>

namespace com::hall::shop {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::datas::AppStoreShopData;
using com::core::datas::ShopData;
using com::core::util::SharedAssets;
using com::hall::control::HallHooks;
using com::hall::service::HttpShopData;

std::shared_ptr<ShopPanel> ShopPanel::create(int tab) {
    // Purchases the server has not confirmed yet go out again at every opening.
    ShopPurchase::getInstance()->resendPending();
    return popup::createOnFourthAtlas<ShopPanel>("rank_Assetbtn_down", tab);
}

// Runs before the atlas is certain to be loaded and before a shared pointer owns the panel, so the
// textured parts and the control wait for build.
ShopPanel::ShopPanel(int tab) {
    setName("shopPanel");
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_SHOPACTIVITY);
    lobbyDimmer();
    currentSelectedMenuId = tab;
    ShopData::instance().currentSelectedMenuId = tab;
}

void ShopPanel::build() {
    // The frame comes first because the tabs go into its panel. The control follows the buttons it
    // listens to, and open comes last because the end of the opening uses the control.
    makeListFrame();
    tabs = platform::make<com::component::GroupButton>();
    coinsB = popup::groupTab("coinsB", "shop_coinsbtn_up", "shop_coinsbtn_down");
    // Made for their handlers, never shown.
    gemsB = popup::groupTab("gemsB", "shop_Gemsbtn_up", "shop_Gemsbtn_down");
    weekCardB = popup::groupTab("weekCardB", "shop_Itembtn_up", "shop_Itembtn_down");
    tabs->addButton(coinsB);
    // The group is initialised before a tab is selected and before its width is read for centring.
    tabs->init();
    tabs->buttonSelected(coinsB);
    tabs->setPosition(frame_.middleX(tabs->width()), 9);
    frame_.panel->addChild(tabs);
    control_ = std::make_shared<ShopPanelControl>(self<ShopPanel>());
    control_->listen();
    open();
}

void ShopPanel::easeInComplete() {
    PopupBase::easeInComplete();
    // Asking for the goods only now keeps the building of rows out of the opening animation.
    if (control_) control_->dataOutPut_shopData();
}

void ShopPanel::setData(std::optional<Goods> list) {
    // An absent or empty list is stored too, but showPanelByID then returns early and leaves the
    // display as it was.
    goods_ = std::move(list);
    showPanelByID(currentSelectedMenuId);
}

void ShopPanel::showPanelByID(int tab) {
    // Checked before the tab is recorded, so a call that shows nothing does not change the current
    // tab either.
    if (!goods_ || goods_->empty() || !panel) return;
    currentSelectedMenuId = tab;
    ShopData::instance().currentSelectedMenuId = tab;
    // A fresh list each time, so rows of an earlier tab or reply do not pile up.
    newList(12, "shop_scroll");
    for (std::size_t i = 0; i < std::min(goods_->size(), util::kMaxListRows); ++i) {
        const auto& g = (*goods_)[i];
        std::shared_ptr<platform::DisplayObject> row;
        if (tab == 2) {
            auto r = platform::make<ShopItemGems>();
            r->setData(g.data);
            row = r;
        } else if (tab == 3) {
            auto r = platform::make<ShopItemWeekCard>();
            r->setData(g.data);
            row = r;
        } else {
            auto r = platform::make<ShopItemCoins>();
            r->setData(g);
            row = r;
        }
        // All rows have to be in the container before initList lays them out.
        scroll->container->addChild(row);
    }
    initList();
    // The gems tab is not in the row, so choosing it leaves every tab unselected.
    if (tabs) tabs->buttonSelected(tab == 2 ? gemsB : coinsB);
}

void ShopPanel::updateContent() {
    // The old rows go first, so they are not left under the new tab while a request is running.
    removeScroll();
    if (control_) control_->dataOutPut_shopData();
}

void ShopPanel::dispose() {
    // Holds the panel until this method returns, even if the steps below release the last other
    // reference.
    auto keep = self();
    // Detaching comes before the reset because another holder may keep the control alive; it then
    // has no view and no purchase waiting.
    if (control_) control_->detach();
    control_.reset();
    ListPopup::dispose();
}

ShopPanelControl::ShopPanelControl(const std::shared_ptr<ShopPanel>& view) : shopScene(view) {}

void ShopPanelControl::listen() {
    // Registers the control so that a coin row can reach it through instance() when store products
    // are needed.
    setInstance(shared_from_this());
    auto view = shopScene.lock();
    if (!view) return;
    auto me = shared_from_this();
    view->backB->addEventListener(platform::Event::TRIGGERED,
                                  platform::weakCall(me, [](ShopPanelControl& c, platform::Event&) {
                                      if (auto v = c.shopScene.lock()) v->easeOutPanel();
                                  }));
    const std::pair<std::shared_ptr<com::component::RichButton>, int> tabs[] = {
        {view->coinsB, 1}, {view->gemsB, 2}, {view->weekCardB, 3}};
    for (const auto& [tab, id] : tabs) {
        // Each handler copies its id, since the array and the loop variables are gone by the time
        // a tab is pressed.
        tab->addEventListener(
            platform::Event::TRIGGERED,
            platform::weakCall(me, [id = id](ShopPanelControl& c, platform::Event&) { c.tabTriggered(id); }));
    }
}

void ShopPanelControl::tabTriggered(int tab) {
    auto view = shopScene.lock();
    if (!view) return;
    // Both ids are set before the update, which reads them for the request and the rows. A press
    // on weekCardB stores 3, drops the list and, once goods are there, builds week-card rows.
    view->currentSelectedMenuId = tab;
    ShopData::instance().currentSelectedMenuId = tab;
    view->updateContent();
}

void ShopPanelControl::dataOutPut_shopData() {
    auto view = shopScene.lock();
    if (!view) return;
    // The cached goods serve all three tabs; with a cache, changing tabs sends no request.
    if (auto goods = ShopData::instance().getShopCoinsDataArr()) {
        view->setData(std::move(goods));
        return;
    }
    auto service = HttpShopData::getInstance();
    // The callback is set before the request goes out, so the reply finds it in place.
    service->setCallback(view, [](ShopPanel& shop, const com::core::Json& reply) {
        // Only the coins tab's goods are kept.
        if (shop.currentSelectedMenuId == 1 && reply.contains("data") && reply["data"].is_array())
            ShopData::instance().updateShopCoinsDataVec(reply["data"]);
        shop.setData(ShopData::instance().getShopCoinsDataArr());
    });
    service->getShopData({}, std::to_string(view->currentSelectedMenuId), PlayerDataBase::instance().os, "0");
}

void ShopPanelControl::dataOutPut_shopData_fromAppStore(std::function<void()> continuation) {
    // Kept in the control and not in the callbacks, so that detach can cancel it. A second call
    // replaces a purchase still waiting.
    continuation_ = std::move(continuation);
    HallHooks::lobby()->showBusyScene();
    std::weak_ptr<ShopPanelControl> weak = weak_from_this();
    // The overlay goes whatever became of the shop meanwhile; the purchase goes on only with it.
    ModuleControl::getInstance().getInAppBillingData(
        ShopData::instance().getShopIDS(),
        [weak](const com::core::Json& products) {
            HallHooks::lobby()->hideBusyScene();
            // The products are stored before the continuation runs, so the purchase it starts
            // finds them.
            AppStoreShopData::instance().updateShopCoinsDataVec(products);
            if (auto c = weak.lock()) {
                // The member is emptied before the call, so the continuation runs once, and one
                // that it sets itself is not erased afterwards.
                auto next = std::exchange(c->continuation_, nullptr);
                if (next) next();
            }
        },
        [weak](const std::optional<std::string>& text) {
            HallHooks::lobby()->hideBusyScene();
            HallHooks::lobby()->showAlertScene(text.value_or(""), 1);
            // Dropped on failure, so a later successful query does not start this purchase.
            if (auto c = weak.lock()) c->continuation_ = nullptr;
        });
}

void ShopPanelControl::detach() {
    clearInstance(this);
    // With the view gone, the handlers that lock shopScene return without doing anything.
    shopScene.reset();
    continuation_ = nullptr;
}

} // namespace com::hall::shop
