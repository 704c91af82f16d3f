#pragma once

#include "com/hall/util/HallUtil.h"
#include "platform/app/Weak.h"
#include "platform/display/DisplayObject.h"

#include <memory>

namespace com::hall::setPanel::control {

// A control's weak static instance (the lobby's one slot).
template <class T> using ControlInstance = com::hall::util::NewestInstance<T>;

// A button's "triggered" calls the handler of a control held weakly (the control may go
// with its view inside the handler; the call keeps it until it returns).
template <class C>
void onTriggered(const std::shared_ptr<platform::DisplayObject>& button, const std::shared_ptr<C>& control,
                 void (C::*handler)()) {
    if (!button || !control) return;
    button->addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(control, [handler](C& c, platform::Event&) { (c.*handler)(); }));
}

} // namespace com::hall::setPanel::control
