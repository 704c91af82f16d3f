// Atlas loading through AssetManager, headless: the real generated atlases of the install tree,
// in the groups the game loads together (core; login with the lobby; the table). Reports time
// per group, files, textures and bytes decoded, and first the peak resident memory of loading
// everything once into one manager.
//   SDL_VIDEODRIVER=offscreen build/rel/bin/bench_loading
// DRAVIK_INSTALL=DIR picks another install tree.
#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include "bench/common/Figures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

bool gVsync = false; // windowed frames measured with the wait for the display in them

struct Group {
    const char* name;
    std::vector<std::pair<const char*, const char*>> atlases; // folder, atlas
};

const std::vector<Group>& groups() {
    static const std::vector<Group> g = {
        {"core", {{"core", "core1"}}},
        {"login+hall",
         {{"login", "login"},
          {"hall", "hallScene1"},
          {"hall", "hallScene2"},
          {"hall", "hallScene3"},
          {"hall", "hallScene4"}}},
        {"desk", {{"teenpatti", "desk1"}, {"teenpatti", "desk2"}, {"teenpatti", "desk3"}}},
    };
    return g;
}

fs::path installTree() {
    const char* env = std::getenv("DRAVIK_INSTALL");
    return env && *env ? fs::path(env) : fs::path(DRAVIK_INSTALL_TREE);
}

fs::path atlasPath(const char* folder, const char* atlas, const char* ext) {
    return installTree() / "assets/Dravik_main/assets/textures" / folder / (std::string(atlas) + ext);
}

// A manual clock loads as tests do (every frame finishes a file, however long it takes); the
// real clock as the game does.
std::unique_ptr<Application> makeApp(bool manualClock = true) {
    Trace::setEcho(false);
    AppConfig cfg;
    // Headless under SDL_VIDEODRIVER=offscreen (Application decides); a window otherwise.
    if (manualClock) cfg.clock = std::make_shared<ManualClock>();
    return std::make_unique<Application>(cfg);
}

struct Loaded {
    int frames = 0;
    bool done = false;
};

// Queues the groups' files, starts one batch and runs the Assets phase until it reports 1.
Loaded load(AssetManager& assets, const std::vector<const Group*>& which) {
    for (const Group* g : which)
        for (const auto& [folder, atlas] : g->atlases) {
            assets.enqueue(atlasPath(folder, atlas, ".png").string());
            assets.enqueue(atlasPath(folder, atlas, ".xml").string());
        }
    Loaded result;
    assets.loadQueue([&result](double ratio) {
        if (ratio == 1) result.done = true;
    });
    // A manual clock in a window does not wait for decodes: frames spin until they are done.
    const auto t0 = std::chrono::steady_clock::now();
    while (!result.done && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60)) {
        FrameHooks::run(FramePhase::Assets);
        ++result.frames;
    }
    return result;
}

struct Decoded {
    size_t pages = 0, textures = 0;
    double bytes = 0; // ARGB pixels of every page
};

Decoded decodedSize(const AssetManager& assets) {
    Decoded d;
    std::set<const Texture*> pages;
    for (const auto& name : assets.textureNames()) {
        auto t = assets.texture(name);
        if (!t) continue;
        ++d.textures;
        if (pages.insert(t->root()).second) d.bytes += 4.0 * t->pageWidth() * t->pageHeight();
    }
    d.pages = pages.size();
    return d;
}

double fileBytes(const Group& g) {
    double n = 0;
    std::error_code ec;
    for (const auto& [folder, atlas] : g.atlases)
        for (const char* ext : {".png", ".xml"}) {
            auto size = fs::file_size(atlasPath(folder, atlas, ext), ec);
            if (!ec) n += double(size);
        }
    return n;
}

bool treeComplete() {
    bool ok = true;
    for (const auto& g : groups())
        for (const auto& [folder, atlas] : g.atlases)
            for (const char* ext : {".png", ".xml"})
                if (!fs::is_regular_file(atlasPath(folder, atlas, ext))) {
                    std::fprintf(stderr, "bench_loading: missing %s\n",
                                 atlasPath(folder, atlas, ext).c_str());
                    ok = false;
                }
    return ok;
}

