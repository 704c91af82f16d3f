#pragma once

#include "com/hall/setPanel/control/AccountItemGoods.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class TextField;
} // namespace platform

namespace com::component {
class PanelScrollV;
}

namespace com::hall::setPanel::control {
class AccountPanelControl;
}

namespace com::hall::setPanel::view {

// One stored account: its id at the bar's left, a delete button at its right end.
class AccountItem : public platform::Sprite {
public:
    static constexpr float kWidth = 960, kHeight = 60;

    explicit AccountItem(const control::AccountItemGoods& goods);

    std::string id;
    std::shared_ptr<platform::Image> barI;
    std::shared_ptr<platform::TextField> idT;
    std::shared_ptr<platform::Button> deleteB;
};

// The accounts tab: the records of the accounts file, one row each, in file order.
class AccountPanel : public platform::Sprite {
public:
    // Makes the list, then the control, which reads the records.
    static std::shared_ptr<AccountPanel> create();

    // The records as read (nothing when the file is missing or unreadable).
    std::vector<control::AccountItemGoods> acounts;
    std::shared_ptr<com::component::PanelScrollV> scroll;

    // One row per record, then the list lays itself out.
    void fill();
    // Removes and disposes the first row of that id; false when there is none.
    bool removeRow(const std::string& id);
    std::vector<std::shared_ptr<AccountItem>> rows() const;

    const std::shared_ptr<control::AccountPanelControl>& control() const { return control_; }
    void dispose() override;

private:
    std::shared_ptr<control::AccountPanelControl> control_;
};

} // namespace com::hall::setPanel::view
