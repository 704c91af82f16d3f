/*
 * Makes a new text field on each call, sets its position and touch state after construction, and
 * leaves adding it to a parent to the caller.
 */
#include "com/core/util/Labels.h"

#include "platform/display/TextField.h"

namespace com::core::util {

std::shared_ptr<platform::TextField> label(float width, float height, const std::string& text,
                                           const platform::TextFormat& format, float x, float y) {
    auto t = platform::make<platform::TextField>(width, height, text, format);
    t->setPosition(x, y);
    t->setTouchable(false);
    return t;
}

} // namespace com::core::util
