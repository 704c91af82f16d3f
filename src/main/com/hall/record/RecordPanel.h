#pragma once

#include "com/component/PanelScrollV.h"
#include "com/component/PopupBase.h"
#include "com/core/LauncherServices.h"
#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/ListPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "platform/display/TextField.h"

#include <memory>
#include <optional>
#include <string>

namespace com::hall::record {

using com::core::Json;

// One coin change of "getHistorys". Every getter is text, numbers in their text form.
class RecordItemGoods {
public:
    explicit RecordItemGoods(Json entry);

    std::string id() const;
    std::string type() const;
    std::string changeNum() const;
    std::string createFullTime() const;              // creatTime
    std::string createDate() const { return date_; } // before the first blank (all without one)
    std::string createTime() const { return time_; } // between the first and the second blank
    std::string itemName() const;                    // may hold simple HTML
    std::string lastHave() const;
    std::string thenHave() const;
    // A change of 0 or more (an empty one counts as 0) is a gain; a negative change, or one that
    // is no number, is not.
    bool isGain() const;

    Json data;

private:
    std::string date_, time_;
};

// A row: coin icon, the signed change and the balance after it, date over time, description.
class RecordItem : public platform::Sprite {
public:
    std::optional<RecordItemGoods> goods;
    std::shared_ptr<platform::TextField> changeT, dateT, timeT, itemNameT;
    void setData(const Json& entry);
};

class RecordPanelControl;

// The coin history, asked for once when the opening ends.
class RecordPanel : public com::hall::popup::ListPopup {
public:
    static std::shared_ptr<RecordPanel> create();
    RecordPanel();

    std::shared_ptr<platform::Button> titleB;

    // The panel, title and control, then the opening (once the atlas is there).
    void build();

    void setData(const Json& reply);
    void showPanelByID();
    // One row per entry; nothing for a missing, empty or non-list value.
    void updateItems(const Json& entries);
    void easeInComplete() override;
    void dispose() override;

    const std::optional<Json>& reply() const { return reply_; }
    bool built() const { return control_ != nullptr; }
    const std::shared_ptr<RecordPanelControl>& control() const { return control_; }

private:
    std::optional<Json> reply_;
    std::shared_ptr<RecordPanelControl> control_;
};

class RecordPanelControl : public std::enable_shared_from_this<RecordPanelControl>,
                           public com::core::util::InstanceSlot<RecordPanelControl> {
public:
    explicit RecordPanelControl(const std::shared_ptr<RecordPanel>& view) : recordPanel(view) {}
    std::weak_ptr<RecordPanel> recordPanel;

    void listen();
    void dataOutPut_recordData();
    void dataInput_recordData(const Json& reply);
    void backBTouch();
    void detach();
};

} // namespace com::hall::record
