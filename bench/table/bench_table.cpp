// Frame cost of the table screen on the software renderer, played by the scripted table
// controller: five seats mid-deal (the deal repeated), mid-PK and mid-collect, every frame drawn
// whole. For each scenario: CPU time per frame of the update (both jugglers) and of the render,
// median and 99th percentile; draw calls and quads per frame beside the atlas pages and text
// fields in view; and the peak resident memory. One line per scenario, "key=value" fields.
// Then the real path: frames as Application::run makes them (a frame the window already shows
// is skipped, one that changed in places redraws those), at a table with bots playing (turns
// going round, bets flying) and at one waiting on the player's own turn (the ring running): the
// process's CPU per second beside a bare loop drawing the same frames (bench/common/Replay.h),
// as the table drew them and only where they changed. Headless, or windowed under a virtual X
// server:
//   SDL_VIDEODRIVER=offscreen build/rel/bin/bench_table [--frames N] [--pairs N] [--seconds S] [--whole]
//   xvfb-run -a -s "-screen 0 1920x1080x24" env SDL_VIDEODRIVER=x11 build/rel/bin/bench_table --real-only
// --whole draws every changed frame whole (partial redraw off), as the table drew before it.
// DRAVIK_INSTALL=DIR picks another install tree.
#include "ScriptedController.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/util/SharedAssets.h"
#include "com/teenpatti/view/Desk.h"
#include "com/teenpatti/view/GameScene.h"
#include "com/teenpatti/view/Player.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/media/Sound.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/text/Fonts.h"

#include "bench/common/Figures.h"
#include "bench/common/Replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::Juggler;

