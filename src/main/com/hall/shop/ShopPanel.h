#pragma once

#include "com/component/GroupButton.h"
#include "com/component/PanelScrollV.h"
#include "com/component/PopupBase.h"
#include "com/component/RichButton.h"
#include "com/core/datas/ShopItemCoinsGoods.h"
#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/ListPopup.h"
#include "com/hall/popup/PopupWidgets.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace com::hall::shop {

class ShopPanelControl;

// The shop: coin packs from "getShops" on tab 1; tabs 2 (gems) and 3 (week cards) show
// placeholder rows for the same packs. Built on the fourth lobby atlas, asks for the goods when
// its opening ends, closes and disposes itself.
class ShopPanel : public popup::ListPopup {
public:
    using Goods = std::vector<com::core::datas::ShopItemCoinsGoods>;

    // Makes the popup and builds it at once, or behind the loading screen while the lobby's
    // fourth atlas loads.
    static std::shared_ptr<ShopPanel> create(int tab = 1);
    explicit ShopPanel(int tab = 1);

    int currentSelectedMenuId = 1;
    std::shared_ptr<com::component::GroupButton> tabs;
    std::shared_ptr<com::component::RichButton> coinsB, gemsB, weekCardB;

    // The panel, tab row and control, then the opening (once the atlas is there).
    void build();

    // Keeps the goods and shows them on the current tab.
    void setData(std::optional<Goods> list);
    // The list of the tab from the goods held; nothing while none are held.
    void showPanelByID(int tab = 1);
    // Drops the list and asks the control for the goods again.
    void updateContent();
    void easeInComplete() override;
    void dispose() override;

    bool built() const { return control_ != nullptr; }
    const std::optional<Goods>& goods() const { return goods_; }
    const std::shared_ptr<ShopPanelControl>& control() const { return control_; }

private:
    std::optional<Goods> goods_;
    std::shared_ptr<ShopPanelControl> control_;
};

// The shop's control: the close button, the tabs, the goods and the store's initialisation.
class ShopPanelControl : public std::enable_shared_from_this<ShopPanelControl>,
                         public com::core::util::InstanceSlot<ShopPanelControl> {
public:
    explicit ShopPanelControl(const std::shared_ptr<ShopPanel>& view);

    std::weak_ptr<ShopPanel> shopScene;

    void listen();
    // The cached coin goods, or "getShops" for them.
    void dataOutPut_shopData();
    // Initialises the store for the coin goods' product ids behind the busy overlay, then runs
    // the continuation once; a failure shows the store's text instead.
    void dataOutPut_shopData_fromAppStore(std::function<void()> continuation);
    // Called when the shop is disposed.
    void detach();

private:
    void tabTriggered(int tab);
    std::function<void()> continuation_;
};

} // namespace com::hall::shop
