#pragma once

#include "platform/render/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

class DisplayObject;
class Texture;
enum class BlendMode;

// The batching renderer on SDL_Renderer. Consecutive quads that share a page, blend
// mode, filtering and clip go into one SDL_RenderGeometry call. Masks become clip
// rectangles (nested masks intersect).
class Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int quads = 0;
    };

    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    // The renderer Application made, or null.
    static Renderer* current();
    static void setCurrent(Renderer* r);

    // A frame: clear to black, draw trees, finish. Counters cover one frame.
    void beginFrame();
    void endFrame();
    const Stats& lastFrame() const { return last_; }
    const Stats& frameSoFar() const { return now_; }

    // Draws `root` (its own transform included) with `toDevice` mapping root's parent
    // space to target pixels.
    void renderTree(DisplayObject& root, const Matrix& toDevice);
    // A whole frame into the window: the trees bottom to top, each with its own mapping to
    // pixels. Whatever lies under the topmost object that paints the whole window opaquely
    // is not drawn (nor counted), and then the window is not cleared either.
    struct Tree {
        DisplayObject* root;
        Matrix toDevice;
    };
    void renderFrame(const std::vector<Tree>& trees);

    // For render() implementations.
    // Draws a child with its transform, alpha, blend mode and mask applied.
    void drawObject(DisplayObject& obj);
    // A rectangle `dst` in the current object's space, filled from `src` (page pixels)
    // of `page` (null: solid colour). `rgb` tints; `alpha` multiplies the tree's alpha.
    void drawQuad(SDL_Texture* page, int pageW, int pageH, const Rect& dst, const Rect& src, uint32_t rgb,
                  float alpha = 1.0f, bool smoothing = true);
    // The whole texture (trim frame honoured) into `dst`.
    void drawTexture(const Texture& tex, const Rect& dst, uint32_t rgb = 0xffffff, float alpha = 1.0f,
                     bool smoothing = true);
    // Sends pending quads to SDL.
    void flush();

    const Matrix& matrix() const { return state_.matrix; }
    float alpha() const { return state_.alpha; }

    // Used by RenderTexture: draws into `target` (null: the window).
    void setTarget(SDL_Texture* target);

private:
    struct State {
        Matrix matrix;
        float alpha = 1;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
    };
    struct Batch {
        SDL_Texture* page = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool smoothing = true;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
    };
    bool sameBatch(const Batch& b) const;
    bool maskClip(DisplayObject& obj, SDL_Rect& out) const;
    void flushSoftware();
    void flushSolidSoftware();
    bool findCover(DisplayObject& obj, const Matrix& parent, float alpha, SDL_BlendMode blend);

    SDL_Renderer* sdl_;
    bool software_ = false;
    State state_;
    Matrix rootToDevice_; // the global (stage) space of the tree being drawn -> pixels
    Batch batch_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    Stats now_, last_;
    int targetW_ = 0, targetH_ = 0;
    // While set, objects are skipped until this one (a cover) is reached; its ancestors are
    // in coverPath_.
    DisplayObject* cover_ = nullptr;
    std::vector<DisplayObject*> coverPath_;
};

} // namespace platform
