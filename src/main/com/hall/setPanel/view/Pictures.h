#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace com::hall::setPanel::view {

// An untouchable picture of the shared asset manager, named by its texture, at (x, y) in
// `parent`.
std::shared_ptr<platform::Image> addPicture(platform::Sprite& parent, const char* texture, float x, float y);

// Lets a view's control go: it forgets the view and its instance, and the view its control.
template <class C> void detachControl(std::shared_ptr<C>& control) {
    if (control) control->detach();
    control.reset();
}

} // namespace com::hall::setPanel::view
