#pragma once

#include <memory>

namespace com::hall::setPanel::view {

// Lets a view's control go: it forgets the view and its instance, and the view its control.
template <class C> void detachControl(std::shared_ptr<C>& control) {
    if (control) control->detach();
    control.reset();
}

} // namespace com::hall::setPanel::view
