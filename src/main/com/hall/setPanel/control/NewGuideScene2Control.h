#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>

namespace platform {
class Event;
}

namespace com::hall::setPanel::view {
class NewGuideScene2;
}

namespace com::hall::setPanel::control {

// Scene 2's advance rule: every touch event of the scene that holds a finger going down moves
// one step on (however many fingers it carries). After step 8 the guide closes for a player
// who is not new; a new player gets the reward step, whose touch closes the guide and then
// reports the completion to the lobby.
class NewGuideScene2Control : public com::core::util::InstanceSlot<NewGuideScene2Control>,
                              public std::enable_shared_from_this<NewGuideScene2Control> {
public:
    explicit NewGuideScene2Control(std::weak_ptr<view::NewGuideScene2> view)
        : newguideScene2(std::move(view)) {}

    // Becomes the instance and listens to the scene's touches.
    void start();
    void newguideScene2_touch(platform::Event& e);
    void detach();

    std::weak_ptr<view::NewGuideScene2> newguideScene2;

private:
    // Closes the guide the scene lies in.
    void closeGuide();
};

} // namespace com::hall::setPanel::control