void BM_LoadGroup(benchmark::State& state) {
    const Group& g = groups()[size_t(state.range(0))];
    auto app = makeApp();
    Loaded last;
    Decoded size;
    for (auto _ : state) {
        auto assets = std::make_unique<AssetManager>();
        last = load(*assets, {&g});
        state.PauseTiming();
        if (!last.done) state.SkipWithError("the batch never reported 1");
        size = decodedSize(*assets);
        assets.reset();
        state.ResumeTiming();
    }
    state.SetLabel(g.name);
    state.SetBytesProcessed(int64_t(size.bytes) * state.iterations());
    state.counters["pages"] = double(size.pages);
    state.counters["textures"] = double(size.textures);
    state.counters["decodedMiB"] = size.bytes / (1024.0 * 1024.0);
    state.counters["fileMiB"] = fileBytes(g) / (1024.0 * 1024.0);
    state.counters["frames"] = last.frames;
}

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

long maxRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss; // KiB on Linux
}

// Everything once into one manager, as a whole run ends up holding it.
void reportPeakMemory() {
    auto app = makeApp();
    const long before = statusKiB("VmHWM");
    std::vector<const Group*> all;
    for (const auto& g : groups())
        all.push_back(&g);
    AssetManager assets;
    const auto t0 = std::chrono::steady_clock::now();
    auto loaded = load(assets, all);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const Decoded size = decodedSize(assets);
    std::printf(
        "Everything at once: %s in %.1f ms over %d frames; %zu pages, %zu textures, %.1f MiB decoded\n",
        loaded.done ? "loaded" : "NOT loaded", ms, loaded.frames, size.pages, size.textures,
        size.bytes / (1024.0 * 1024.0));
    std::printf("Peak resident memory: %.1f MiB before loading, %.1f MiB after (VmHWM; ru_maxrss %.1f MiB); "
                "resident now %.1f MiB\n\n",
                before / 1024.0, statusKiB("VmHWM") / 1024.0, maxRssKiB() / 1024.0,
                statusKiB("VmRSS") / 1024.0);
    // The floor holds what was resident before and the decoded pages, nothing else.
    const double floorMiB = before / 1024.0 + size.bytes / (1024.0 * 1024.0);
    bench::report("load_peak_rss", "MiB", statusKiB("VmHWM") / 1024.0, floorMiB, 1.3, 1,
                  "peak resident memory of loading everything; floor: resident before + the decoded pages");
    bench::report("load_rss_after", "MiB", statusKiB("VmRSS") / 1024.0, floorMiB, 1.3, 1,
                  "resident memory once everything is loaded");
    std::fflush(stdout);
}

// ---- Figures beside their floors

std::vector<fs::path> allPictures() {
    std::vector<fs::path> out;
    for (const auto& g : groups())
        for (const auto& [folder, atlas] : g.atlases)
            out.push_back(atlasPath(folder, atlas, ".png"));
    return out;
}

// The floor of loading: every page decoded by four threads taking files off one list, and made a
// texture on the renderer's thread as each is decoded (what a loaded page is). The textures are
// freed after the clock stops.
double bareLoadMs(SDL_Renderer* sdl, const std::vector<fs::path>& files, int threads) {
    std::atomic<size_t> next{0};
    std::mutex m;
    std::condition_variable cv;
    std::vector<SDL_Surface*> decoded;
    size_t made = 0;
    std::vector<SDL_Texture*> textures;
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&] {
            for (size_t k; (k = next++) < files.size();) {
                SDL_Surface* s = IMG_Load(files[k].c_str());
                std::lock_guard<std::mutex> lock(m);
                decoded.push_back(s);
                cv.notify_one();
            }
        });
    while (made < files.size()) {
        SDL_Surface* s = nullptr;
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return !decoded.empty(); });
            s = decoded.back();
            decoded.pop_back();
        }
        ++made;
        if (!s) continue;
        textures.push_back(SDL_CreateTextureFromSurface(sdl, s));
        SDL_FreeSurface(s);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto& t : pool)
        t.join();
    for (SDL_Texture* t : textures)
        if (t) SDL_DestroyTexture(t);
    return ms;
}

