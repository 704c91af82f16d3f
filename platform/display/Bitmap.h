#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace PLATFORM_API platform {

class Texture;

// A CPU picture, 32-bit ARGB (0xAARRGGBB, straight alpha). Decode PNG or JPEG, crop,
// draw through a circle, then turn into a texture.
class Bitmap {
public:
    // A fully transparent bitmap (or filled with `argb`). Null for sizes <= 0 or too large.
    static std::shared_ptr<Bitmap> create(int width, int height, uint32_t argb = 0);
    // PNG or JPEG bytes (a downloaded picture); null when they are not a picture.
    static std::shared_ptr<Bitmap> decode(const void* bytes, size_t size);
    static std::shared_ptr<Bitmap> decode(const std::vector<uint8_t>& bytes) {
        return decode(bytes.data(), bytes.size());
    }
    static std::shared_ptr<Bitmap> load(const std::string& path);
    // A copy of any SDL surface.
    static std::shared_ptr<Bitmap> fromSurface(SDL_Surface* surface);

    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const;
    int height() const;
    uint32_t pixel(int x, int y) const; // 0 outside
    void setPixel(int x, int y, uint32_t argb);
    SDL_Surface* surface() const { return surface_; }

    // Draws `src` moved by (tx, ty), blending over what is here.
    void draw(const Bitmap& src, float tx, float ty);
    // Draws `src` moved by (tx, ty) through a circle (centre cx, cy and radius r, in the
    // source's coordinates) with an anti-aliased edge; outside the circle nothing changes.
    void drawCircleClipped(const Bitmap& src, float tx, float ty, float cx, float cy, float r);

    // A GPU texture of the picture (smoothed by default); null without a renderer.
    std::shared_ptr<Texture> toTexture(bool smoothing = true) const;
    bool savePng(const std::string& path) const;

private:
    explicit Bitmap(SDL_Surface* s) : surface_(s) {}
    void blend(int x, int y, uint32_t argb, float coverage);
    SDL_Surface* surface_;
};

} // namespace platform
