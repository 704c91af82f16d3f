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
    // Gone with its renderer otherwise (Application releases the pictures first).
    if (canvas_ && Texture::renderer() == sdl_) SDL_DestroyTexture(canvas_);
}

Renderer* Renderer::current() {
    return gCurrent;
}
void Renderer::setCurrent(Renderer* r) {
    gCurrent = r;
}

void Renderer::beginFrame() {
    now_ = {};
    lastValid_ = false; // drawn straight into the window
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
        submit(verts_.data() + g.firstVert, g.verts);
    }
    batch_ = pending;
}

void Renderer::stopGathering() {
    gathering_ = false;
    verts_.clear();
    batchStart_ = 0;
}

namespace {
bool sameState(const Renderer::Batch& a, const Renderer::Batch& b) {
    return a.page == b.page && a.serial == b.serial && a.blend == b.blend && a.smoothing == b.smoothing &&
           a.clipped == b.clipped && (!a.clipped || sameRect(a.clip, b.clip));
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

long long area(const SDL_Rect& r) {
    return (long long)r.w * r.h;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Joins rectangles that overlap, then the pairs whose union adds least, until a few are left
// and none overlap.
void mergeRects(std::vector<SDL_Rect>& rs) {
    constexpr size_t kMost = 8;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size(); ++j)
                if (overlap(rs[i], rs[j])) {
                    rs[i] = unite(rs[i], rs[j]);
                    rs.erase(rs.begin() + long(j));
                    merged = true;
                    break;
                }
        if (merged || rs.size() <= kMost) continue;
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const long long grow = area(unite(rs[i], rs[j])) - area(rs[i]) - area(rs[j]);
                if (best < 0 || grow < best) best = grow, bi = i, bj = j;
            }
        rs[bi] = unite(rs[bi], rs[bj]);
        rs.erase(rs.begin() + long(bj));
        merged = true;
    }
}
} // namespace

SDL_Rect Renderer::quadPixels(const SDL_Vertex* v, const Batch& b, int width, int height) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
    }
    // A pixel around it: the blitter rounds edges, the rasteriser takes centres.
    const float l = std::max(std::floor(x0) - 1, 0.0f), t = std::max(std::floor(y0) - 1, 0.0f);
    const float r = std::min(std::ceil(x1) + 1, float(width)),
                bt = std::min(std::ceil(y1) + 1, float(height));
    SDL_Rect out{0, 0, 0, 0};
    if (!(r > l && bt > t)) return out;
    out = {int(l), int(t), int(r) - int(l), int(bt) - int(t)};
    if (b.clipped && !SDL_IntersectRect(&out, &b.clip, &out)) out = {0, 0, 0, 0};
    return out;
}

bool Renderer::clipsExactly(const SDL_Vertex* v, const Batch& b, int pw, int ph) {
    const bool aligned = v[0].position.y == v[1].position.y && v[0].position.x == v[2].position.x &&
                         v[3].position.x == v[1].position.x && v[3].position.y == v[2].position.y;
    if (!aligned) return false;
    if (!b.page) // a rectangle fill (flushSolidSoftware), else triangles
        return b.blend == SDL_BLENDMODE_ADD || b.blend == SDL_BLENDMODE_NONE ||
               (b.blend == SDL_BLENDMODE_BLEND && v[0].color.a == 255);
    // An unscaled, unflipped copy (flushSoftware's rounding).
    const float u0 = v[0].tex_coord.x, t0 = v[0].tex_coord.y, u1 = v[3].tex_coord.x, t1 = v[3].tex_coord.y;
    const float x0 = v[0].position.x, y0 = v[0].position.y, x1 = v[3].position.x, y1 = v[3].position.y;
    if (x1 < x0 || y1 < y0 || u1 < u0 || t1 < t0) return false;
    const long sw = std::lround((u1 - u0) * float(pw)), sh = std::lround((t1 - t0) * float(ph));
    return sw == long(std::round(x1) - std::round(x0)) && sh == long(std::round(y1) - std::round(y0));
}

