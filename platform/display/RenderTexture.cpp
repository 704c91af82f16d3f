/*
 * Redirects drawing into an SDL target texture and then restores the previous target. Clearing and
 * drawing both go through intoTarget(), which handles the switch. If no texture could be created,
 * valid() is false and both do nothing. Drawing does not clear first, so successive calls build up
 * one picture.
 */
#include "platform/display/RenderTexture.h"

#include "platform/app/Trace.h"
#include "platform/display/DisplayObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <SDL.h>

namespace platform {

RenderTexture::RenderTexture(int width, int height, bool smoothing)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    SDL_Renderer* r = Texture::renderer();
    if (!r) {
        trace("RenderTexture: no renderer yet");
        return;
    }
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!t) {
        trace(std::string("RenderTexture: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texture_ = Texture::adopt(t, smoothing);
    // SDL leaves the contents of a new target texture undefined, so it is made transparent before
    // use.
    clear();
}

namespace {
// Runs `fn` with the renderer drawing into `target`, then puts the previous target back.
template <class F> void intoTarget(SDL_Texture* target, F fn) {
    SDL_Renderer* sdl = Texture::renderer();
    Renderer* current = Renderer::current();
    std::unique_ptr<Renderer> temp;
    // The active renderer is reused when it drives the same SDL renderer; otherwise a temporary
    // one serves for this call.
    if (!current || current->sdl() != sdl) {
        temp = std::make_unique<Renderer>(sdl);
        current = temp.get();
    }
    // Drawing still queued for the old target must go out before the switch, and the flush after
    // fn does the same for the new one.
    current->flush();
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    current->setTarget(target);
    fn(*current);
    current->flush();
    current->setTarget(previous);
}
} // namespace

void RenderTexture::clear(uint32_t argb) {
    if (!texture_ || !texture_->sdl()) return;
    intoTarget(texture_->sdl(), [&](Renderer& r) {
        SDL_SetRenderDrawBlendMode(r.sdl(), SDL_BLENDMODE_NONE);
        // Each cast keeps the low eight bits: 0x80FF0000 gives red 255, green 0, blue 0 and alpha
        // 128.
        SDL_SetRenderDrawColor(r.sdl(), Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24));
        SDL_RenderClear(r.sdl());
    });
}

void RenderTexture::draw(DisplayObject& obj, const Matrix* matrix, float alpha) {
    if (!texture_ || !texture_->sdl()) return;
    intoTarget(texture_->sdl(), [&](Renderer& r) {
        // renderTree applies obj's own transform; undo it when an explicit one is given.
        Matrix toTarget = matrix ? *matrix * obj.transformationMatrix().inverted() : Matrix{};
        float savedAlpha = obj.alpha();
        // The extra alpha is put on the object only for this drawing, so 0.5 with a factor of 0.5
        // draws at 0.25. setAlpha() clamps the product to 1.
        obj.setAlpha(savedAlpha * alpha);
        r.renderTree(obj, toTarget);
        obj.setAlpha(savedAlpha);
    });
}

std::shared_ptr<Texture> RenderTexture::fromObject(DisplayObject& obj, int width, int height,
                                                   bool smoothing) {
    RenderTexture rt(width, height, smoothing);
    rt.draw(obj);
    // The returned pointer shares ownership, so the texture outlives the local object; it is null
    // when creation failed.
    return rt.texture();
}

} // namespace platform
