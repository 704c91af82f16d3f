#pragma once

#include "platform/display/TextField.h"
#include "platform/text/TextFormat.h"

#include <memory>
#include <string>

namespace com::core::util {

// The one way game code makes a text in a box that takes no touches, at (x, y).
std::shared_ptr<platform::TextField> label(float width, float height, const std::string& text,
                                           const platform::TextFormat& format, float x = 0, float y = 0);

} // namespace com::core::util
