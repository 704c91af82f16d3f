// The CPU a screen costs beside a bare loop drawing the same frames. A run records every window
// frame the renderer draws (what it gathered, and where it redrew); the bare loop then draws them
// again at the same frames of a loop paced the same way, with nothing else going on (no display
// list, tweens, gathering or comparing): as the run drew them, only where each changed from the
// one before, or whole. CPU is the process's (every thread: Mesa's rasterisers too), counted
// around each frame's work, in percent of one core over the wall time.
#pragma once

#include "platform/app/Application.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Percent of one core: CPU seconds over wall seconds.
inline double percentOfCore(double cpu, double wall) {
    return wall > 0 ? 100.0 * cpu / wall : 0;
}

// Frames paced at 60 a second, as Application::run makes them: `frame(i, dt)` does frame i's
// work (dt: the time since the last frame began), `after(i)` what the benchmark does with it;
// the loop sleeps out the rest of 1/60 s. Returns the percent of one core the process took over
// the whole stretch, less what `after` took.
inline double pacedCpu(int frames, const std::function<void(int, double)>& frame,
                       const std::function<void(int)>& after = {}) {
    using C = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    const auto t0 = C::now();
    const double cpu0 = processCpuSeconds();
    auto last = t0;
    double aside = 0;
    for (int i = 0; i < frames; ++i) {
        const auto f0 = C::now();
        const double dt = std::min(std::chrono::duration<double>(f0 - last).count(), 0.5);
        last = f0;
        frame(i, dt);
        if (after) {
            const double c0 = processCpuSeconds();
            after(i);
            aside += processCpuSeconds() - c0;
        }
        std::this_thread::sleep_until(f0 + period);
    }
    return percentOfCore(processCpuSeconds() - cpu0 - aside,
                         std::chrono::duration<double>(C::now() - t0).count());
}

// Records the window frames a renderer draws. Pages that outlive the replay (`lasting`: the
// atlases, by Texture::serial) are drawn from as they are; any other page a frame draws (texts,
// pictures made on the way) is copied when first seen, as it may be freed before the replay.
class FrameRecorder {
public:
    struct Recorded {
        int frame; // of the run
        platform::Renderer::Frame f;
    };

    FrameRecorder(platform::Renderer& r, std::set<uint64_t> lasting) : r_(r), lasting_(std::move(lasting)) {
        base_ = keep(r_.drawnFrame());
    }
    ~FrameRecorder() {
        if (platform::Texture::renderer() == r_.sdl())
            for (auto& [serial, copy] : copies_)
                SDL_DestroyTexture(copy);
    }
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // After frame `frame` of the run: keeps what it drew, if it drew.
    void afterFrame(int frame) {
        if (r_.lastFrame().pixelsDrawn > 0) frames_.push_back({frame, keep(r_.drawnFrame())});
    }
    const std::vector<Recorded>& frames() const { return frames_; }
    // The frame the window held when recording began.
    const platform::Renderer::Frame& base() const { return base_; }

private:
    platform::Renderer::Frame keep(const platform::Renderer::Frame& drawn) {
        platform::Renderer::Frame f = drawn;
        for (auto& g : f.batches)
            if (g.batch.page && !lasting_.count(g.batch.serial))
                g.batch.page = copyOf(g.batch.page, g.batch.serial);
        return f;
    }
    SDL_Texture* copyOf(SDL_Texture* page, uint64_t serial) {
        if (auto it = copies_.find(serial); it != copies_.end()) return it->second;
        SDL_Renderer* sdl = r_.sdl();
        int w = 0, h = 0;
        SDL_QueryTexture(page, nullptr, nullptr, &w, &h);
        SDL_Texture* copy = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!copy) return page;
        SDL_Texture* was = SDL_GetRenderTarget(sdl);
        SDL_SetRenderTarget(sdl, copy);
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(page, &mode);
        SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(page, 255, 255, 255);
        SDL_SetTextureAlphaMod(page, 255);
        SDL_RenderCopy(sdl, page, nullptr, nullptr);
        SDL_SetTextureBlendMode(page, mode);
        SDL_SetRenderTarget(sdl, was);
        copies_[serial] = copy;
        return copy;
    }

    platform::Renderer& r_;
    std::set<uint64_t> lasting_;
    std::map<uint64_t, SDL_Texture*> copies_;
    platform::Renderer::Frame base_;
    std::vector<Recorded> frames_;
};

// The atlas pages held now (named by the asset manager that loaded them): they outlive a run
// and its replay.
inline std::set<uint64_t> atlasPages() {
    std::set<uint64_t> out;
    for (const auto* t : platform::Texture::heldPages())
        if (!t->name.empty()) out.insert(platform::Texture::serial(t->sdl()));
    return out;
}

enum class Redraw {
    AsDrawn, // where the run redrew, as it did
    Changed, // only where each frame differs from the one before (the whole frame when much did)
};

// Draws recorded frames one after another as the bare loop does: each as the run drew it, or only
// where it differs from the one before; presents those it draws.
class BareDrawer {
public:
    BareDrawer(platform::Renderer& r, const FrameRecorder& rec, Redraw how)
        : r_(r), how_(how), before_(&rec.base()) {
        // The window and canvas hold the frame the run began from.
        r_.drawFrame(rec.base(), {}, !r_.software());
        SDL_RenderPresent(r_.sdl());
        canvasHolds_ = !r_.software(); // the frame before (a GPU's window keeps nothing)
    }
    void draw(const platform::Renderer::Frame& f) {
        const platform::Renderer::Frame* before = std::exchange(before_, &f);
        if (how_ == Redraw::AsDrawn) {
            r_.drawFrame(f, f.redrawn, f.throughCanvas);
        } else {
            const auto part = platform::Renderer::changes(*before, f, r_.software());
            if (part && part->empty()) return; // nothing drawn changed: the window already shows it
            if (!part) {                       // much changed: whole, straight to the window
                r_.drawFrame(f, {}, false);
                canvasHolds_ = false;
            } else if (r_.software() || canvasHolds_) {
                r_.drawFrame(f, *part, !r_.software());
            } else { // whole into the canvas, so that the next can be drawn in part there
                r_.drawFrame(f, {}, true);
                canvasHolds_ = true;
            }
        }
        SDL_RenderPresent(r_.sdl());
    }

private:
    platform::Renderer& r_;
    Redraw how_;
    const platform::Renderer::Frame* before_;
    bool canvasHolds_ = false;
};

// The bare loop: `frames` frames paced as the run's; each polls events, and a frame at which the
// run drew draws the recorded frame and presents it. Percent of one core.
inline double replayCpu(platform::Application& app, const FrameRecorder& rec, int frames, Redraw how) {
    const auto& all = rec.frames();
    BareDrawer bare(app.renderer(), rec, how); // untimed
    size_t next = 0;
    return pacedCpu(frames, [&](int i, double) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (next < all.size() && all[next].frame == i) bare.draw(all[next++].f);
    });
}

} // namespace bench
