#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>
#include <string>

namespace com::hall::setPanel::view {
class AccountPanel;
}

namespace com::hall::setPanel::control {

// The accounts tab's control: reads the accounts file into the tab and deletes records.
class AccountPanelControl : public com::core::util::InstanceSlot<AccountPanelControl>,
                            public std::enable_shared_from_this<AccountPanelControl> {
public:
    // The table file of the stored accounts ("armmy_info.data").
    static constexpr const char* FILE_NAME = "armmy_info";

    explicit AccountPanelControl(std::weak_ptr<view::AccountPanel> view) : accountPanel(std::move(view)) {}

    // Becomes the instance and listens to the rows' delete buttons.
    void listen();
    // Reads the records and fills the list. A record holding more than its id has the file
    // written again at once with ids alone, so a password does not stay on the device.
    void loadData();
    // Removes the first row and then the first record of that id, then writes the file.
    void deleDataByID(const std::string& id);
    void detach();

    std::weak_ptr<view::AccountPanel> accountPanel;

private:
    void save();
};

} // namespace com::hall::setPanel::control
