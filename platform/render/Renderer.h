#pragma once

#include "platform/Export.h"

#include "platform/render/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace PLATFORM_API platform {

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
    //
    // The frame is gathered before it is drawn. With `skipIfSame`, a frame that would draw
    // exactly what the frame drawn before it drew (the same quads, colours, pages, clips and
    // blending, into a window of the same size, with no picture made, freed or drawn into since
    // and no invalidate() between) is not drawn at all: the window still holds it. Returns
    // whether it drew. The counters describe the frame either way.
    struct Tree {
        DisplayObject* root;
        Matrix toDevice;
    };
    bool renderFrame(const std::vector<Tree>& trees, bool skipIfSame = false);
    // What the window holds is unknown (it was exposed, resized or drawn into by others): the
    // next frame draws.
    void invalidate() { lastValid_ = false; }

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
    // A batch gathered for the window frame: its vertices and indices (relative to its first
    // vertex) in verts_ and indices_.
    struct Gathered {
        Batch batch;
        size_t firstVert, verts, firstIndex, indices;
    };
    struct Frame {
        std::vector<Gathered> batches;
        std::vector<SDL_Vertex> verts; // the frame drawn last's (the gathered one's are in verts_)
        std::vector<int> indices;
        bool clears = false;
        int width = 0, height = 0;
        uint64_t pictures = 0; // Texture::generation() when gathered
    };
    bool sameBatch(const Batch& b) const;
    void submit(size_t firstVert, size_t verts, size_t firstIndex, size_t indices);
    void sendGathered();      // what the frame gathered and has not sent yet, in order
    void stopGathering();     // the rest is drawn as it comes
    bool sameAsDrawn() const; // the frame gathered draws what the frame drawn last drew
    bool maskClip(DisplayObject& obj, SDL_Rect& out) const;
    void flushSoftware(const SDL_Vertex* v, size_t count);
    void flushSolidSoftware(const SDL_Vertex* v, size_t count);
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
    // While a window frame is gathered: batches go to frame_ instead of SDL. A picture drawn
    // into meanwhile sends what was gathered and draws the rest at once.
    bool gathering_ = false;
    size_t batchStart_ = 0, batchIndexStart_ = 0; // where the pending batch begins
    size_t submitted_ = 0;                        // batches of frame_ already sent
    Frame frame_, drawn_;                         // the frame being gathered, the frame drawn last
    bool lastValid_ = false;
};

} // namespace platform
