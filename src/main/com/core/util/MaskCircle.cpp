/*
 * Sets the download caps for avatars and cuts a picture to a circle, first as a bitmap and then,
 * if asked, as a texture.
 */
#include "com/core/util/MaskCircle.h"

#include "platform/display/Bitmap.h"
#include "platform/render/Texture.h"

#include <algorithm>

namespace com::core::util {

platform::PictureOptions MaskCircle::avatarLimits() {
    platform::PictureOptions o;
    o.maxBytes = 1u << 20;
    o.maxWidth = o.maxHeight = 1024;
    return o;
}

std::shared_ptr<platform::Bitmap> MaskCircle::circle(const std::shared_ptr<platform::Bitmap>& picture) {
    if (!picture) return nullptr;
    const int w = picture->width(), h = picture->height();
    // For 300 x 200 the side is 200: the source is drawn at (-50, 0), and the circle has centre
    // (150, 100) and radius 100.
    const int d = std::min(w, h);
    auto out = platform::Bitmap::create(d, d); // null for d <= 0
    if (!out) return nullptr;
    // The source's centre lands on the middle of the square.
    out->drawCircleClipped(*picture, (d - w) / 2.0f, (d - h) / 2.0f, w / 2.0f, h / 2.0f, d / 2.0f);
    return out;
}

std::shared_ptr<platform::Texture>
MaskCircle::circleTexture(const std::shared_ptr<platform::Bitmap>& picture) {
    auto c = circle(picture);
    return c ? c->toTexture(true) : nullptr;
}

} // namespace com::core::util