std::optional<std::vector<SDL_Rect>> Renderer::changes(const Frame& o, const Frame& n, bool software) {
    if (n.clears != o.clears || n.width != o.width || n.height != o.height) return std::nullopt;
    std::vector<SDL_Rect> out;
    const size_t nNew = n.verts.size() / 4, nOld = o.verts.size() / 4;
    const int w = n.width, h = n.height;
    auto same = [&](size_t i, size_t j) { // old quad i, new quad j
        return sameState(o.batches[o.quadBatch[i]].batch, n.batches[n.quadBatch[j]].batch) &&
               std::memcmp(&o.verts[4 * i], &n.verts[4 * j], 4 * sizeof(SDL_Vertex)) == 0;
    };
    auto add = [&](const Frame& f, size_t i) {
        const SDL_Rect r = quadPixels(&f.verts[4 * i], f.batches[f.quadBatch[i]].batch, w, h);
        if (r.w > 0 && r.h > 0) out.push_back(r);
    };
    if (nNew == nOld) {
        for (size_t i = 0; i < nNew; ++i)
            if (!same(i, i)) add(o, i), add(n, i);
    } else {
        // Something came or went: what lies between the common beginning and end differs.
        size_t head = 0, tail = 0;
        const size_t m = std::min(nNew, nOld);
        while (head < m && same(head, head))
            ++head;
        while (tail < m - head && same(nOld - 1 - tail, nNew - 1 - tail))
            ++tail;
        for (size_t i = head; i < nOld - tail; ++i)
            add(o, i);
        for (size_t j = head; j < nNew - tail; ++j)
            add(n, j);
    }
    mergeRects(out);
    // The software renderer scales a clipped copy from a rounded part of its source: a quad it
    // scales, flips or rasterises as triangles is drawn whole wherever it meets a rectangle. A
    // GPU's clip (scissor) never changes a pixel it keeps.
    for (bool grew = software && !out.empty(); grew;) {
        grew = false;
        for (size_t j = 0; j < nNew; ++j) {
            const Batch& b = n.batches[n.quadBatch[j]].batch;
            int pw = 0, ph = 0;
            if (b.page) SDL_QueryTexture(b.page, nullptr, nullptr, &pw, &ph);
            const SDL_Vertex* v = &n.verts[4 * j];
            if (clipsExactly(v, b, pw, ph)) continue;
            const SDL_Rect q = quadPixels(v, b, w, h);
            if (q.w <= 0 || q.h <= 0) continue;
            for (SDL_Rect& r : out)
                if (overlap(q, r) && !contains(r, q)) {
                    r = unite(r, q);
                    grew = true;
                }
        }
        if (grew) mergeRects(out);
    }
    long long changed = 0;
    for (const SDL_Rect& r : out)
        changed += area(r);
    // Beyond half the window, one whole redraw costs less than the rectangles.
    if (2 * changed >= (long long)w * h) return std::nullopt;
    return out;
}

bool Renderer::ensureCanvas() {
    if (canvas_ && canvasW_ == targetW_ && canvasH_ == targetH_) return true;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvasValid_ = false;
    canvas_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetW_, targetH_);
    canvasW_ = targetW_;
    canvasH_ = targetH_;
    if (!canvas_) return false;
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
    return true;
}

void Renderer::drawFrame(const Frame& frame, const std::vector<SDL_Rect>& rects, bool throughCanvas) {
    now_ = {};
    SDL_GetRendererOutputSize(sdl_, &targetW_, &targetH_);
    draw(frame, rects, throughCanvas);
    lastValid_ = canvasValid_ = false; // the window and the canvas no longer hold the frame drawn last
    endFrame();
}

void Renderer::draw(const Frame& frame, const std::vector<SDL_Rect>& rects, bool throughCanvas) {
    throughCanvas = throughCanvas && ensureCanvas();
    SDL_SetRenderTarget(sdl_, throughCanvas ? canvas_ : nullptr);
    const Batch pending = batch_;
    auto clear = [&](const SDL_Rect* r) {
        if (!frame.clears) return;
        SDL_RenderSetClipRect(sdl_, r);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        if (r)
            SDL_RenderFillRect(sdl_, r);
        else
            SDL_RenderClear(sdl_);
    };
    if (rects.empty()) {
        clear(nullptr);
        for (const Gathered& g : frame.batches) {
            batch_ = g.batch;
            submit(&frame.verts[g.firstVert], g.verts);
        }
        now_.pixelsDrawn = (long long)targetW_ * targetH_;
    }
    for (const SDL_Rect& r : rects) {
        clear(&r);
        for (const Gathered& g : frame.batches) {
            scratch_.clear();
            for (size_t k = 0; k < g.verts; k += 4) {
                const SDL_Vertex* v = &frame.verts[g.firstVert + k];
                if (overlap(quadPixels(v, g.batch, frame.width, frame.height), r))
                    scratch_.insert(scratch_.end(), v, v + 4);
            }
            if (scratch_.empty()) continue;
            batch_ = g.batch;
            batch_.clipped = true;
            batch_.clip = r;
            if (g.batch.clipped && !SDL_IntersectRect(&r, &g.batch.clip, &batch_.clip)) continue;
            submit(scratch_.data(), scratch_.size());
        }
        now_.pixelsDrawn += area(r);
    }
    batch_ = pending;
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (throughCanvas) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderCopy(sdl_, canvas_, nullptr, nullptr);
    }
    canvasValid_ = throughCanvas;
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
    frame_.quadBatch.clear();
    frame_.redrawn.clear();
    frame_.clears = !cover_;
    frame_.width = targetW_;
    frame_.height = targetH_;
    gathering_ = true;
    submitted_ = 0;
    for (const Tree& t : trees)
        if (t.root) renderTree(*t.root, t.toDevice);
    cover_ = nullptr;
    coverPath_.clear();
    flush();
    if (!gathering_) { // a picture was drawn into meanwhile: the frame went out as it came
        canvasValid_ = false;
        endFrame();
        last_.pixelsDrawn = (long long)targetW_ * targetH_;
        return true;
    }
    frame_.verts.swap(verts_);
    stopGathering();
    std::optional<std::vector<SDL_Rect>> part;
    if (skipIfSame && lastValid_) part = changes(drawn_, frame_, software_);
    if (part && part->empty()) { // the window already shows it
        last_ = now_;
        return false;
    }
    // A GPU's window keeps nothing between frames: there a frame drawn in part goes into the
    // canvas, which must hold the frame before, and a small change drawn whole goes there too so
    // that the next can be drawn in part; a large one goes straight to the window.
    const bool small = part && partial_;
    if (small && (software_ || canvasValid_)) frame_.redrawn = *part;
    frame_.throughCanvas = small && !software_;
    draw(frame_, frame_.redrawn, frame_.throughCanvas);
    frame_.throughCanvas = canvasValid_;
    std::swap(drawn_, frame_);
    lastValid_ = true;
    const long long drawnPixels = now_.pixelsDrawn;
    endFrame();
    last_.pixelsDrawn = drawnPixels;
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
    return sameState(b, batch_);
}

