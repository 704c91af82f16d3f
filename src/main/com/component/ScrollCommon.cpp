/*
 * Decides which items are worth drawing and converts between content offsets and slide places,
 * without keeping any state between calls.
 */
#include "com/component/ScrollCommon.h"

#include "com/core/util/SharedAssets.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

#include <cmath>

namespace com::component::scroll {

std::shared_ptr<platform::DisplayObject> makeBackground() {
    if (auto tex = com::core::util::SharedAssets::texture("defaultWhite"))
        return platform::make<platform::Image>(tex);
    auto q = platform::make<platform::Quad>(16, 16, 0xffffff);
    q->setAlpha(0.16f);
    return q;
}

bool overlapsWindow(const platform::Rect& b, const platform::Rect& w) {
    if (b.intersects(w)) return true;
    // Catches bounds with no area, such as an item of width 0, that lie inside the window.
    return b.x >= w.x && b.y >= w.y && b.right() <= w.right() && b.bottom() <= w.bottom();
}

void cull(const std::vector<std::shared_ptr<platform::DisplayObject>>& items, int showMaxCount,
          const platform::Rect& window, platform::DisplayObject* space) {
    int shown = 0;
    for (const auto& item : items) {
        // Once the count is used up, the bounds are no longer computed and the remaining items are
        // just hidden.
        const bool show = shown < showMaxCount && overlapsWindow(item->getBounds(space), window);
        item->setVisible(show);
        if (show) ++shown;
    }
}

double slidePlaceFor(double offset, double r, double t) {
    // Offset -150 in a range of 600 on a track of 300 gives place 75.
    return r > 0 ? -offset / r * t : 0;
}

double offsetForSlide(double place, double r, double t) {
    return t > 0 ? -std::trunc(r * place / t) : 0;
}

} // namespace com::component::scroll
