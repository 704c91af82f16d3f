#pragma once

#include "platform/net/PictureLoader.h"

#include <memory>

namespace platform {
class Bitmap;
class Texture;
} // namespace platform

namespace com::core::util {

// Circular crop of downloaded avatars.
class MaskCircle {
public:
    // The caps of every avatar download: avatars are shown at 130 units at most, and the crop runs
    // over every pixel on the frame thread, so a larger picture is refused before it is decoded.
    static platform::PictureOptions avatarLimits();
    // A new square picture whose side is the shorter side of `picture`, holding its middle cut to
    // the inscribed circle, transparent outside, with a smoothed edge. The source is left as it
    // was. Null for no picture (or one with no pixels).
    static std::shared_ptr<platform::Bitmap> circle(const std::shared_ptr<platform::Bitmap>& picture);
    // The same, uploaded as a smoothed texture; null when there is nothing to show (callers then
    // keep their current picture).
    static std::shared_ptr<platform::Texture> circleTexture(const std::shared_ptr<platform::Bitmap>& picture);
};

} // namespace com::core::util
