#pragma once

#include <memory>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

namespace platform {
class Texture;
}

namespace com::component::bar {

// The parts the slider and the progress bar share: the track at (0, 0), the fill at x 0 centred
// on the track, both untouchable, and the fill's mask over it, 1 wide at first (not yet added
// or set as the mask).
void build(platform::Sprite& panel, const std::shared_ptr<platform::Texture>& track,
           const std::shared_ptr<platform::Texture>& fill, std::shared_ptr<platform::Image>& trackI,
           std::shared_ptr<platform::Image>& fillI, std::shared_ptr<platform::Quad>& mask);

// The shared part of both disposals: unmasks the fill, disposes the panel as a Sprite and drops
// every part and texture, so the bar can be built again.
void dispose(platform::Sprite& panel, std::shared_ptr<platform::Sprite>& inner,
             std::shared_ptr<platform::Image>& trackI, std::shared_ptr<platform::Image>& fillI,
             std::shared_ptr<platform::Image>& topI, std::shared_ptr<platform::Quad>& mask,
             std::shared_ptr<platform::Texture>& track, std::shared_ptr<platform::Texture>& fill,
             std::shared_ptr<platform::Texture>& top);

} // namespace com::component::bar
