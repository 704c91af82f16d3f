/*
 * Declares the go-between through which the steps of scene 1 change step or the girl's face
 * without calling the scene themselves.
 */
#pragma once

#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/PopupWidgets.h"

#include <memory>

namespace com::hall::setPanel::view {
class NewGuideScene1;
}

namespace com::hall::setPanel::control {

// Scene 1's control: what the step controls ask of their scene.
class NewGuideScene1Control : public com::core::util::InstanceSlot<NewGuideScene1Control>,
                              public std::enable_shared_from_this<NewGuideScene1Control> {
public:
    explicit NewGuideScene1Control(std::weak_ptr<view::NewGuideScene1> view)
        : newguideScene1(std::move(view)) {}

    // Separate from the constructor because shared_from_this() works only once a shared pointer
    // owns the object.
    void start() { setInstance(shared_from_this()); }
    void showNewguideScene1Step2();
    void showNewguideScene1Step3();
    void showNewguideScene1Step4();
    void updateGirlI(int face);
    void detach();

    // Weak, so that the control does not keep its scene alive.
    std::weak_ptr<view::NewGuideScene1> newguideScene1;
};

} // namespace com::hall::setPanel::control
