#pragma once

#include "platform/Export.h"

#include "platform/display/Sprite.h"

namespace PLATFORM_API platform {

// The root of a display list. Its coordinates are the stage's: design units for the
// game stage, device pixels for the overlay. Touches on empty space hit the stage itself.
class Stage : public Sprite {
public:
    Stage(float width, float height) : width_(width), height_(height) {}

    float stageWidth() const { return width_; }
    float stageHeight() const { return height_; }
    void setStageSize(float w, float h) { width_ = w, height_ = h; }

    std::shared_ptr<DisplayObject> hitTest(Point local) override;

private:
    float width_, height_;
};

} // namespace platform
