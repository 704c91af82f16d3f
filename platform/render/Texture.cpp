/*
 * Root textures own an SDL texture, while regions hold their parent and reach the page through it.
 * Surfaces are converted and uploaded by fromSurface, then pass to adopt, which measures, numbers
 * and registers the page. The registry and the current renderer are shared by all textures, so
 * setRenderer can release pages whose Texture objects live on. fromSurface gives null until a
 * renderer is set.
 */
#include "platform/render/Texture.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_set>

namespace platform {
namespace {
SDL_Renderer* gRenderer = nullptr;
uint64_t gSerial = 0;

// Root textures that own a GPU page, so that the pages can be released with the renderer.
std::unordered_set<Texture*>& pages() {
    static std::unordered_set<Texture*> s;
    return s;
}
} // namespace

void Texture::setRenderer(SDL_Renderer* r) {
    if (r == gRenderer) return;
    for (Texture* t : pages()) {
        if (t->sdl_ && gRenderer) SDL_DestroyTexture(t->sdl_);
        // A null pointer here makes the destructor skip a page that is already gone; regions see
        // the null through their parent.
        t->sdl_ = nullptr;
    }
    pages().clear();
    gRenderer = r;
}
SDL_Renderer* Texture::renderer() {
    return gRenderer;
}
std::vector<const Texture*> Texture::heldPages() {
    return {pages().begin(), pages().end()};
}

uint64_t Texture::serial(SDL_Texture* page) {
    // The user data pointer holds the number itself, not an address, so it must not be
    // dereferenced.
    return page ? uint64_t(reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(page))) : 0;
}

std::shared_ptr<Texture> Texture::adopt(SDL_Texture* tex, bool smoothing, bool opaque) {
    if (!tex) return nullptr;
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    auto t = std::shared_ptr<Texture>(new Texture());
    t->sdl_ = tex;
    t->pageW_ = w;
    t->pageH_ = h;
    t->region_ = {0, 0, float(w), float(h)};
    // Needs sdl_ set first, or the scale mode would not reach the page.
    t->setSmoothing(smoothing);
    t->opaque_ = opaque;
    pages().insert(t.get());
    SDL_SetTextureUserData(tex, reinterpret_cast<void*>(uintptr_t(++gSerial)));
    return t;
}

namespace {
// Whether every pixel of an ARGB8888 surface is opaque; pictures with transparency usually
// show it in their first rows, so the scan rarely reads far.
bool allOpaque(const SDL_Surface* s) {
    if (!s || !s->format) return false;
    if (!s->format->Amask) return true;
    // False here also means not checked: the cautious answer, since an opaque page lets the
    // renderer leave out what it covers.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}
} // namespace

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, bool smoothing) {
    if (!surface || !gRenderer) return nullptr;
    // Pictures already in ARGB8888 go up as they are: one copy instead of two.
    SDL_Surface* conv = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return nullptr;
    // A source without alpha settles it before the converted pixels are scanned.
    const bool opaque = !surface->format->Amask || allOpaque(conv);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(gRenderer, conv);
    if (conv != surface) SDL_FreeSurface(conv);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return adopt(tex, smoothing, opaque);
}

bool Texture::surfaceOpaque(const SDL_Surface* surface) {
    return allOpaque(surface);
}

std::shared_ptr<Texture> Texture::sub(std::shared_ptr<Texture> parent, Rect region, const Rect* frame) {
    if (!parent) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    // Regions of regions are expressed in the page's pixels.
    region.x += parent->region_.x;
    region.y += parent->region_.y;
    // A region at x 8 in a parent at x 100 is stored as 108. The parent's own region is already in
    // page pixels, so one addition is enough at any depth.
    t->region_ = region;
    t->pageW_ = parent->pageW_;
    t->pageH_ = parent->pageH_;
    t->smoothing_ = parent->smoothing_;
    t->name = parent->name;
    if (frame) {
        t->frame_ = *frame;
        t->hasFrame_ = true;
    }
    // Moved last, because the copies above still read through parent.
    t->parent_ = std::move(parent);
    return t;
}

Texture::~Texture() {
    if (sdl_) {
        pages().erase(this);
        if (gRenderer) SDL_DestroyTexture(sdl_);
    }
}

float Texture::width() const {
    return hasFrame_ ? frame_.width : region_.width;
}
float Texture::height() const {
    return hasFrame_ ? frame_.height : region_.height;
}
SDL_Texture* Texture::sdl() const {
    return parent_ ? parent_->sdl() : sdl_;
}
int Texture::pageWidth() const {
    return pageW_;
}
int Texture::pageHeight() const {
    return pageH_;
}

void Texture::setSmoothing(bool on) {
    smoothing_ = on;
    // A region has no page of its own, so there only its flag changes and the shared page keeps
    // its scale mode.
    if (sdl_) SDL_SetTextureScaleMode(sdl_, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

} // namespace platform
