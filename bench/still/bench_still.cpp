// CPU of a screen where nothing moves, in percent of one core (every thread of the process):
// a full-stage picture and a few lines of text, frames run as Application::run runs them
// (60 per second on the real clock), beside a bare SDL loop that polls events and sleeps at the
// same rate and draws nothing. The same screen with one small tween running shows what a
// frame that draws costs. Run in a window under a virtual X server or headless:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env SDL_VIDEODRIVER=x11 build/rel/bin/bench_still
//   SDL_VIDEODRIVER=offscreen build/rel/bin/bench_still [--seconds N]
#include "platform/anim/Juggler.h"
#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Texture.h"
#include "platform/text/Fonts.h"

#include "bench/common/Figures.h"

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

using C = std::chrono::steady_clock;

std::filesystem::path installTree() {
    const char* env = std::getenv("DRAVIK_INSTALL");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(DRAVIK_INSTALL_TREE);
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Percent of one core that `loop` takes while it runs for `seconds`.
double cpuPercent(const std::function<void(C::time_point)>& loop, double seconds) {
    const double cpu0 = cpuSeconds();
    const auto t0 = C::now();
    loop(t0 + std::chrono::microseconds(int64_t(seconds * 1e6)));
    const double wall = std::chrono::duration<double>(C::now() - t0).count();
    return 100.0 * (cpuSeconds() - cpu0) / wall;
}

// The frame loop of Application::run, until `end`.
void runFrames(Application& app, C::time_point end) {
    const double frame = 1.0 / app.fps();
    double last = app.clock().seconds();
    while (C::now() < end) {
        const double now = app.clock().seconds();
        const double dt = std::min(now - last, 0.5);
        last = now;
        app.step(dt);
        const double spent = app.clock().seconds() - now;
        if (spent < frame) SDL_Delay(Uint32((frame - spent) * 1000));
    }
}

// Polls events and sleeps a frame, as a loop with nothing to draw would.
void bareLoop(C::time_point end) {
    while (C::now() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Delay(16);
    }
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 2.0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(0.5, std::atof(argv[i + 1]));
    Trace::setEcho(false);
    Fonts::addFolder((installTree() / "fonts").string());
    Application app; // a window unless SDL_VIDEODRIVER=offscreen; a real clock
    if (!app.ok()) {
        std::fprintf(stderr, "bench_still: no window\n");
        return 1;
    }
    // The screen: the start picture over the stage and three lines of text.
    std::shared_ptr<Texture> picture;
    if (auto b = Bitmap::load((installTree() / "launcher/loading_bg_start.jpg").string()))
        picture = b->toTexture(true);
    if (!picture) picture = Bitmap::create(1440, 900, 0xff402030)->toTexture(true);
    auto bg = make<Image>(picture);
    bg->setWidth(1440);
    bg->setHeight(900);
    app.stage().addChild(bg);
    const char* lines[] = {"Teen Patti", "Tap to play", "Version 1.0.0"};
    std::vector<std::shared_ptr<TextField>> texts;
    for (int i = 0; i < 3; ++i) {
        auto t = make<TextField>(600, 60, lines[i], TextFormat("Verdana", i ? 28 : 44, 0xffffff));
        t->setPosition(420, 560 + 80 * float(i));
        app.stage().addChild(t);
        texts.push_back(t);
    }
    auto dot = make<Quad>(24, 24, 0xffd070);
    dot->setPosition(708, 820);
    app.stage().addChild(dot);
    app.step(0);

    std::printf("Figures beside their floors: medians of paired runs of %.1f s; %s path\n", seconds,
                app.headless() ? "headless" : "windowed");
    const int pairs = 3;
    std::vector<double> still, moving, bare, bare2;
    for (int i = 0; i < pairs; ++i) {
        still.push_back(cpuPercent([&](C::time_point end) { runFrames(app, end); }, seconds));
        bare.push_back(cpuPercent(bareLoop, seconds));
        // One small quad fading in and out: every frame draws.
        std::function<void(float)> pulse = [&](float to) {
            Juggler::main().tween(dot, 0.5)->fadeTo(to).onComplete(
                [&pulse, to] { pulse(to < 1 ? 1.0f : 0.2f); });
        };
        pulse(0.2f);
        moving.push_back(cpuPercent([&](C::time_point end) { runFrames(app, end); }, seconds));
        Juggler::main().killTweens(dot.get());
        dot->setAlpha(1);
        bare2.push_back(cpuPercent(bareLoop, seconds));
    }
    bench::report(
        "still_screen_cpu", "%", bench::median(still), bench::median(bare), 0, pairs,
        "a still screen (picture and texts) in the frame loop, percent of one core; floor: a bare SDL "
        "loop at 60 frames/s drawing nothing");
    bench::report("moving_screen_cpu", "%", bench::median(moving), bench::median(bare2), 0, pairs,
                  "the same screen with one small quad fading in and out (every frame draws)");
    return 0;
}
