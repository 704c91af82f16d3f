#pragma once

#include "platform/app/Weak.h"
#include "platform/display/DisplayObject.h"

#include <memory>

namespace com::hall::setPanel::control {

// The static `instance` of a control, held weakly: the control's view owns it, so the
// instance is empty once that view is gone, and a control that is not the newest one can
// never clear the newest one's slot.
template <class T> class ControlInstance {
public:
    static std::shared_ptr<T> instance() { return slot().lock(); }

protected:
    static void becomeInstance(const std::shared_ptr<T>& me) { slot() = me; }
    static void forgetInstance(const T* me) {
        auto now = slot().lock();
        if (!now || now.get() == me) slot().reset();
    }

private:
    static std::weak_ptr<T>& slot() {
        static std::weak_ptr<T> s;
        return s;
    }
};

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
