#include "platform/render/Renderer.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {
Renderer* gCurrent = nullptr;

SDL_BlendMode toSdl(BlendMode m, SDL_BlendMode inherited) {
    switch (m) {
    case BlendMode::Auto:
        return inherited;
    case BlendMode::Normal:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    }
    return inherited;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
} // namespace

Renderer::Renderer(SDL_Renderer* r) : sdl_(r) {
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
Renderer::~Renderer() {
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::current() {
    return gCurrent;
}
void Renderer::setCurrent(Renderer* r) {
    gCurrent = r;
}

void Renderer::beginFrame() {
    now_ = {};
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
}

void Renderer::endFrame() {
    flush();
    SDL_RenderSetClipRect(sdl_, nullptr);
    last_ = now_;
}

void Renderer::setTarget(SDL_Texture* target) {
    flush();
    if (target) {
        // A picture drawn into: what the window frame gathered goes out first (it may show
        // that picture as it was), and the rest of the frame is drawn as it comes.
        if (gathering_) {
            sendGathered();
            stopGathering();
        }
        lastValid_ = false;
    }
    // Drawing into a picture (RenderTexture) is never covered by the window's frame.
    cover_ = nullptr;
    coverPath_.clear();
    SDL_SetRenderTarget(sdl_, target);
    SDL_RenderSetClipRect(sdl_, nullptr);
    batch_.clipped = false;
}

void Renderer::sendGathered() {
    if (submitted_ == 0 && frame_.clears) {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    }
    const Batch pending = batch_;
    for (; submitted_ < frame_.batches.size(); ++submitted_) {
        const Gathered& g = frame_.batches[submitted_];
        batch_ = g.batch;
        submit(g.firstVert, g.verts, g.firstIndex, g.indices);
    }
    batch_ = pending;
}

void Renderer::stopGathering() {
    gathering_ = false;
    verts_.clear();
    indices_.clear();
    batchStart_ = batchIndexStart_ = 0;
}

bool Renderer::sameAsDrawn() const {
    const Frame& o = drawn_;
    if (!lastValid_ || frame_.clears != o.clears || frame_.width != o.width || frame_.height != o.height ||
        frame_.pictures != o.pictures || frame_.batches.size() != o.batches.size() ||
        verts_.size() != o.verts.size() || indices_.size() != o.indices.size())
        return false;
    for (size_t i = 0; i < frame_.batches.size(); ++i) {
        const Gathered &a = frame_.batches[i], &b = o.batches[i];
        if (a.batch.page != b.batch.page || a.batch.blend != b.batch.blend ||
            a.batch.smoothing != b.batch.smoothing || a.batch.clipped != b.batch.clipped ||
            (a.batch.clipped && !sameRect(a.batch.clip, b.batch.clip)) || a.firstVert != b.firstVert ||
            a.verts != b.verts || a.firstIndex != b.firstIndex || a.indices != b.indices)
            return false;
    }
    return (verts_.empty() ||
            std::memcmp(verts_.data(), o.verts.data(), verts_.size() * sizeof(SDL_Vertex)) == 0) &&
           (indices_.empty() ||
            std::memcmp(indices_.data(), o.indices.data(), indices_.size() * sizeof(int)) == 0);
}

bool Renderer::renderFrame(const std::vector<Tree>& trees, bool skipIfSame) {
    now_ = {};
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    batch_.clipped = false;
    SDL_GetRendererOutputSize(sdl_, &targetW_, &targetH_);
    cover_ = nullptr;
    coverPath_.clear();
    for (auto it = trees.rbegin(); it != trees.rend() && !cover_; ++it)
        if (it->root) findCover(*it->root, it->toDevice, 1.0f, SDL_BLENDMODE_BLEND);
    frame_.batches.clear();
    frame_.clears = !cover_;
    frame_.width = targetW_;
    frame_.height = targetH_;
    frame_.pictures = Texture::generation();
    gathering_ = true;
    submitted_ = 0;
    for (const Tree& t : trees)
        if (t.root) renderTree(*t.root, t.toDevice);
    cover_ = nullptr;
    coverPath_.clear();
    flush();
    if (!gathering_) { // a picture was drawn into meanwhile: the frame went out as it came
        endFrame();
        return true;
    }
    if (skipIfSame && sameAsDrawn()) {
        stopGathering();
        last_ = now_;
        return false;
    }
    sendGathered();
    // The frame's buffers become the frame drawn last; the old ones are reused.
    std::swap(drawn_.batches, frame_.batches);
    drawn_.verts.swap(verts_);
    drawn_.indices.swap(indices_);
    drawn_.clears = frame_.clears;
    drawn_.width = frame_.width;
    drawn_.height = frame_.height;
    drawn_.pictures = frame_.pictures;
    lastValid_ = true;
    stopGathering();
    endFrame();
    return true;
}

// Searches the tree top-down for an object whose own content paints every pixel of the
// target opaquely, as drawObject would draw it: visible, not masked, alpha 1 all the way,
// normal blending, axis-aligned and covering the target. On success `cover_` is that object
// and `coverPath_` its ancestors.
bool Renderer::findCover(DisplayObject& obj, const Matrix& parent, float alpha, SDL_BlendMode blend) {
    if (!obj.visible_ || obj.alpha_ <= 0 || obj.maskee_ || obj.scaleX_ == 0 || obj.scaleY_ == 0 || obj.mask_)
        return false;
    const Matrix m = parent * obj.transformationMatrix();
    alpha *= obj.alpha_;
    blend = toSdl(obj.blendMode_, blend);
    if (auto* sp = dynamic_cast<Sprite*>(&obj)) {
        const auto& kids = sp->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (findCover(**it, m, alpha, blend)) {
                coverPath_.push_back(&obj);
                return true;
            }
    }
    Rect local;
    if (blend != SDL_BLENDMODE_BLEND || std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255) != 255 || m.b != 0 ||
        m.c != 0 || !obj.opaqueRect(local))
        return false;
    const Rect r = m.transformRect(local);
    if (r.x > 0 || r.y > 0 || r.right() < float(targetW_) || r.bottom() < float(targetH_)) return false;
    cover_ = &obj;
    return true;
}

void Renderer::renderTree(DisplayObject& root, const Matrix& toDevice) {
    State saved = state_;
    Matrix savedRoot = rootToDevice_;
    state_ = State{};
    state_.matrix = toDevice;
    // Masks inside the list are placed through the global space of `root`'s tree.
    rootToDevice_ =
        root.parent() ? toDevice * root.parent()->getTransformationMatrix(nullptr).inverted() : toDevice;
    drawObject(root);
    state_ = saved;
    rootToDevice_ = savedRoot;
}

bool Renderer::maskClip(DisplayObject& obj, SDL_Rect& out) const {
    DisplayObject& m = *obj.mask_;
    Matrix toDevice = m.parent() ? rootToDevice_ * m.getTransformationMatrix(nullptr)
                                 : state_.matrix * m.transformationMatrix();
    Rect r = toDevice.transformRect(m.getBounds(&m));
    // Pixels whose centres lie inside the rectangle.
    int l = int(std::lround(r.x)), t = int(std::lround(r.y));
    int rr = int(std::lround(r.right())), b = int(std::lround(r.bottom()));
    SDL_Rect c{l, t, std::max(0, rr - l), std::max(0, b - t)};
    if (state_.clipped) {
        SDL_Rect i;
        if (!SDL_IntersectRect(&c, &state_.clip, &i)) i = {c.x, c.y, 0, 0};
        c = i;
    }
    out = c;
    return c.w > 0 && c.h > 0;
}

void Renderer::drawObject(DisplayObject& obj) {
    if (!obj.visible_ || obj.alpha_ <= 0 || obj.maskee_ || obj.scaleX_ == 0 || obj.scaleY_ == 0) return;
    if (cover_) {
        // Under the cover: only the way to it is walked.
        if (&obj == cover_)
            cover_ = nullptr;
        else if (std::find(coverPath_.begin(), coverPath_.end(), &obj) == coverPath_.end())
            return;
    }
    State saved = state_;
    state_.matrix = state_.matrix * obj.transformationMatrix();
    state_.alpha *= obj.alpha_;
    state_.blend = toSdl(obj.blendMode_, state_.blend);
    if (obj.mask_) {
        SDL_Rect c;
        // Placement of a free mask is relative to the masked object.
        bool visible = maskClip(obj, c);
        if (!visible) {
            state_ = saved;
            return;
        }
        state_.clipped = true;
        state_.clip = c;
    }
    obj.render(*this);
    state_ = saved;
}

bool Renderer::sameBatch(const Batch& b) const {
    return b.page == batch_.page && b.blend == batch_.blend && b.smoothing == batch_.smoothing &&
           b.clipped == batch_.clipped && (!b.clipped || sameRect(b.clip, batch_.clip));
}

void Renderer::drawQuad(SDL_Texture* page, int pageW, int pageH, const Rect& dst, const Rect& src,
                        uint32_t rgb, float alpha, bool smoothing) {
    float a = state_.alpha * alpha;
    if (a <= 0 || dst.width == 0 || dst.height == 0) return;
    Batch b{page, state_.blend, page ? smoothing : true, state_.clipped, state_.clip};
    if (verts_.size() > batchStart_ && !sameBatch(b)) flush();
    batch_ = b;

    const Matrix& m = state_.matrix;
    SDL_Color col{Uint8((rgb >> 16) & 0xff), Uint8((rgb >> 8) & 0xff), Uint8(rgb & 0xff),
                  Uint8(std::lround(std::clamp(a, 0.0f, 1.0f) * 255))};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (page && pageW > 0 && pageH > 0) {
        u0 = src.x / pageW;
        v0 = src.y / pageH;
        u1 = src.right() / pageW;
        v1 = src.bottom() / pageH;
    }
    int base = int(verts_.size() - batchStart_); // indices count from the batch's first vertex
    auto vert = [&](float x, float y, float u, float v) {
        Point p = m.apply({x, y});
        verts_.push_back(SDL_Vertex{{p.x, p.y}, col, {u, v}});
    };
    vert(dst.x, dst.y, u0, v0);
    vert(dst.right(), dst.y, u1, v0);
    vert(dst.x, dst.bottom(), u0, v1);
    vert(dst.right(), dst.bottom(), u1, v1);
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    now_.quads++;
}

void Renderer::drawTexture(const Texture& tex, const Rect& dst, uint32_t rgb, float alpha, bool smoothing) {
    SDL_Texture* page = tex.sdl();
    if (!page) return;
    const Rect& reg = tex.region();
    Rect d = dst;
    if (tex.hasFrame() && tex.frame().width > 0 && tex.frame().height > 0) {
        // The region sits inside its untrimmed frame; scale the offsets with dst.
        const Rect& f = tex.frame();
        float sx = dst.width / f.width, sy = dst.height / f.height;
        d = {dst.x - f.x * sx, dst.y - f.y * sy, reg.width * sx, reg.height * sy};
    }
    drawQuad(page, tex.pageWidth(), tex.pageHeight(), d, reg, rgb, alpha, smoothing);
}

void Renderer::flush() {
    if (verts_.size() == batchStart_) return;
    now_.drawCalls++;
    if (gathering_) {
        frame_.batches.push_back({batch_, batchStart_, verts_.size() - batchStart_, batchIndexStart_,
                                  indices_.size() - batchIndexStart_});
        batchStart_ = verts_.size();
        batchIndexStart_ = indices_.size();
        return;
    }
    submit(0, verts_.size(), 0, indices_.size());
    verts_.clear();
    indices_.clear();
}

// Sends one batch to SDL: `verts` vertices from `firstVert`, `indices` indices (relative to the
// batch's first vertex) from `firstIndex`, in batch_'s state.
void Renderer::submit(size_t firstVert, size_t verts, size_t firstIndex, size_t indices) {
    if (batch_.clipped)
        SDL_RenderSetClipRect(sdl_, &batch_.clip);
    else
        SDL_RenderSetClipRect(sdl_, nullptr);
    if (batch_.page) {
        SDL_SetTextureBlendMode(batch_.page, batch_.blend);
        SDL_SetTextureScaleMode(batch_.page, batch_.smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, batch_.blend);
    }
    const SDL_Vertex* v = verts_.data() + firstVert;
    // SDL's software triangle path reads past the texture for large textured quads (SDL
    // 2.26): textured batches there go through the blitter.
    if (software_ && batch_.page)
        flushSoftware(v, verts);
    else if (software_)
        flushSolidSoftware(v, verts);
    else
        SDL_RenderGeometry(sdl_, batch_.page, v, int(verts), indices_.data() + firstIndex, int(indices));
}

void Renderer::flushSolidSoftware(const SDL_Vertex* verts, size_t count) {
    // The software triangle rasteriser fills a solid quad through a temporary surface per
    // triangle. An axis-aligned one is a rectangle: its pixels are those between the corners
    // cut to whole pixels (the rasteriser truncates each corner), and filling them gives the
    // same colours for opaque normal blending (a plain fill) and additive blending. Translucent
    // normal blending rounds differently when filled, so those quads stay triangles.
    static const int quad[6] = {0, 1, 2, 1, 3, 2};
    size_t pending = 0, first = 0; // a run of quads left to the rasteriser
    auto drawPending = [&] {
        if (pending == 0) return;
        std::vector<int> idx;
        idx.reserve(pending * 6);
        for (size_t q = 0; q < pending; ++q)
            for (int k : quad)
                idx.push_back(int(q * 4) + k);
        SDL_SetRenderDrawBlendMode(sdl_, batch_.blend);
        SDL_RenderGeometry(sdl_, nullptr, &verts[first], int(pending * 4), idx.data(), int(idx.size()));
        pending = 0;
    };
    for (size_t i = 0; i + 3 < count; i += 4) {
        const SDL_Vertex* v = &verts[i];
        bool aligned = v[0].position.y == v[1].position.y && v[0].position.x == v[2].position.x &&
                       v[3].position.x == v[1].position.x && v[3].position.y == v[2].position.y;
        const SDL_Color& c = v[0].color;
        bool fill = aligned && (batch_.blend == SDL_BLENDMODE_ADD || batch_.blend == SDL_BLENDMODE_NONE ||
                                (batch_.blend == SDL_BLENDMODE_BLEND && c.a == 255));
        if (!fill) {
            if (pending == 0) first = i;
            ++pending;
            continue;
        }
        drawPending();
        int x0 = int(v[0].position.x), y0 = int(v[0].position.y);
        int x1 = int(v[3].position.x), y1 = int(v[3].position.y);
        SDL_Rect r{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
        if (r.w <= 0 || r.h <= 0) continue;
        SDL_SetRenderDrawBlendMode(sdl_, batch_.blend == SDL_BLENDMODE_ADD ? SDL_BLENDMODE_ADD
                                                                           : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(sdl_, &r);
    }
    drawPending();
    SDL_SetRenderDrawBlendMode(sdl_, batch_.blend);
}

void Renderer::flushSoftware(const SDL_Vertex* verts, size_t count) {
    // The software renderer rasterises triangles pixel by pixel but has a fast scaled
    // blitter; axis-aligned quads go through the blitter, one copy each. The batch
    // still counts as one draw call: that is what a GPU renderer would issue.
    int pw = 0, ph = 0;
    SDL_QueryTexture(batch_.page, nullptr, nullptr, &pw, &ph);
    for (size_t i = 0; i + 3 < count; i += 4) {
        const SDL_Vertex* v = &verts[i];
        bool aligned = v[0].position.y == v[1].position.y && v[0].position.x == v[2].position.x &&
                       v[3].position.x == v[1].position.x && v[3].position.y == v[2].position.y;
        if (!aligned) {
            static const int quad[6] = {0, 1, 2, 1, 3, 2};
            SDL_RenderGeometry(sdl_, batch_.page, v, 4, quad, 6);
            continue;
        }
        float x0 = v[0].position.x, y0 = v[0].position.y, x1 = v[3].position.x, y1 = v[3].position.y;
        float u0 = v[0].tex_coord.x, t0 = v[0].tex_coord.y, u1 = v[3].tex_coord.x, t1 = v[3].tex_coord.y;
        int flip = SDL_FLIP_NONE;
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(u0, u1);
        }
        if (y1 < y0) {
            std::swap(y0, y1);
            std::swap(t0, t1);
        }
        if (u1 < u0) {
            std::swap(u0, u1);
            flip |= SDL_FLIP_HORIZONTAL;
        }
        if (t1 < t0) {
            std::swap(t0, t1);
            flip |= SDL_FLIP_VERTICAL;
        }
        SDL_Rect src{int(std::lround(u0 * pw)), int(std::lround(t0 * ph)), int(std::lround((u1 - u0) * pw)),
                     int(std::lround((t1 - t0) * ph))};
        // The blitter works in whole pixels and truncates place and size separately, which
        // opens a one-pixel gap where two quads meet (nine slices at fractional scales).
        // Rounding each edge instead keeps a shared edge shared.
        float l = std::round(x0), t = std::round(y0), r = std::round(x1), b = std::round(y1);
        SDL_FRect dst{l, t, r - l, b - t};
        if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
        SDL_SetTextureColorMod(batch_.page, v[0].color.r, v[0].color.g, v[0].color.b);
        SDL_SetTextureAlphaMod(batch_.page, v[0].color.a);
        if (flip == SDL_FLIP_NONE) // the plain copy avoids the software renderer's rotation path
            SDL_RenderCopyF(sdl_, batch_.page, &src, &dst);
        else
            SDL_RenderCopyExF(sdl_, batch_.page, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    }
    SDL_SetTextureColorMod(batch_.page, 255, 255, 255);
    SDL_SetTextureAlphaMod(batch_.page, 255);
}

} // namespace platform
