// Frame cost of a busy screen: a few hundred images from two atlases, all tweening.
// Reports update (tweens, clips) and render separately, with draw calls and quads per
// frame. Run headless:  SDL_VIDEODRIVER=offscreen build/release/bin/bench_frame
#include "platform/anim/Juggler.h"
#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include "bench/common/Figures.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

// Heap allocations while counting is on (the steady-tween figure).
namespace {
// Read on each allocation in the program, so it stays off except inside the measured loop of
// figureTweenAllocations. Both are atomic because operator new can be called from any thread.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocs{0};
} // namespace
// Replaces the global operator new for the whole program, library code linked against it included.
// A request for 0 bytes becomes 1, because new must return a non-null pointer while malloc(0) may
// return null. Over-aligned allocations use other overloads and are not counted.
void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Both forms of delete must end in free, since the memory came from malloc above.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace platform;

namespace {

// A 512x512 page cut into 64 regions of 64x64, each a different shade.
std::vector<std::shared_ptr<Texture>> makeAtlas(uint32_t base) {
    auto page = Bitmap::create(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Cells are numbered row by row: x=130, y=70 is row 1, column 2, so cell 10. The shade
            // goes into the low byte only: the last cell gives 63 * 3 = 189, so it never carries
            // into the green or red that `base` sets.
            int cell = (y / 64) * 8 + x / 64;
            bool border = x % 64 < 2 || y % 64 < 2;
            page->setPixel(x, y, border ? 0xff000000 : (0xff000000 | base | uint32_t(cell * 3)));
        }
    auto tex = page->toTexture();
    std::vector<std::shared_ptr<Texture>> out;
    // Regions follow the same numbering as the cells: i=10 starts at 128,64. The integer division
    // i / 8 happens before the cast, which keeps rows whole. All 64 share one page, so images
    // using them can be drawn in one batch.
    for (int i = 0; i < 64; ++i)
        out.push_back(Texture::sub(tex, {float(i % 8) * 64, float(i / 8) * 64, 64, 64}));
    return out;
}

// Tweens an image to a position and alpha derived from `seed`, then calls itself from the
// completion callback, so the number of running tweens holds steady for as long as a benchmark
// runs. The moduli are the 1440x900 stage less a 64-pixel image, which keeps targets inside it.
// Seed 10 gives 970,570, alpha 0.5 and 0.8 s; durations range from 0.5 to 1.1 s, so the ends
// spread out over frames.
void keepMoving(const std::shared_ptr<Image>& img, int seed) {
    float tx = float((seed * 97) % 1376), ty = float((seed * 57) % 836);
    // The callback holds the image weakly, so it does not keep the image alive itself; once the
    // image is gone the chain stops.
    std::weak_ptr<Image> w = img;
    Juggler::main()
        .tween(img, 0.5 + (seed % 7) * 0.1, Easing::QuinticOut)
        ->moveTo(tx, ty)
        .to(TweenProperty::Alpha, 0.5f + float(seed % 5) * 0.1f)
        .onComplete([w, seed] {
            if (auto i = w.lock()) keepMoving(i, seed + 13);
        });
}

// The images are declared after the application and so are released before it. Their tweens live
// in the shared Juggler::main(), not in the scene.
struct Scene {
    std::unique_ptr<Application> app;
    std::vector<std::shared_ptr<Image>> images;

