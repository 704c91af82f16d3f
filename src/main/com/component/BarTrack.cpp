/*
 * Fills the caller's own handles in build and empties them in dispose, so the same members serve
 * one life of the bar after another. The mask is only sized and placed here; the caller adds it
 * above its other layers and attaches it.
 */
#include "com/component/BarTrack.h"

#include "platform/render/Texture.h"

namespace com::component::bar {

void build(platform::Sprite& panel, const std::shared_ptr<platform::Texture>& track,
           const std::shared_ptr<platform::Texture>& fill, std::shared_ptr<platform::Image>& trackI,
           std::shared_ptr<platform::Image>& fillI, std::shared_ptr<platform::Quad>& mask) {
    trackI = platform::make<platform::Image>(track);
    trackI->setTouchable(false);
    panel.addChild(trackI);
    fillI = platform::make<platform::Image>(fill);
    fillI->setTouchable(false);
    // Half the height difference centres the fill: a track 40 high and a fill 20 high give y 10.
    fillI->setPosition(0, (trackI->height() - fillI->height()) * 0.5f);
    panel.addChild(fillI);
    mask = platform::make<platform::Quad>(1, fill->height());
    mask->setTouchable(false);
    mask->setPosition(fillI->x(), fillI->y());
}

void dispose(platform::Sprite& panel, std::shared_ptr<platform::Sprite>& inner,
             std::shared_ptr<platform::Image>& trackI, std::shared_ptr<platform::Image>& fillI,
             std::shared_ptr<platform::Image>& topI, std::shared_ptr<platform::Quad>& mask,
             std::shared_ptr<platform::Texture>& track, std::shared_ptr<platform::Texture>& fill,
             std::shared_ptr<platform::Texture>& top) {
    if (fillI) fillI->setMask(nullptr);
    // The qualified call bypasses virtual dispatch. ProgressBar::dispose passes itself as the
    // panel, so a virtual call would come straight back here without end.
    panel.platform::Sprite::dispose();
    inner.reset();
    trackI.reset();
    fillI.reset();
    topI.reset();
    mask.reset();
    track.reset();
    fill.reset();
    top.reset();
}

} // namespace com::component::bar
