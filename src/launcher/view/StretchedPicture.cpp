/*
 * Draws one texture at a chosen size by filling a sprite with child images. The constructor and
 * setSize() both go through build(), which drops the old children and makes either a single image
 * or a grid of sub-textures. Setting width or height changes that size and not the sprite's scale,
 * so each real change costs a rebuild.
 */
#include "view/StretchedPicture.h"

#include <SDL.h>

#include <cmath>

#include "platform/display/Image.h"
#include "platform/render/Texture.h"

namespace launcher::view {

namespace {
bool softwareRenderer() {
    SDL_Renderer* r = platform::Texture::renderer();
    SDL_RendererInfo info;
    return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
} // namespace

StretchedPicture::StretchedPicture(std::shared_ptr<platform::Texture> texture, float width, float height)
    : texture_(std::move(texture)), w_(width), h_(height) {
    build();
}

void StretchedPicture::setSize(float width, float height) {
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    build();
}

void StretchedPicture::build() {
    removeChildren(0, -1, true);
    if (!texture_ || w_ <= 0 || h_ <= 0) return;
    const float tw = texture_->width(), th = texture_->height();
    // A size of 1280 x 720 gives ceil(2.5) = 3 columns and ceil(1.41) = 2 rows.
    const int cols = softwareRenderer() ? int(std::ceil(w_ / MAX_TILE)) : 1;
    const int rows = softwareRenderer() ? int(std::ceil(h_ / MAX_TILE)) : 1;
    if (cols == 1 && rows == 1) {
        auto img = platform::make<platform::Image>(texture_);
        img->setSmoothing(true);
        img->setWidth(w_);
        img->setHeight(h_);
        addChild(img);
        return;
    }
    // Whole source pixels per tile, so that neighbouring tiles meet without a seam.
    for (int r = 0; r < rows; ++r) {
        const float sy0 = std::round(th * r / rows), sy1 = std::round(th * (r + 1) / rows);
        for (int c = 0; c < cols; ++c) {
            // One tile's end is the next one's start: a texture 1000 pixels wide in 3 columns is
            // cut at 0, 333, 667 and 1000.
            const float sx0 = std::round(tw * c / cols), sx1 = std::round(tw * (c + 1) / cols);
            // With fewer pixels than tiles some come out empty: 2 pixels in 3 columns are cut at
            // 0, 1, 1 and 2, and the middle tile is left out.
            if (sx1 <= sx0 || sy1 <= sy0) continue;
            auto sub = platform::Texture::sub(texture_, {sx0, sy0, sx1 - sx0, sy1 - sy0});
            auto img = platform::make<platform::Image>(sub);
            img->setSmoothing(true);
            img->setPosition(sx0 * w_ / tw, sy0 * h_ / th);
            img->setWidth((sx1 - sx0) * w_ / tw);
            img->setHeight((sy1 - sy0) * h_ / th);
            addChild(img);
        }
    }
}

} // namespace launcher::view
