#include "com/component/ScrollCommon.h"

#include "com/core/util/SharedAssets.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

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
    return b.x >= w.x && b.y >= w.y && b.right() <= w.right() && b.bottom() <= w.bottom();
}

} // namespace com::component::scroll
