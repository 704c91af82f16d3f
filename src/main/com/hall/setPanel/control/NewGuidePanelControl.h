#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>

namespace com::hall::setPanel::view {
class NewGuidePanel;
}

namespace com::hall::setPanel::control {

// The guide frame's control: the hand-over to scene 2 and the close. `instance` is the
// control of the guide that is open.
class NewGuidePanelControl : public com::core::util::InstanceSlot<NewGuidePanelControl>,
                             public std::enable_shared_from_this<NewGuidePanelControl> {
public:
    explicit NewGuidePanelControl(std::weak_ptr<view::NewGuidePanel> view) : newGuidePanel(std::move(view)) {}

    void start() { setInstance(shared_from_this()); }
    // Scene 1's enter button: scene 2 replaces it.
    void showNewguideScene1Step2();
    // Closes the whole guide.
    void dispose();
    void detach();

    std::weak_ptr<view::NewGuidePanel> newGuidePanel;
};

} // namespace com::hall::setPanel::control
