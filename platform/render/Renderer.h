#pragma once

#include "platform/Export.h"

#include "platform/render/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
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
        // Window pixels drawn for the frame: all of them when it was drawn whole, those of its
        // changed rectangles when drawn in part, none when skipped or drawn into a picture.
        long long pixelsDrawn = 0;
    };

    // A window frame as gathered: batches of quads (four vertices each, in drawing order) that
    // share a page, blend mode, filtering and clip.
    struct Batch {
        SDL_Texture* page = nullptr;
        uint64_t serial = 0; // Texture::serial of the page
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool smoothing = true;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
    };
    struct Gathered {
        Batch batch;
        size_t firstVert, verts;
    };
    struct Frame {
        std::vector<Gathered> batches;
        std::vector<SDL_Vertex> verts;
        std::vector<uint32_t> quadBatch; // the batch of each quad
        bool clears = false;
        int width = 0, height = 0;
        std::vector<SDL_Rect> redrawn; // when drawn in part: the rectangles drawn (empty: whole)
        bool throughCanvas = false;    // drawn into the canvas, then copied to the window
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

    // Draws `root` (its own transform included) with `toDevice` mapping root's parent
    // space to target pixels.
    void renderTree(DisplayObject& root, const Matrix& toDevice);
    // A whole frame into the window: the trees bottom to top, each with its own mapping to
    // pixels. Whatever lies under the topmost object that paints the whole window opaquely
    // is not drawn (nor counted), and then the window is not cleared either.
    //
    // The frame is gathered before it is drawn and compared with the frame drawn before it,
    // quad by quad (places, colours, pages, clips and blending), in a window of the same size
    // with nothing drawn into it meanwhile. With `skipIfSame` a frame that would draw exactly
    // the same is not drawn at all: the window still holds it; and one that differs in a few
    // places only redraws the rectangles around them (partial redraw, unless turned off), the
    // same pixels a whole redraw gives. Returns whether it drew. The counters describe the
    // frame either way.
    struct Tree {
        DisplayObject* root;
        Matrix toDevice;
    };
    bool renderFrame(const std::vector<Tree>& trees, bool skipIfSame = false);
    // What the window holds is unknown (it was exposed, resized or drawn into by others): the
    // next frame draws whole.
    void invalidate() { lastValid_ = false; }
    void setPartialRedraw(bool on) { partial_ = on; }
    bool partialRedraw() const { return partial_; }
    // The window frame drawn last, as gathered (benchmarks replay it).
    const Frame& drawnFrame() const { return drawn_; }
    // The rectangles where `after` differs from `before` (none: the same), grown and merged so
    // that redrawing them gives the pixels of a whole redraw; nothing when the two cannot be
    // compared, or so much changed that one whole redraw costs less.
    static std::optional<std::vector<SDL_Rect>> changes(const Frame& before, const Frame& after,
                                                        bool software);
    // Draws a gathered frame into the window as renderFrame would: whole (no rectangles) or within
    // `rects` over the frame before, straight or through the canvas. The next window frame then
    // draws whole (benchmarks replay recorded frames with it).
    void drawFrame(const Frame& frame, const std::vector<SDL_Rect>& rects, bool throughCanvas);
    bool software() const { return software_; }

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

    // Whether the software renderer draws this quad of `batch` within a clip rectangle exactly
    // as it draws it whole (solid fills and unscaled copies; scaled copies and triangles
    // round differently once clipped).
    static bool clipsExactly(const SDL_Vertex* quad, const Batch& batch, int pageW, int pageH);
    // The window pixels a quad of `batch` may touch (with a pixel to spare), within the batch's
    // clip and the window; empty when none.
    static SDL_Rect quadPixels(const SDL_Vertex* quad, const Batch& batch, int width, int height);

private:
    struct State {
        Matrix matrix;
        float alpha = 1;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
    };
    bool sameBatch(const Batch& b) const;
    void submit(const SDL_Vertex* verts, size_t count);
    const int* quadIndices(size_t quads);
    void sendGathered();  // what the frame gathered and has not sent yet, in order
    void stopGathering(); // the rest is drawn as it comes
    void draw(const Frame& frame, const std::vector<SDL_Rect>& rects, bool throughCanvas);
    bool ensureCanvas();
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
    std::vector<int> indices_; // 0 1 2 1 3 2, 4 5 6 5 7 6, ...: any batch's quads
    Stats now_, last_;
    int targetW_ = 0, targetH_ = 0;
    // While set, objects are skipped until this one (a cover) is reached; its ancestors are
    // in coverPath_.
    DisplayObject* cover_ = nullptr;
    std::vector<DisplayObject*> coverPath_;
    // While a window frame is gathered: batches go to frame_ instead of SDL. A picture drawn
    // into meanwhile sends what was gathered and draws the rest at once.
    bool gathering_ = false;
    size_t batchStart_ = 0; // where the pending batch begins
    size_t submitted_ = 0;  // batches of frame_ already sent
    Frame frame_, drawn_;   // the frame being gathered (its vertices in verts_), the frame drawn last
    bool lastValid_ = false;
    bool partial_ = true;
    // Where the window's buffer does not keep what was drawn (GPU renderers), frames drawn in
    // part go into this picture of the window, which is then copied to it whole.
    SDL_Texture* canvas_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    bool canvasValid_ = false; // the canvas holds drawn_
    std::vector<SDL_Vertex> scratch_;
};

} // namespace platform
