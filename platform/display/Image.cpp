/*
 * Draws a texture either as one stretched rectangle or as up to nine slices, depending on whether
 * a grid is set. The stored size is in local units, before the object's scale. Without a grid it
 * follows the texture and resizing changes the scale; with a grid resizing changes the stored size
 * and render() fits the slices into it.
 */
#include "platform/display/Image.h"

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <cmath>

namespace platform {

Image::Image(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
    readjustSize();
}

void Image::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // A nine-slice image that has no size yet, such as one created without a texture, takes its
    // size from the texture.
    if (!grid_ || (w_ == 0 && h_ == 0)) readjustSize();
}

bool Image::smoothing() const {
    if (smoothing_) return *smoothing_;
    return texture_ ? texture_->smoothing() : true;
}

void Image::readjustSize(float width, float height) {
    // A negative argument means the texture's own measure, so giving only a width of 50 keeps the
    // texture's height. Without a texture the measure is 0.
    w_ = width >= 0 ? width : (texture_ ? texture_->width() : 0);
    h_ = height >= 0 ? height : (texture_ ? texture_->height() : 0);
}

void Image::setScale9Grid(std::optional<Rect> grid) {
    grid_ = grid;
    // Removing the grid discards any size set while slicing; the scale is left alone.
    if (!grid_) readjustSize();
}

void Image::setWidth(float v) {
    if (!grid_) return DisplayObject::setWidth(v);
    if (scaleX() == 0) setScaleX(1);
    // Dividing by the scale makes the displayed width come out as asked: 100 at scale 2 stores 50.
    w_ = std::fabs(v / scaleX());
}

void Image::setHeight(float v) {
    if (!grid_) return DisplayObject::setHeight(v);
    if (scaleY() == 0) setScaleY(1);
    h_ = std::fabs(v / scaleY());
}

void Image::dispose() {
    texture_.reset();
    DisplayObject::dispose();
}

bool Image::opaqueRect(Rect& out) const {
    // Nine slices may leave parts out; a trimmed picture does not fill its frame.
    if (grid_ || !texture_ || !texture_->sdl() || !texture_->opaque() || w_ <= 0 || h_ <= 0) return false;
    const Rect& reg = texture_->region();
    const Rect& f = texture_->frame();
    if (texture_->hasFrame() && (f.x != 0 || f.y != 0 || f.width != reg.width || f.height != reg.height))
        return false;
    out = {0, 0, w_, h_};
    return true;
}

void Image::render(Renderer& r) {
    if (!texture_ || !texture_->sdl()) return;
    if (!grid_) {
        r.drawTexture(*texture_, {0, 0, w_, h_}, color_, 1.0f, smoothing());
        return;
    }
    // Nine slices: columns and rows of the texture (left edge, centre, right edge) mapped
    // onto the image's size. When the image is smaller than its edges, they shrink.
    const Rect& reg = texture_->region();
    const Rect& g = *grid_;
    // Splits one axis into source lengths in out and drawn lengths in dst. For total 30, start 10
    // and mid 10, a size of 100 draws 10, 80, 10; a size of 10 is less than the edges' 20, so it
    // draws 5, 0, 5. The clamps keep a grid that reaches past the texture from giving negative
    // parts.
    auto split = [](float total, float start, float mid, float size, float out[3], float dst[3]) {
        float a = std::clamp(start, 0.0f, total);
        float c = std::clamp(total - start - mid, 0.0f, total - a);
        out[0] = a;
        out[1] = total - a - c;
        out[2] = c;
        float edges = a + c;
        if (size >= edges) {
            dst[0] = a;
            dst[1] = size - edges;
            dst[2] = c;
        } else {
            float k = edges > 0 ? size / edges : 0;
            dst[0] = a * k;
            dst[1] = 0;
            dst[2] = c * k;
        }
    };
    float sw[3], dw[3], sh[3], dh[3];
    bool smooth = smoothing();
    split(reg.width, g.x, g.width, w_, sw, dw);
    split(reg.height, g.y, g.height, h_, sh, dh);
    // Source positions start at the region's corner because they address the whole page, while the
    // grid counts from the region.
    float sy = reg.y, dy = 0;
    for (int row = 0; row < 3; ++row) {
        float sx = reg.x, dx = 0;
        for (int col = 0; col < 3; ++col) {
            // Empty slices are skipped, but the offsets below still advance past them.
            if (sw[col] > 0 && sh[row] > 0 && dw[col] > 0 && dh[row] > 0)
                r.drawQuad(texture_->sdl(), texture_->pageWidth(), texture_->pageHeight(),
                           {dx, dy, dw[col], dh[row]}, {sx, sy, sw[col], sh[row]}, color_, 1.0f, smooth);
            sx += sw[col];
            dx += dw[col];
        }
        sy += sh[row];
        dy += dh[row];
    }
}

} // namespace platform