void Renderer::drawQuad(SDL_Texture* page, int pageW, int pageH, const Rect& dst, const Rect& src,
                        uint32_t rgb, float alpha, bool smoothing) {
    float a = state_.alpha * alpha;
    if (a <= 0 || dst.width == 0 || dst.height == 0) return;
    // The page's serial tells a page from one made later at the same address.
    const uint64_t serial = page == batch_.page ? batch_.serial : Texture::serial(page);
    Batch b{page, serial, state_.blend, page ? smoothing : true, state_.clipped, state_.clip};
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
    auto vert = [&](float x, float y, float u, float v) {
        Point p = m.apply({x, y});
        verts_.push_back(SDL_Vertex{{p.x, p.y}, col, {u, v}});
    };
    vert(dst.x, dst.y, u0, v0);
    vert(dst.right(), dst.y, u1, v0);
    vert(dst.x, dst.bottom(), u0, v1);
    vert(dst.right(), dst.bottom(), u1, v1);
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
    // An opaque picture at full strength over normal blending hides what lies under it: a plain
    // copy gives the same pixels, and the software blitter copies twice as fast as it blends.
    const SDL_BlendMode blend = state_.blend;
    if (blend == SDL_BLENDMODE_BLEND && tex.opaque() &&
        std::lround(std::clamp(state_.alpha * alpha, 0.0f, 1.0f) * 255) == 255)
        state_.blend = SDL_BLENDMODE_NONE;
    drawQuad(page, tex.pageWidth(), tex.pageHeight(), d, reg, rgb, alpha, smoothing);
    state_.blend = blend;
}

void Renderer::flush() {
    if (verts_.size() == batchStart_) return;
    now_.drawCalls++;
    if (gathering_) {
        frame_.quadBatch.insert(frame_.quadBatch.end(), (verts_.size() - batchStart_) / 4,
                                uint32_t(frame_.batches.size()));
        frame_.batches.push_back({batch_, batchStart_, verts_.size() - batchStart_});
        batchStart_ = verts_.size();
        return;
    }
    submit(verts_.data(), verts_.size());
    verts_.clear();
}

const int* Renderer::quadIndices(size_t quads) {
    static const int quad[6] = {0, 1, 2, 1, 3, 2};
    for (size_t q = indices_.size() / 6; q < quads; ++q)
        for (int k : quad)
            indices_.push_back(int(q * 4) + k);
    return indices_.data();
}

// Sends one batch to SDL, `count` vertices (four a quad) in batch_'s state.
void Renderer::submit(const SDL_Vertex* v, size_t verts) {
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
    // SDL's software triangle path reads past the texture for large textured quads (SDL
    // 2.26): textured batches there go through the blitter.
    if (software_ && batch_.page)
        flushSoftware(v, verts);
    else if (software_)
        flushSolidSoftware(v, verts);
    else
        SDL_RenderGeometry(sdl_, batch_.page, v, int(verts), quadIndices(verts / 4), int(verts / 4 * 6));
}

void Renderer::flushSolidSoftware(const SDL_Vertex* verts, size_t count) {
    // The software triangle rasteriser fills a solid quad through a temporary surface per
    // triangle. An axis-aligned one is a rectangle: its pixels are those between the corners
    // cut to whole pixels (the rasteriser truncates each corner), and filling them gives the
    // same colours for opaque normal blending (a plain fill) and additive blending. Translucent
    // normal blending rounds differently when filled, so those quads stay triangles.
    size_t pending = 0, first = 0; // a run of quads left to the rasteriser
    auto drawPending = [&] {
        if (pending == 0) return;
        SDL_SetRenderDrawBlendMode(sdl_, batch_.blend);
        SDL_RenderGeometry(sdl_, nullptr, &verts[first], int(pending * 4), quadIndices(pending),
                           int(pending * 6));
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