    Scene(int count, bool interleaved) {
        Trace::setEcho(false);
        AppConfig cfg;
        cfg.headless = true;
        cfg.width = 1440;
        cfg.height = 900;
        cfg.clock = std::make_shared<ManualClock>();
        app = std::make_unique<Application>(cfg);
        auto a = makeAtlas(0xff0000), b = makeAtlas(0x00ff00);
        // Grouped: the first half from one atlas, the rest from the other, as screens
        // are built in layers. Interleaved: the worst case for batching.
        for (int i = 0; i < count; ++i) {
            // With 300 images, grouped order changes page once, at image 150, while interleaved
            // order changes page at every image: 2 runs of one page against 300.
            bool fromA = interleaved ? (i % 2 == 0) : (i < count / 2);
            auto img = std::make_shared<Image>((fromA ? a : b)[size_t(i) % 64]);
            img->setPosition(float((i * 37) % 1376), float((i * 23) % 836));
            app->stage().addChild(img);
            images.push_back(img);
            keepMoving(img, i);
        }
    }
};

// Advances the tweens and never renders. Finished tweens are replaced by keepMoving, so later
// iterations have as much to do as the first.
void BM_FrameUpdate(benchmark::State& state) {
    Scene scene(int(state.range(0)), false);
    for (auto _ : state)
        Juggler::main().advanceTime(1.0 / 60.0);
    state.counters["images"] = double(state.range(0));
    state.counters["tweens"] = double(Juggler::main().size());
}

// The first argument is the image count, the second picks interleaved atlases when not 0. The
// timed loop does not advance the juggler, so each iteration renders the same picture.
void BM_FrameRender(benchmark::State& state) {
    Scene scene(int(state.range(0)), state.range(1) != 0);
    // Half a second into the tweens: images part faded and between pixels, as in the
    // running game. The frame as built (all opaque, whole pixels) draws far faster than that.
    for (int i = 0; i < 30; ++i)
        Juggler::main().advanceTime(1.0 / 60.0);
    for (auto _ : state)
        scene.app->render(true);
    auto& stats = scene.app->renderer().lastFrame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.SetLabel(state.range(1) ? "interleaved atlases" : "grouped atlases");
}

void BM_FrameWhole(benchmark::State& state) {
    Scene scene(int(state.range(0)), false);
    for (auto _ : state)
        scene.app->step(1.0 / 60.0);
    auto& stats = scene.app->renderer().lastFrame();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
}

// ---- Figures beside their floors

// The quads of every image on the stage as a bare loop would hand them to SDL: one
// SDL_RenderGeometry call per run of one page, triangles sharing the top-left to
// bottom-right diagonal.
struct BareBatches {
    // `page` is borrowed from the image's texture, so the images must outlive the batches. Indices
    // count from the start of this run's own vertices.
    struct Run {
        SDL_Texture* page;
        std::vector<SDL_Vertex> verts;
        std::vector<int> indices;
    };
    std::vector<Run> runs;

