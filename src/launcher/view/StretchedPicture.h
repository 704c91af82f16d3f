#pragma once

#include <memory>

#include "platform/display/Sprite.h"

namespace platform {
class Texture;
}

namespace launcher::view {

// A picture stretched to a size. SDL's software renderer crashes on textured triangles larger
// than about a thousand pixels, so there (headless runs) the picture is drawn as tiles of at
// most 512 pixels; a GPU renderer draws it as one image.
class StretchedPicture : public platform::Sprite {
public:
    static constexpr float MAX_TILE = 512;

    StretchedPicture(std::shared_ptr<platform::Texture> texture, float width, float height);
    void setSize(float width, float height);
    float pictureWidth() const { return w_; }
    float pictureHeight() const { return h_; }
    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }

    void setWidth(float v) override { setSize(v, h_); }
    void setHeight(float v) override { setSize(w_, v); }
    float width() const override { return w_ * scaleX(); }
    float height() const override { return h_ * scaleY(); }

private:
    void build();
    std::shared_ptr<platform::Texture> texture_;
    float w_, h_;
};

} // namespace launcher::view
