#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>
#include <vector>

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

// Culling: walks the items in order and shows those whose bounds in `space` overlap the window
// (overlapsWindow), at most `showMaxCount` of them; every other item is hidden.
void cull(const std::vector<std::shared_ptr<platform::DisplayObject>>& items, int showMaxCount,
          const platform::Rect& window, platform::DisplayObject* space);

// The slide place for a content offset (-offset / r * t) and the content offset for a slide
// place (-trunc(r * place / t)). Both are 0 when there is no range to map (r or t not above 0):
// nothing to scroll, and no division by zero.
double slidePlaceFor(double offset, double r, double t);
double offsetForSlide(double place, double r, double t);

inline double clampTo(double v, double lo, double hi) {
    if (hi < lo) hi = lo;
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace com::component::scroll
