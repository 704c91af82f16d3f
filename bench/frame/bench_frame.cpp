// Frame cost of a busy screen: a few hundred images from two atlases, all tweening.
// Reports update (tweens, clips) and render separately, with draw calls and quads per
// frame. Run headless:  SDL_VIDEODRIVER=offscreen build/release/bin/bench_frame
#include "platform/anim/Juggler.h"
#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

// A 512x512 page cut into 64 regions of 64x64, each a different shade.
std::vector<std::shared_ptr<Texture>> makeAtlas(uint32_t base) {
    auto page = Bitmap::create(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            int cell = (y / 64) * 8 + x / 64;
            bool border = x % 64 < 2 || y % 64 < 2;
            page->setPixel(x, y, border ? 0xff000000 : (0xff000000 | base | uint32_t(cell * 3)));
        }
    auto tex = page->toTexture();
    std::vector<std::shared_ptr<Texture>> out;
    for (int i = 0; i < 64; ++i)
        out.push_back(Texture::sub(tex, {float(i % 8) * 64, float(i / 8) * 64, 64, 64}));
    return out;
}

void keepMoving(const std::shared_ptr<Image>& img, int seed) {
    float tx = float((seed * 97) % 1376), ty = float((seed * 57) % 836);
    std::weak_ptr<Image> w = img;
    Juggler::main()
        .tween(img, 0.5 + (seed % 7) * 0.1, Easing::QuinticOut)
        ->moveTo(tx, ty)
        .to(TweenProperty::Alpha, 0.5f + float(seed % 5) * 0.1f)
        .onComplete([w, seed] {
            if (auto i = w.lock()) keepMoving(i, seed + 13);
        });
}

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
            bool fromA = interleaved ? (i % 2 == 0) : (i < count / 2);
            auto img = std::make_shared<Image>((fromA ? a : b)[size_t(i) % 64]);
            img->setPosition(float((i * 37) % 1376), float((i * 23) % 836));
            app->stage().addChild(img);
            images.push_back(img);
            keepMoving(img, i);
        }
    }
};

void BM_FrameUpdate(benchmark::State& state) {
    Scene scene(int(state.range(0)), false);
    for (auto _ : state)
        Juggler::main().advanceTime(1.0 / 60.0);
    state.counters["images"] = double(state.range(0));
    state.counters["tweens"] = double(Juggler::main().size());
}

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

} // namespace

BENCHMARK(BM_FrameUpdate)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRender)->Args({0, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhole)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
