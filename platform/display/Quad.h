#pragma once

#include "platform/Export.h"

#include "platform/display/DisplayObject.h"

#include <cstdint>

namespace PLATFORM_API platform {

// A solid colour rectangle at (0, 0) of its own size. Width and height set its size
// (0 allowed), not its scale.
class Quad : public DisplayObject {
public:
    Quad(float width, float height, uint32_t rgb = 0xffffff) : w_(width), h_(height), color_(rgb) {}

    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb; }

    void setWidth(float v) override;
    void setHeight(float v) override;
    void render(Renderer& r) override;

protected:
    Rect contentBounds() const override { return {0, 0, w_, h_}; }
    bool hasContent() const override { return true; }
    bool opaqueRect(Rect& out) const override {
        out = {0, 0, w_, h_};
        return w_ > 0 && h_ > 0;
    }

private:
    float w_, h_;
    uint32_t color_;
};

} // namespace platform
