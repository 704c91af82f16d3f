#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>
#include <string>

namespace com::hall::setPanel::view {
class SetPanel;
}

namespace com::hall::setPanel::control {

// The settings popup's control: its close button, and the tab switch from code. Each popup
// has its own; `instance` is the newest one, for callers outside the popup.
class SetPanelControl : public com::core::util::InstanceSlot<SetPanelControl>,
                        public std::enable_shared_from_this<SetPanelControl> {
public:
    explicit SetPanelControl(std::weak_ptr<view::SetPanel> view) : setPanel(std::move(view)) {}

    // Becomes the instance and listens to the close button.
    void listen();
    void backBTouch();
    void showPanelByType(const std::string& key);
    // The view is going: forget it and the instance.
    void detach();

    std::weak_ptr<view::SetPanel> setPanel;
};

} // namespace com::hall::setPanel::control