struct Paced {
    double wallMs = 0, longestMs = 0;
    int over = 0, frames = 0;
};

// Loads `which` in one batch while frames run at 60 per second in real time, each frame the
// Assets phase and a render of an empty screen; reports the wall time and the longest frame.
Paced pacedLoad(Application& app, const std::vector<const Group*>& which) {
    // One frame first, untimed: the renderer frees the textures of the run before in it.
    app.render(true);
    AssetManager assets;
    for (const Group* g : which)
        for (const auto& [folder, atlas] : g->atlases) {
            assets.enqueue(atlasPath(folder, atlas, ".png").string());
            assets.enqueue(atlasPath(folder, atlas, ".xml").string());
        }
    bool done = false;
    assets.loadQueue([&done](double ratio) {
        if (ratio == 1) done = true;
    });
    using C = std::chrono::steady_clock;
    Paced p;
    const auto t0 = C::now();
    const auto frame = std::chrono::microseconds(16667);
    while (!done && p.frames < 100000) {
        const auto f0 = C::now();
        FrameHooks::run(FramePhase::Assets);
        app.render(true);
        const double ms = std::chrono::duration<double, std::milli>(C::now() - f0).count();
        p.longestMs = std::max(p.longestMs, ms);
        p.over += ms > 16.7;
        ++p.frames;
        std::this_thread::sleep_until(f0 + frame);
    }
    p.wallMs = std::chrono::duration<double, std::milli>(C::now() - t0).count();
    return p;
}

void figures() {
    std::printf("Figures beside their floors: medians of paired runs (figure, floor, figure, ...); %s path\n",
                std::getenv("SDL_VIDEODRIVER") && std::string(std::getenv("SDL_VIDEODRIVER")) == "offscreen"
                    ? "headless"
                    : "windowed");
    auto app = makeApp(false);
    // A frame's own work, not its wait for the display: with vsync, present blocks until the
    // next refresh, and a frame that starts late in a refresh period looks long however little
    // it does (the game's loop starts each frame right after the refresh instead).
    // --vsync keeps it, as earlier figures were taken.
    if (!app->headless() && app->ok() && !gVsync) SDL_RenderSetVSync(app->renderer().sdl(), 0);
    static const bool imageInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)imageInit;
    const auto files = allPictures();
    std::vector<const Group*> all;
    for (const auto& g : groups())
        all.push_back(&g);
    std::vector<double> wall, floor4, longest;
    int over = 0;
    const int pairs = 5;
    for (int i = 0; i < pairs; ++i) {
        Paced p = pacedLoad(*app, all);
        wall.push_back(p.wallMs);
        longest.push_back(p.longestMs);
        over = std::max(over, p.over);
        floor4.push_back(bareLoadMs(app->renderer().sdl(), files, 4));
    }
    bench::report("load_all_pages", "ms", bench::median(wall), bench::median(floor4), 1.5, pairs,
                  "all nine pages in one batch at 60 frames/s; floor: a bare loader (four decoding threads, "
                  "each page made a texture as it comes)");
    char note[160];
    std::snprintf(note, sizeof note,
                  "longest frame while everything loads; floor: the frame budget (worst run: %d frames over)",
                  over);
    bench::report("load_longest_frame", "ms", bench::median(longest), 16.7, 1.0, pairs, note);
    for (const auto& g : groups()) {
        std::vector<double> l;
        for (int i = 0; i < 3; ++i)
            l.push_back(pacedLoad(*app, {&g}).longestMs);
        bench::report(std::string("load_longest_frame_") + g.name, "ms", bench::median(l), 16.7, 1.0, 3,
                      "longest frame while this group loads");
    }
    std::printf("\n");
}

} // namespace

// Wall time (decoding runs on a worker); "CPU" is the frame thread alone.
BENCHMARK(BM_LoadGroup)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    if (!treeComplete()) {
        std::fprintf(
            stderr,
            "bench_loading: build the install tree first (target dravik_assets) or set DRAVIK_INSTALL\n");
        return 1;
    }
    // First, so that the peak belongs to one full load and not to the repeated ones below.
    reportPeakMemory();
    bool only = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--figures-only") only = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--vsync") { // ours: not for Google Benchmark
            gVsync = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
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
