#pragma once

#include "com/component/GroupButton.h"
#include "com/component/PanelScrollV.h"
#include "com/component/PopupBase.h"
#include "com/component/RichButton.h"
#include "com/core/LauncherServices.h"
#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/ListPopup.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::hall::rank {

using com::core::Json;
class RankPanelControl;

// The rankings: three lists (assets, profit, recharge) from one "getRanks" reply, asked for when
// the opening ends; the tabs switch between them without asking again.
class RankPanel : public com::hall::popup::ListPopup {
public:
    static std::shared_ptr<RankPanel> create();
    RankPanel();

    int currentSelectedMenuId = 1; // 1 assets, 2 profit, 3 recharge
    // The reply's list text of a tab, and its entries (split at ";", one trailing ";" dropped).
    static const char* listKey(int tab);
    static std::vector<std::string> entriesOf(std::string text);
    std::shared_ptr<com::component::GroupButton> tabs;
    std::shared_ptr<com::component::RichButton> tuhaoB, yingliB, chongzhiB;

    // The panel, tab row and control, then the opening (once the atlas is there).
    void build();

    // Keeps the reply and shows the selected tab's list.
    void setData(const Json& reply);
    void showPanelByID();
    // Drops the list; shows the newly selected one from the reply, or asks for it.
    void updateContent();
    // One row per entry ("0" an empty one), then the list's layout.
    void updateItems(const std::vector<std::string>& entries);
    void easeInComplete() override;
    void dispose() override;

    const std::optional<Json>& reply() const { return reply_; }
    bool built() const { return control_ != nullptr; }
    const std::shared_ptr<RankPanelControl>& control() const { return control_; }

private:
    std::optional<Json> reply_;
    std::shared_ptr<RankPanelControl> control_;
};

class RankPanelControl : public std::enable_shared_from_this<RankPanelControl>,
                         public com::core::util::InstanceSlot<RankPanelControl> {
public:
    explicit RankPanelControl(const std::shared_ptr<RankPanel>& view) : rankScene(view) {}
    std::weak_ptr<RankPanel> rankScene;

    void listen();
    void dataOutPut_rankData();
    void dataInput_rankData(const Json& reply);
    void backBTouch();
    void tuhaoBTriggered() { select(1); }
    void yingliBTriggered() { select(2); }
    void chongzhiBTriggered() { select(3); }
    void detach();

private:
    void select(int tab);
};

} // namespace com::hall::rank
