// Frame cost of the table screen, headless on the software renderer, played by the scripted
// table controller: five seats mid-deal (the deal repeated), mid-PK and mid-collect. For each
// scenario: CPU time per frame of the update (both jugglers) and of the render, median and 99th
// percentile; draw calls and quads per frame beside the atlas pages and text fields in view; and
// the peak resident memory. One line per scenario, "key=value" fields.
//   SDL_VIDEODRIVER=offscreen build/rel/bin/bench_table [--frames N]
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

#include <algorithm>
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

} // namespace

int main(int argc, char** argv) {
    int frames = 1200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    platform::Trace::setEcho(false);
    platform::AppConfig cfg;
    cfg.headless = true;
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
    for (int i = 0; i < 2000 && !loaded; ++i)
        app.step(1.0 / 60);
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