    // Takes a snapshot: images that move afterwards are not followed, so the tweens must be
    // advanced before this is built. Only direct children of the stage that are visible Images
    // with a texture count.
    explicit BareBatches(Application& app) {
        Matrix toDevice = Matrix::scaling(app.scaleX(), app.scaleY());
        for (int i = 0; i < app.stage().numChildren(); ++i) {
            auto img = std::dynamic_pointer_cast<Image>(app.stage().getChildAt(i));
            if (!img || !img->texture() || !img->visible()) continue;
            const Texture& t = *img->texture();
            // A new run starts only when the page differs from the previous image's, never by
            // looking further back, so drawing order is kept where images overlap.
            if (runs.empty() || runs.back().page != t.sdl()) runs.push_back({t.sdl(), {}, {}});
            Run& r = runs.back();
            Matrix m = toDevice * img->getTransformationMatrix(nullptr);
            const Rect& reg = t.region();
            float pw = float(t.pageWidth()), ph = float(t.pageHeight());
            // White leaves the texture's colours as they are; only alpha varies, rounded to the
            // nearest step: 0.5 becomes 128.
            SDL_Color c{255, 255, 255, Uint8(std::lround(img->alpha() * 255))};
            // The second image of a run starts at vertex 4 and gets the indices 4, 5, 7, 4, 7, 6.
            int base = int(r.verts.size());
            // Region coordinates are page pixels, while SDL_RenderGeometry takes 0 to 1: x=128 on
            // a 512-pixel page is u=0.25.
            auto vert = [&](float x, float y, float u, float v) {
                Point p = m.apply({x, y});
                r.verts.push_back(SDL_Vertex{{p.x, p.y}, c, {u / pw, v / ph}});
            };
            vert(0, 0, reg.x, reg.y);
            // The matrix already carries the image's scale, so it is divided out of the width and
            // height here; otherwise it would be applied twice. This needs a scale other than 0.
            vert(img->width() / img->scaleX(), 0, reg.right(), reg.y);
            vert(0, img->height() / img->scaleY(), reg.x, reg.bottom());
            vert(img->width() / img->scaleX(), img->height() / img->scaleY(), reg.right(), reg.bottom());
            r.indices.insert(r.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
    }
    void draw(SDL_Renderer* sdl) const {
        // The renderer is shared with the measured figure, so the target, colour and blend modes
        // are set again on each call rather than assumed.
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Run& r : runs) {
            SDL_SetTextureBlendMode(r.page, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(sdl, r.page, r.verts.data(), int(r.verts.size()), r.indices.data(),
                               int(r.indices.size()));
        }
        SDL_RenderPresent(sdl);
    }
};

std::unique_ptr<Application> bareApp() {
    Trace::setEcho(false);
    AppConfig cfg;
    cfg.headless = true;
    cfg.clock = std::make_shared<ManualClock>();
    return std::make_unique<Application>(cfg);
}

// Both sides fill the window with the same colour through the same SDL renderer, ten frames to a
// sample.
void figureSolidQuad() {
    auto app = bareApp();
    app->stage().addChild(make<Quad>(1440, 900, 0x336699));
    SDL_Renderer* sdl = app->renderer().sdl();
    bench::paired(
        "solid_quad", 2.0, 31, 10, [&] { app->render(true); },
        [&] {
            SDL_SetRenderTarget(sdl, nullptr);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, 0x33, 0x66, 0x99, 255);
            SDL_RenderFillRect(sdl, nullptr);
            SDL_RenderPresent(sdl);
        },
        "a full-stage Quad; floor: one opaque SDL_RenderFillRect (it covers the window: no clear)");
}

void figureTextured(bool interleaved) {
    Scene scene(300, interleaved);
    // Half a second of tweening has to come before the batches are built, so that both sides draw
    // the images at the same places and alphas.
    for (int i = 0; i < 30; ++i)
        Juggler::main().advanceTime(1.0 / 60.0);
    BareBatches bare(*scene.app);
    SDL_Renderer* sdl = scene.app->renderer().sdl();
    bench::paired(
        interleaved ? "textured_interleaved" : "textured_grouped", 1.1, 21, 3,
        [&] { scene.app->render(true); }, [&] { bare.draw(sdl); },
        "300 part-faded images; floor: the same quads, one SDL_RenderGeometry per page run");
}

// An unset or empty DRAVIK_INSTALL falls back to the built tree, and a picture that cannot be
// loaded to a plain one of 1440x900, so the figure can run without the install tree.
std::shared_ptr<Texture> startPicture() {
    const char* env = std::getenv("DRAVIK_INSTALL");
    std::filesystem::path tree = env && *env ? env : DRAVIK_INSTALL_TREE;
    if (auto b = Bitmap::load((tree / "launcher/loading_bg_start.jpg").string())) return b->toTexture(true);
    return Bitmap::create(1440, 900, 0xff402030)->toTexture(true); // opaque all the same
}

// The loading screen over a scene: the scene's full-stage quad, the loading screen's black
// backdrop and the start picture over both.
void figureCoveredFrame() {
    auto app = bareApp();
    app->stage().addChild(make<Quad>(1440, 900, 0x102030));
    app->overlay().addChild(make<Quad>(1440, 900, 0x000000));
    auto picture = make<Image>(startPicture());
    picture->setWidth(1440);
    picture->setHeight(900);
    app->overlay().addChild(picture);
    SDL_Renderer* sdl = app->renderer().sdl();
    SDL_Texture* page = picture->texture()->sdl();
    app->render(true);
    // Copied out now, because lastFrame() will describe later frames once the paired runs have
    // drawn theirs.
    const int quads = app->renderer().lastFrame().quads;
    bench::paired(
        "covered_frame", 1.1, 31, 5, [&] { app->render(true); },
        [&] {
            SDL_SetRenderTarget(sdl, nullptr);
            SDL_SetTextureBlendMode(page, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(sdl, page, nullptr, nullptr);
            SDL_RenderPresent(sdl);
        },
        "two full-stage quads under an opaque start picture; floor: the picture alone, copied (no clear, "
        "no blending)");
    // With floor and goal both 1, this is met only when no more than one quad is drawn; two would
    // give a ratio of 2.
    bench::report("covered_frame_quads", "quads", quads, 1, 1.0, 1, "quads drawn for one visible picture");
}

// The same tweens as a plain loop would run them: arrays of start, end, time.
struct PlainTweens {
    struct T {
        std::shared_ptr<Image> img;
        float x0, y0, a0, x1, y1, a1;
        double t, d;
        int seed;
    };
    std::vector<T> all;
    explicit PlainTweens(int n) {
        auto tex = Texture::sub(Bitmap::create(64, 64, 0xffffffff)->toTexture(), {0, 0, 64, 64});
        for (int i = 0; i < n; ++i) {
            auto img = make<Image>(tex);
            // Only the image and the seed matter here; restart overwrites the other values at
            // once.
            all.push_back({img, 0, 0, 1, 0, 0, 1, 0, 1, i});
            restart(all.back());
        }
    }
    // Uses the same formulas as keepMoving, and advance adds the same 13 to the seed, so the floor
    // does the same work as the juggler. Change them together.
    static void restart(T& t) {
        t.x0 = t.img->x(), t.y0 = t.img->y(), t.a0 = t.img->alpha();
        t.x1 = float((t.seed * 97) % 1376), t.y1 = float((t.seed * 57) % 836);
        t.a1 = 0.5f + float(t.seed % 5) * 0.1f;
        t.t = 0;
        t.d = 0.5 + (t.seed % 7) * 0.1;
    }
    void advance(double dt) {
        for (T& t : all) {
            t.t += dt;
            // Capped at 1 so that the frame which passes the end eases to the end and not beyond
            // it. The duration is at least 0.5, so the division is always defined.
            double r = std::min(1.0, t.t / t.d);
            double k = ease(Easing::QuinticOut, r);
            t.img->setX(float(t.x0 + (t.x1 - t.x0) * k));
            t.img->setY(float(t.y0 + (t.y1 - t.y0) * k));
            t.img->setAlpha(float(t.a0 + (t.a1 - t.a0) * k));
            if (r >= 1) {
                t.seed += 13;
                restart(t);
            }
        }
    }
};

void figureTweens() {
    Scene scene(300, false);
    PlainTweens plain(300);
    std::vector<double> a, b;
    // One second untimed, in which many of the tweens end and restart, so that sampling does not
    // begin with all of them in step.
    for (int i = 0; i < 60; ++i) {
        Juggler::main().advanceTime(1.0 / 60.0);
        plain.advance(1.0 / 60.0);
    }
    for (int i = 0; i < 3000; ++i) {
        // Samples are kept here instead of using bench::paired, since the 99th percentile needs
        // them all. Times 1000 turns milliseconds into microseconds.
        a.push_back(bench::timeMs([] { Juggler::main().advanceTime(1.0 / 60.0); }) * 1000);
        b.push_back(bench::timeMs([&] { plain.advance(1.0 / 60.0); }) * 1000);
    }
    const double med = bench::median(a);
    bench::report("tween_update", "us", med, bench::median(b), 2.0, int(a.size()),
                  "300 tweening images, median frame; floor: a plain loop over arrays");
    // The median serves as the floor here. Of 3000 sorted samples the one at index 2969 is taken,
    // which leaves 30 above it.
    bench::report("tween_update_p99", "us", bench::percentile(a, 99), med, 3.0, int(a.size()),
                  "99th percentile frame beside the median");
}

void figureTweenAllocations() {
    auto app = bareApp();
    auto tex = Bitmap::create(8, 8, 0xffffffff)->toTexture();
    for (int i = 0; i < 300; ++i) {
        auto img = make<Image>(tex);
        app->stage().addChild(img);
        // At 1000 s each, none of these can end within the one second that is counted.
        Juggler::main().tween(img, 1000.0)->moveTo(float(i), float(i)).fadeTo(0.5f);
    }
    Juggler::main().advanceTime(1.0 / 60.0); // all started
    // Reset only after the first advance, so that what starting the tweens allocates stays out of
    // the count.
    gAllocs = 0;
    gCounting = true;
    for (int i = 0; i < 60; ++i)
        Juggler::main().advanceTime(1.0 / 60.0);
    gCounting = false;
    // A goal of 0 means none, so this line always reads met=yes; the value itself is what to
    // watch.
    bench::report("tween_allocs_per_frame", "allocs", double(gAllocs.load()) / 60.0, 0, 0, 60,
                  "300 running tweens, nothing starting or ending; floor: none");
    // These tweens have some 999 s left and sit in the juggler that the later benchmarks also
    // advance and measure.
    Juggler::main().purge();
}

// Starting a tween and killing its target's tweens among many other running tweens, against
// the same among a few: equal when neither scans the list.
void figureStartKill() {
    auto app = bareApp();
    auto tex = Bitmap::create(8, 8, 0xffffffff)->toTexture();
    // Holds the images for the whole figure, as they are on no stage.
    std::vector<std::shared_ptr<Image>> keep;
    auto populate = [&](Juggler& j, int n) {
        for (int i = 0; i < n; ++i) {
            auto img = make<Image>(tex);
            keep.push_back(img);
            j.tween(img, 1000.0)->moveTo(1, 1);
        }
        j.advanceTime(0.001);
    };
    Juggler many, few;
    populate(many, 3000);
    populate(few, 30);
    auto target = make<Image>(tex);
    // The returned closure refers to the juggler passed in and to `target`, both of which live
    // until the figure ends. Each start is followed by its kill, so no more than one tween of the
    // target is live at a time.
    auto ops = [&](Juggler& j) {
        return [&j, &target] {
            for (int i = 0; i < 100; ++i) {
                j.tween(target, 1.0)->moveTo(5, 5);
                j.killTweens(target.get());
            }
        };
    };
    std::vector<double> a, b;
    for (int i = 0; i < 41; ++i) {
        // One sample is 100 operations in milliseconds, so times 1000 and divided by 100: 0.05 ms
        // is 0.5 us per operation.
        a.push_back(bench::timeMs(ops(many)) * 10); // us per op
        many.advanceTime(0);                        // drops the killed ones, untimed
        b.push_back(bench::timeMs(ops(few)) * 10);
        few.advanceTime(0);
    }
    bench::report("tween_start_kill", "us", bench::median(a), bench::median(b), 1.5, int(a.size()),
                  "add + kill by target among 3000 running tweens; floor: among 30");
}

void figures() {
    std::printf("Figures beside their floors: medians of paired runs (figure, floor, figure, ...)\n");
    figureSolidQuad();
    figureTextured(false);
    figureTextured(true);
    figureCoveredFrame();
    figureTweens();
    figureTweenAllocations();
    figureStartKill();
    std::printf("\n");
}

} // namespace

BENCHMARK(BM_FrameUpdate)->Arg(300)->Unit(benchmark::kMicrosecond);
// The run with no images gives the cost of an empty frame, to set beside the two with 300.
BENCHMARK(BM_FrameRender)->Args({0, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhole)->Arg(300)->Unit(benchmark::kMicrosecond);

// --figures-only prints the figures and skips the Google Benchmark runs.
int main(int argc, char** argv) {
    bool only = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--figures-only") == 0) {
            only = true;
            // Removes the flag so that Google Benchmark does not reject it as unrecognized. The
            // count takes in the null after the last argument: with argc 3 and the flag at 1, two
            // pointers move, argv[2] and the null.
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * size_t(argc - i));
            --argc;
            break;
        }
    figures();
    if (only) return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
