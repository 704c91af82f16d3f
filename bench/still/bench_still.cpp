// CPU of a screen where nothing moves, in percent of one core (every thread of the process):
// a full-stage picture and a few lines of text, frames run as Application::run runs them
// (60 per second on the real clock), beside a bare SDL loop that polls events and sleeps at the
// same rate and draws nothing. The same screen with one small quad fading in and out shows what
// a screen with a little moving costs, beside a bare loop drawing the same frames where they
// change (bench/common/Replay.h). Run in a window under a virtual X server or headless:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env SDL_VIDEODRIVER=x11 build/rel/bin/bench_still
//   SDL_VIDEODRIVER=offscreen build/rel/bin/bench_still [--seconds N] [--whole]
// --whole draws every changed frame whole (partial redraw off), as screens drew before it.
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
#include "bench/common/Replay.h"

#include <SDL.h>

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

std::filesystem::path installTree() {
    const char* env = std::getenv("DRAVIK_INSTALL");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(DRAVIK_INSTALL_TREE);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 2.0;
    bool whole = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--whole") == 0) whole = true;
        if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(0.5, std::atof(argv[i + 1]));
    }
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
    app.renderer().setPartialRedraw(!whole);
    app.step(0);

    std::printf("Figures beside their floors: medians of paired runs of %.1f s; %s path%s\n", seconds,
                app.headless() ? "headless" : "windowed", whole ? ", changed frames drawn whole" : "");
    const int pairs = 3, frames = int(seconds * 60);
    auto step = [&](int, double dt) { app.step(dt); };
    auto poll = [](int, double) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    };
    std::vector<double> still, moving, bare, replay;
    for (int i = 0; i < pairs; ++i) {
        still.push_back(bench::pacedCpu(frames, step));
        bare.push_back(bench::pacedCpu(frames, poll));
        // One small quad fading in and out: the frames change, in one small square.
        std::function<void(float)> pulse = [&](float to) {
            Juggler::main().tween(dot, 0.5)->fadeTo(to).onComplete(
                [&pulse, to] { pulse(to < 1 ? 1.0f : 0.2f); });
        };
        pulse(0.2f);
        bench::FrameRecorder rec(app.renderer(), bench::atlasPages());
        moving.push_back(bench::pacedCpu(frames, step, [&](int f) { rec.afterFrame(f); }));
        Juggler::main().killTweens(dot.get());
        dot->setAlpha(1);
        replay.push_back(bench::replayCpu(app, rec, frames, bench::Redraw::Changed));
        app.step(0);
    }
    auto spread = [](const std::vector<double>& v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.3g-%.3g", *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(b);
    };
    bench::report("still_screen_cpu", "%", bench::median(still), bench::median(bare), 0, pairs,
                  ("a still screen (picture and texts) in the frame loop, percent of one core (" +
                   spread(still) + "); floor: a bare SDL loop at 60 frames/s drawing nothing (" +
                   spread(bare) + ")")
                      .c_str());
    bench::report("moving_screen_cpu", "%", bench::median(moving), bench::median(replay), 0, pairs,
                  ("the same screen with one small quad fading in and out (" + spread(moving) +
                   "); floor: a bare loop drawing the same frames, only where they change (" +
                   spread(replay) + ")")
                      .c_str());
    return 0;
}
