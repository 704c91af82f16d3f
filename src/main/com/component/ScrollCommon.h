#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>

// Pieces the vertical list and the horizontal strip share.
namespace com::component::scroll {

// Every scrolling animation: 0.7 s, quintic ease-out.
constexpr double kSeconds = 0.7;
// A release sooner than this after touch-down is a flick; a flick moves the content this far.
constexpr int64_t kFlickMs = 300;
constexpr double kFlickDistance = 500;
// The drag flag stays up this long after a release.
constexpr double kResetDelay = 0.01;

// The list's background: "defaultWhite" from the shared assets, or a white quad when the
// texture cannot be had, so the gaps between items still take touches.
std::shared_ptr<platform::DisplayObject> makeBackground();

// Shown (true) when the bounds overlap the window with a positive area or lie wholly inside it.
bool overlapsWindow(const platform::Rect& bounds, const platform::Rect& window);

inline double clampTo(double v, double lo, double hi) {
    if (hi < lo) hi = lo;
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace com::component::scroll
