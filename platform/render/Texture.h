#pragma once

#include "platform/Export.h"

#include "platform/render/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace PLATFORM_API platform {

// A picture on the GPU, or a region of one (an atlas entry). Textures are shared:
// whoever holds a shared_ptr keeps the pixels alive, and nobody frees them by hand.
// The asset manager's textures live for the whole run.
class Texture {
public:
    // Uploads a CPU surface (any format; converted to ARGB8888). Returns null when no
    // renderer exists yet or the upload fails.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, bool smoothing = true);
    // A region of `parent` in its pixels. `frame`, when given, is the untrimmed size and
    // where the region sits in it (x and y are usually zero or negative, as atlases write them).
    static std::shared_ptr<Texture> sub(std::shared_ptr<Texture> parent, Rect region,
                                        const Rect* frame = nullptr);

    // Takes ownership of an SDL texture made on the current renderer (render targets, or
    // pictures uploaded piecewise; `opaque` when every pixel of it is).
    static std::shared_ptr<Texture> adopt(SDL_Texture* texture, bool smoothing = true, bool opaque = false);
    // Whether every pixel of a surface is opaque (no alpha channel, or all of it 255).
    static bool surfaceOpaque(const SDL_Surface* surface);

    // The renderer every texture is uploaded to; set by Application. Changing it (or
    // setting null before the renderer is destroyed) releases every GPU page still held,
    // so textures that outlive the renderer become empty instead of dangling.
    static void setRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* renderer();
    // A number of its own for every page made, never reused (0 for none): a page freed and another
    // made at the same address have different numbers. A page's pixels change only while it is
    // made, or when drawn into, which the renderer sees.
    static uint64_t serial(SDL_Texture* page);
    // The pages held now (made and not yet freed), each a root texture: what pictures cost.
    static std::vector<const Texture*> heldPages();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Size as drawn: the frame's when there is one, else the region's.
    float width() const;
    float height() const;

    SDL_Texture* sdl() const;                      // the page this texture draws from; null once released
    const Rect& region() const { return region_; } // in page pixels
    bool hasFrame() const { return hasFrame_; }
    const Rect& frame() const { return frame_; }
    int pageWidth() const;
    int pageHeight() const;
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);
    // Every pixel of the page is fully opaque (known from the picture it was made from;
    // render targets never are), so whatever it covers need not be drawn.
    bool opaque() const { return parent_ ? parent_->opaque() : opaque_; }
    const Texture* root() const { return parent_ ? parent_->root() : this; }

    std::string name; // the atlas name, for traces

private:
    Texture() = default;
    SDL_Texture* sdl_ = nullptr; // owned only by a root texture
    std::shared_ptr<Texture> parent_;
    Rect region_;
    Rect frame_;
    bool hasFrame_ = false;
    bool smoothing_ = true;
    bool opaque_ = false;
    int pageW_ = 0, pageH_ = 0;
};

} // namespace platform
