#pragma once

#include "platform/Export.h"

#include "platform/render/Geometry.h"

#include <cstdint>
#include <memory>

namespace PLATFORM_API platform {

class DisplayObject;
class Texture;

// A texture that display objects are drawn into. The texture belongs to whoever holds
// it; it stays valid after the RenderTexture is gone.
//   RenderTexture rt(w, h);
//   rt.draw(*row);            // the row's own transform places it
//   auto tex = rt.texture();
class RenderTexture {
public:
    RenderTexture(int width, int height, bool smoothing = true);

    bool valid() const { return texture_ != nullptr; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws `obj` (with its subtree) placed by `matrix`, or by its own transform when null.
    void draw(DisplayObject& obj, const Matrix* matrix = nullptr, float alpha = 1.0f);
    // Fills with a colour, 0xAARRGGBB; transparent by default.
    void clear(uint32_t argb = 0);

    // A new texture of the given size holding `obj` drawn at its own transform.
    static std::shared_ptr<Texture> fromObject(DisplayObject& obj, int width, int height,
                                               bool smoothing = true);

private:
    std::shared_ptr<Texture> texture_;
    int width_, height_;
};

} // namespace platform