namespace {

fs::path installTree() {
    const char* env = std::getenv("DRAVIK_INSTALL");
    return env && *env ? fs::path(env) : fs::path(DRAVIK_INSTALL_TREE);
}

double cpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

long vmHwmKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// What is in view: visible objects under the stage, their atlas pages and text fields.
void inView(const platform::DisplayObject& o, std::set<const platform::Texture*>& pages, int& texts) {
    if (!o.visible() || o.alpha() <= 0) return;
    if (auto* img = dynamic_cast<const platform::Image*>(&o); img && img->texture())
        pages.insert(img->texture()->root());
    if (dynamic_cast<const platform::TextField*>(&o)) ++texts;
    if (auto* s = dynamic_cast<const platform::Sprite*>(&o))
        for (const auto& c : s->children())
            inView(*c, pages, texts);
}

struct Result {
    std::vector<double> update, render;
    double drawCalls = 0, quads = 0, pages = 0, texts = 0;
};

// Runs `frames` frames, calling `script(frame)` before each; one frame is 1/60 s.
Result run(platform::Application& app, int frames, const std::function<void(int)>& script) {
    Result r;
    for (int f = 0; f < frames; ++f) {
        script(f);
        double t0 = cpuMicros();
        Juggler::main().advanceTime(1.0 / 60);
        Juggler::clips().advanceTime(1.0 / 60);
        double t1 = cpuMicros();
        app.render(true);
        double t2 = cpuMicros();
        r.update.push_back(t1 - t0);
        r.render.push_back(t2 - t1);
        const auto& stats = app.renderer().lastFrame();
        std::set<const platform::Texture*> pages;
        int texts = 0;
        inView(app.stage(), pages, texts);
        r.drawCalls += stats.drawCalls;
        r.quads += stats.quads;
        r.pages += double(pages.size());
        r.texts += texts;
    }
    return r;
}

void report(const char* scenario, const Result& r) {
    const double n = double(std::max<std::size_t>(1, r.update.size()));
    std::printf("bench_table scenario=%s frames=%zu update_median_us=%.1f update_p99_us=%.1f "
                "render_median_us=%.1f render_p99_us=%.1f draw_calls=%.1f quads=%.1f pages_in_view=%.1f "
                "text_fields_in_view=%.1f vmhwm_kb=%ld\n",
                scenario, r.update.size(), percentile(r.update, 0.5), percentile(r.update, 0.99),
                percentile(r.render, 0.5), percentile(r.render, 0.99), r.drawCalls / n, r.quads / n,
                r.pages / n, r.texts / n, vmHwmKb());
    std::fflush(stdout);
}

// ---- The real path

struct Scenario {
    const char* name;
    const char* what;
    std::function<void()> start;          // untimed
    std::function<void(double t)> script; // each frame, `t` seconds in
};

struct Spread {
    std::vector<double> v;
    double median() const { return bench::median(v); }
    double min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

// Each pair: the table for `seconds`, recorded, then the bare loop drawing its frames as drawn and
// only where they changed.
void realPath(platform::Application& app, const Scenario& sc, const std::set<uint64_t>& pages, int pairs,
              double seconds) {
    const int frames = int(seconds * 60);
    const long long window = (long long)app.windowWidth() * app.windowHeight();
    Spread figure, asDrawn, changed;
    int drawn = 0, inPart = 0;
    double pixels = 0;
    for (int p = 0; p < pairs; ++p) {
        sc.start();
        bench::FrameRecorder rec(app.renderer(), pages);
        double t = 0;
        figure.v.push_back(bench::pacedCpu(
            frames,
            [&](int, double dt) {
                t += dt;
                sc.script(t);
                app.step(dt);
            },
            [&](int i) { rec.afterFrame(i); }));
        asDrawn.v.push_back(bench::replayCpu(app, rec, frames, bench::Redraw::AsDrawn));
        changed.v.push_back(bench::replayCpu(app, rec, frames, bench::Redraw::Changed));
        drawn = int(rec.frames().size());
        inPart = 0;
        pixels = 0;
        for (const auto& r : rec.frames()) {
            inPart += !r.f.redrawn.empty();
            for (const auto& rect : r.f.redrawn)
                pixels += double(rect.w) * rect.h;
            if (r.f.redrawn.empty()) pixels += double(window);
        }
    }
    char note[400];
    std::snprintf(
        note, sizeof note,
        "%s, %s, %.0f s; figure %.3g-%.3g, floor %.3g-%.3g over %d pairs; of %d frames %d drawn, %d "
        "of them in part, %.1f%% of the window each on average; floor: a bare loop drawing the "
        "same frames as drawn",
        sc.what, app.headless() ? "headless" : "windowed", seconds, figure.min(), figure.max(), asDrawn.min(),
        asDrawn.max(), pairs, frames, drawn, inPart,
        drawn ? 100.0 * pixels / double(drawn) / double(window) : 0.0);
    bench::report(std::string("scripted_") + sc.name + "_cpu", "%", figure.median(), asDrawn.median(), 0,
                  pairs, note);
    std::snprintf(note, sizeof note,
                  "the same runs; floor: the bare loop drawing only where each frame changed (%.3g-%.3g)",
                  changed.min(), changed.max());
    bench::report(std::string("scripted_") + sc.name + "_changed_cpu", "%", figure.median(), changed.median(),
                  0, pairs, note);
}

} // namespace

int main(int argc, char** argv) {
    int frames = 1200, pairs = 3;
    double seconds = 8;
    bool realOnly = false, whole = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--real-only") == 0) realOnly = true;
        if (std::strcmp(argv[i], "--whole") == 0) whole = true;
        if (i + 1 >= argc) continue;
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 14.0);
    }
    platform::Trace::setEcho(false);
    platform::AppConfig cfg;
    cfg.width = 1440;
    cfg.height = 900;
    cfg.clock = std::make_shared<platform::ManualClock>();
    platform::Application app(cfg);
    app.setRenderEachFrame(false);
    platform::SoundMixer::forceSilent(true);
    platform::Fonts::addFolder((installTree() / "fonts").string());

    auto assets = std::make_shared<platform::AssetManager>();
    com::core::util::SharedAssets::set(assets);
    for (const char* atlas : {"desk1", "desk2", "desk3"})
        for (const char* ext : {".png", ".xml"})
            assets->enqueue(
                (installTree() / "assets/Dravik_main/assets/textures/teenpatti" / (std::string(atlas) + ext))
                    .string());
    bool loaded = false;
    assets->loadQueue([&loaded](double r) { loaded = loaded || r == 1; });
    // Headless the manual clock waits for decodes; in a window frames go on meanwhile.
    for (const auto t0 = std::chrono::steady_clock::now();
         !loaded && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60);) {
        app.step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!assets->hasTexture("game_bg")) {
        std::fprintf(stderr, "bench_table: the table atlases are not in %s\n", installTree().c_str());
        return 1;
    }

    com::core::PlayerDataBase::instance().playerRoomId = "12";
    std::weak_ptr<ScriptedController> latest;
    ScriptedController::registerFactory(&latest);
    auto scene = com::teenpatti::view::GameScene::create();
    app.stage().addChild(scene);
    auto table = latest.lock();
    auto desk = scene->desk;
    table->seatFive(0);

    if (!realOnly) {
        // Mid-deal: a new hand every 1.2 s, so every frame has cards in flight.
        report("deal", run(app, frames, [&](int f) {
                   if (f % 72 == 0) table->beginHand(f / 72 % 5);
               }));

        // Mid-PK: a duel restarted every 2 s, the overlay up, on a table with cards and chips.
        table->beginHand(0);
        for (int s = 0; s < 5; ++s)
            table->bet(s, 200 + 100 * s);
        app.step(1.5);
        report("pk", run(app, frames, [&](int f) {
                   if (f % 120 == 0) desk->pkShow(f / 120 % 5, (f / 120 + 2) % 5);
               }));
        desk->pkHide();

        // Mid-collect: 60 chips on the table fly to the winner, again as soon as they have landed.
        std::vector<double> amounts;
        for (int i = 0; i < 60; ++i)
            amounts.push_back(100.0 * (1 + i % 40));
        bool collecting = false;
        report("collect", run(app, frames, [&](int f) {
                   if (collecting) return;
                   desk->snapshotChips(amounts);
                   collecting = true;
                   desk->collectChips(
                       f % 5, [](double) {}, [&collecting] { collecting = false; });
               }));
    }

    // The real path, on the game's clock fed with real time as Application::run feeds it.
    app.setRenderEachFrame(true);
    app.renderer().setPartialRedraw(!whole);
    const auto pages = bench::atlasPages();
    auto settle = [&](double s) {
        for (int i = 0; i < int(s * 60); ++i)
            app.step(1.0 / 60);
    };
    int bot = 0;
    double nextTurn = 0;
    const Scenario bots{"bots", "bots playing: a turn every 1.6 s round the four bots, each ending in a bet",
                        [&] {
                            table->beginHand(1);
                            settle(2.0);
                            bot = 0;
                            nextTurn = 0;
                        },
                        [&](double t) {
                            if (t < nextTurn) return;
                            if (bot > 0) table->bet(bot, 200);
                            bot = bot % 4 + 1;
                            table->turn(bot);
                            nextTurn += 1.6;
                        }};
    const Scenario wait{"wait", "waiting on the player's own turn: the ring running, nothing else",
                        [&] {
                            table->beginHand(1);
                            settle(2.0);
                            table->turn(0);
                            settle(0.5); // the actions brought up
                        },
                        [](double) {}};
    for (const Scenario* sc : {&bots, &wait})
        realPath(app, *sc, pages, pairs, seconds);

    table.reset();
    desk.reset();
    scene->removeFromParent();
    scene->dispose();
    scene.reset();
    Juggler::main().purge();
    Juggler::clips().purge();
    com::core::util::SharedAssets::set(nullptr);
    assets->dispose();
    return 0;
}
