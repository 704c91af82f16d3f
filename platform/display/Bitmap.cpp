/*
 * Pictures are held in CPU memory as SDL surfaces of one fixed format, ARGB8888, so the pixel code
 * can read and write whole uint32_t values. Loaded and decoded pictures pass through fromSurface,
 * which converts them to it; failures come back as null. Both draw methods walk destination
 * pixels, map each centre back into the source, take a bilinear sample and hand it to blend. A
 * Bitmap owns its surface until its destructor frees it.
 */
#include "platform/display/Bitmap.h"

#include "platform/io/Files.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {
// Inclusive limit. At four bytes a pixel a full-size surface takes 1 GiB, so the int product y *
// pitch in row() cannot overflow.
constexpr int kMaxSide = 16384;

// The pitch counts bytes and may exceed w * 4, so the offset is added before the cast. Callers
// check y first.
uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// Bilinear sample of straight-alpha ARGB at a pixel-centre coordinate; transparent outside.
uint32_t sample(const Bitmap& b, float x, float y) {
    // Moves pixel centres onto whole numbers: x = 2.5 becomes 2.0 and reads pixel 2 alone, while x
    // = 3.0 becomes 2.5 and mixes pixels 2 and 3 equally.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    float acc[4] = {0, 0, 0, 0}; // premultiplied a, r, g, b
    auto add = [&](int px, int py, float w) {
        if (w <= 0) return;
        uint32_t c = b.pixel(px, py);
        float a = float(c >> 24) / 255.0f;
        // Colour is weighted by alpha so that transparent neighbours do not darken edges. Half
        // opaque red and half transparent black sums to a = 0.5, r = 127.5; dividing below
        // restores red 255 at alpha 128.
        acc[0] += a * w;
        acc[1] += float((c >> 16) & 255) * a * w;
        acc[2] += float((c >> 8) & 255) * a * w;
        acc[3] += float(c & 255) * a * w;
    };
    add(x0, y0, (1 - fx) * (1 - fy));
    add(x0 + 1, y0, fx * (1 - fy));
    add(x0, y0 + 1, (1 - fx) * fy);
    add(x0 + 1, y0 + 1, fx * fy);
    if (acc[0] <= 0) return 0;
    auto ch = [&](float v) { return uint32_t(std::clamp(std::lround(v / acc[0]), 0l, 255l)); };
    uint32_t a = uint32_t(std::clamp(std::lround(acc[0] * 255), 0l, 255l));
    return (a << 24) | (ch(acc[1]) << 16) | (ch(acc[2]) << 8) | ch(acc[3]);
}
} // namespace

std::shared_ptr<Bitmap> Bitmap::create(int w, int h, uint32_t argb) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_FillRect(s, nullptr, argb);
    return std::shared_ptr<Bitmap>(new Bitmap(s));
}

std::shared_ptr<Bitmap> Bitmap::fromSurface(SDL_Surface* src) {
    if (!src || src->w <= 0 || src->h <= 0 || src->w > kMaxSide || src->h > kMaxSide) return nullptr;
    // This makes a new surface; `src` still belongs to the caller, which is why decode and load
    // free theirs afterwards.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return nullptr;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return std::shared_ptr<Bitmap>(new Bitmap(s));
}

std::shared_ptr<Bitmap> Bitmap::decode(const void* bytes, size_t size) {
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return nullptr;
    // The 1 makes SDL_image close `rw` even when loading fails.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return nullptr;
    auto b = fromSurface(s);
    SDL_FreeSurface(s);
    return b;
}

std::shared_ptr<Bitmap> Bitmap::load(const std::string& path) {
    // A regular file only, opened without waiting (a FIFO in a stored picture's place).
    std::FILE* file = Files::openRegular(path);
    // SDL_TRUE hands the file over to `rw`, so fclose is needed only when no `rw` was made.
    SDL_RWops* rw = file ? SDL_RWFromFP(file, SDL_TRUE) : nullptr;
    if (!rw) {
        if (file) std::fclose(file);
        return nullptr;
    }
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return nullptr;
    auto b = fromSurface(s);
    SDL_FreeSurface(s);
    return b;
}

Bitmap::~Bitmap() {
    SDL_FreeSurface(surface_);
}

int Bitmap::width() const {
    return surface_->w;
}
int Bitmap::height() const {
    return surface_->h;
}

uint32_t Bitmap::pixel(int x, int y) const {
    // sample() relies on this zero: it reads one pixel past the edges, which then fade to
    // transparent.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    return row(surface_, y)[x];
}

void Bitmap::setPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    row(surface_, y)[x] = argb;
}

// Source-over in straight alpha. Opaque white at coverage 0.5 over opaque black gives 127.5,
// rounded to 0xFF808080. Over a transparent pixel the source colour stays whole and only alpha
// carries the coverage.
void Bitmap::blend(int x, int y, uint32_t c, float coverage) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h || coverage <= 0) return;
    float sa = float(c >> 24) / 255.0f * std::min(coverage, 1.0f);
    // Also keeps `oa` above zero for the division below.
    if (sa <= 0) return;
    uint32_t d = row(surface_, y)[x];
    float da = float(d >> 24) / 255.0f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](int shift) {
        float s = float((c >> shift) & 255), dd = float((d >> shift) & 255);
        float v = (s * sa + dd * da * (1 - sa)) / oa;
        return uint32_t(std::clamp(std::lround(v), 0l, 255l)) << shift;
    };
    uint32_t a = uint32_t(std::clamp(std::lround(oa * 255), 0l, 255l));
    row(surface_, y)[x] = (a << 24) | ch(16) | ch(8) | ch(0);
}

void Bitmap::draw(const Bitmap& src, float tx, float ty) {
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            float sx = x + 0.5f - tx, sy = y + 0.5f - ty;
            if (sx < 0 || sy < 0 || sx > src.width() || sy > src.height()) continue;
            blend(x, y, sample(src, sx, sy), 1.0f);
        }
}

void Bitmap::drawCircleClipped(const Bitmap& src, float tx, float ty, float cx, float cy, float r) {
    // With r = 0 the soft edge would still give 0.5 coverage at the exact centre.
    if (r <= 0) return;
    // Only the circle's box can change.
    int x0 = std::max(0, int(std::floor(cx + tx - r - 1))),
        x1 = std::min(width(), int(std::ceil(cx + tx + r + 1)));
    int y0 = std::max(0, int(std::floor(cy + ty - r - 1))),
        y1 = std::min(height(), int(std::ceil(cy + ty + r + 1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float sx = x + 0.5f - tx, sy = y + 0.5f - ty;
            float d = std::hypot(sx - cx, sy - cy);
            // For r = 10, a distance of 9.5 gives 1, 10 gives 0.5 and 10.5 gives 0.
            float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f); // one-pixel soft edge
            if (coverage <= 0) continue;
            blend(x, y, sample(src, sx, sy), coverage);
        }
}

std::shared_ptr<Texture> Bitmap::toTexture(bool smoothing) const {
    return Texture::fromSurface(surface_, smoothing);
}

bool Bitmap::savePng(const std::string& path) const {
    return IMG_SavePNG(surface_, path.c_str()) == 0;
}

} // namespace platform
