// From the guest login's tap to the lobby's first full frame, as a player meets it: the launcher
// and the main module in one process on the real clock, frames paced at 60 per second, against
// a devserver in the parent process on ephemeral loopback ports, a fresh storage folder each run.
// Each run is a child process of its own (a new player, a new device, cold module state):
//   login    "view built: Dravik_login"   the login scene is drawn (the lobby's atlases come
//                                         with the login's, so they are loaded by then)
//   quiet    30 frames in a row within 16.7 ms, and guestB reached by a touch at its centre
//   tap      a mouse press and release at guestB's centre, handled by the next frame's events
//   lobby    "view built: Dravik_hall"     that frame draws the lobby: the stretch ends with it
//   opening  the next seconds, while the lobby opens what a new player meets (the sign-in popup,
//            the new-player guide and its atlases, the music)
// For each stretch: the wall time, the longest frame, the frames over 16.7 and 33 ms, and where
// the longest one spent its time (by frame phase). The floor of the wall time is the loopback
// time of the requests the lobby waited for (their replies came before its view was built),
// replayed by a blocking libcurl client right after each run. One warm-up run first (disk
// caches), not counted.
//   build/rel/bin/bench_lobby [--runs N] [--opening SECONDS] [--windowed]
//                             [--session [--still SECONDS] [--table SECONDS] [--whole]]
// --windowed keeps SDL_VIDEODRIVER (run it under xvfb-run with SDL_VIDEODRIVER=x11) and turns
// vsync off, so that a frame measures its own work and not the wait for the display.
// --session goes on as a new player does: the guide walked to its end, the day's claim, the
// lobby standing still (6 s), then the basic table of a devserver with four bots (seed 7):
// waiting on the player's turn (8 s) and, the player having packed, the bots playing on (8 s).
// Each beside its floor: the CPU of a bare loop drawing the same frames (bench/common/Replay.h),
// and the resident memory of a bare process holding the pages in view (bench_bare_start
// --pages). --whole draws every changed frame whole (partial redraw off), as before it.
// DRAVIK_INSTALL=DIR picks another install tree.
#include "LaunchOptions.h"
#include "LauncherRun.h"
#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/media/Sound.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include "bench/common/Figures.h"
#include "bench/common/Replay.h"
#include "bench/common/World.h"

#include <SDL.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// This is one sixtieth of a second rounded up to whole microseconds. It paces frame starts, while
// kBudgetMs (16.667 ms) judges a frame's own work, since Frame::end is taken before the pacing
// sleep.
constexpr auto kPeriod = std::chrono::microseconds(16667);
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kStutterMs = 33.0;
// Game::traced looks for these texts inside the trace lines, so they must match what is traced. If
// either text changes, runUntil runs to its limit and the child reports failure.
constexpr const char* kLoginBuilt = "view built: Dravik_login";
constexpr const char* kLobbyBuilt = "view built: Dravik_hall";
// The child starts its line of figures with this, runOnce recognises the line by it, and
// parseFigures cuts it off by its length.
constexpr const char* kRunPrefix = "lobby-run ";

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// On Linux the steady clock is the system-wide monotonic clock, so the tap_ns and lobby_ns printed
// from this can be set against times taken in another process on the same machine.
long long monoNs(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The kernel gives these fields in kB, as in "VmRSS:  262144 kB". strtod skips the blanks and
// stops at the unit, and the division makes that 256 MiB. The colon in the key keeps a longer
// field name from matching. A field that is not found gives 0.
double statusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
    return 0;
}

// ---- The child: one run of the game

// Where a frame's time went: the frame's start, then when each phase's hooks began (ours run
// first in each phase), then its end. Before Input: the SDL events (the tap); Network: replies
// and what they start (a scene switch and its build); Clock to Timers: timers and tweens;
// Assets: loads and their callbacks; Render: the draw and the present.
constexpr std::array<const char*, 7> kSpans = {"events",      "input",  "network", "timers+tweens",
                                               "timer hooks", "assets", "render"};
// Frame::spans() writes one entry past the last phase, at index kPhases, so kSpans needs exactly
// one name more than there are phases. A new phase needs a new name at the right place there.
constexpr size_t kPhases = size_t(platform::FramePhase::Count);

// The trace range is half open and indexes Game's lines: traceFrom is the first line of the frame,
// traceTo is one past its last.
struct Frame {
    Clock::time_point start, end;
    std::array<Clock::time_point, kPhases> phase{};
    size_t traceFrom = 0, traceTo = 0;
    double ms() const { return msBetween(start, end); }
    // Each span runs from the previous mark to the next, and the last one to the frame's end, so
    // together they add up to ms(). With marks at 1, 1, 4, 5, 5 and 6 ms and an end at 14, the
    // spans are 1, 0, 3, 1, 0, 1 and 8.
    std::array<double, kSpans.size()> spans() const {
        std::array<double, kSpans.size()> s{};
        Clock::time_point prev = start;
        for (size_t i = 0; i < kPhases; ++i) {
            s[i] = msBetween(prev, phase[i]);
            prev = phase[i];
        }
        s[kPhases] = msBetween(prev, end);
        return s;
    }
};

// Steps the application one paced frame at a time and keeps each trace line with its time. The
// sink and the hooks hold a pointer to this object, so it must stay where it was built for as long
// as they are registered.
class Game {
public:
    explicit Game(platform::Application& app) : app_(app) {
        // Both vectors grow under one lock, so index i in lines_ and in times_ is the same trace
        // line. lineTime() relies on that.
        sink_ = platform::Trace::addSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
            times_.push_back(Clock::now());
        });
        // Each hook only stamps the clock into the frame being stepped. Outside frame() current_
        // is null and the hook does nothing.
        for (size_t i = 0; i < kPhases; ++i)
            hooks_[i] = platform::FrameHookHandle(platform::FramePhase(i), [this, i] {
                if (current_) current_->phase[i] = Clock::now();
            });
        last_ = Clock::now();
    }
    // The sink writes to lines_ and times_, so it has to be removed before these members are
    // destroyed. The destructor's body runs ahead of that.
    ~Game() { platform::Trace::removeSink(sink_); }

    // One paced frame, as Application::run makes them.
    Frame frame() {
        Frame f;
        f.start = Clock::now();
        f.traceFrom = lineCount();
        // The step is measured from start to start, so it includes the pacing sleep. It is capped
        // at half a second: after a 2 s stall the application is told 0.5.
        const double dt = std::min(std::chrono::duration<double>(f.start - last_).count(), 0.5);
        last_ = f.start;
        // This gives each phase a defined time before the step, so a phase whose hook does not
        // fire holds the frame's start and not the clock's epoch.
        f.phase.fill(f.start);
        // The hooks reach the local frame through this pointer. It is cleared right after the
        // step, before the frame is returned and its address goes stale.
        current_ = &f;
        app_.step(dt);
        current_ = nullptr;
        f.end = Clock::now();
        f.traceTo = lineCount();
        // The wake-up time is counted from the frame's start: a frame that took 10 ms sleeps about
        // 6.7, and one that took 40 ms does not sleep, so the next starts at once. The sleep comes
        // after f.end and so never counts as the frame's work.
        std::this_thread::sleep_until(f.start + kPeriod);
        return f;
    }

    // Frames until `done` holds after one of them (or the limit passes); every frame goes to `out`.
    bool runUntil(const std::function<bool(const Frame&)>& done, double seconds, std::vector<Frame>* out) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        // The limit is looked at between frames only, so a frame that has begun is finished and
        // recorded even if it passes the limit. With 0 seconds no frame is made.
        while (Clock::now() < until) {
            Frame f = frame();
            // The frame is stored before it is tested, so the one that satisfies the condition is
            // the last in the list. childMain takes toLobby.back() as the lobby's first frame
            // because of this.
            if (out) out->push_back(f);
            if (done(f)) return true;
        }
        return false;
    }

    // The first line holding `text` among those the frame traced.
    bool traced(const Frame& f, const char* text) const {
        std::lock_guard lock(mutex_);
        for (size_t i = f.traceFrom; i < f.traceTo && i < lines_.size(); ++i)
            if (lines_[i].find(text) != std::string::npos) return true;
        return false;
    }
    // Returns copies made under the lock, so the caller can print them while more lines arrive.
    // The end is clamped to what exists, and an empty or reversed range gives an empty list.
    std::vector<std::string> lines(size_t from, size_t to) const {
        std::lock_guard lock(mutex_);
        to = std::min(to, lines_.size());
        return from < to ? std::vector<std::string>(lines_.begin() + long(from), lines_.begin() + long(to))
                         : std::vector<std::string>{};
    }
    Clock::time_point lineTime(size_t i) const {
        std::lock_guard lock(mutex_);
        return i < times_.size() ? times_[i] : Clock::time_point{};
    }
    size_t lineCount() const {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

private:
    platform::Application& app_;
    int sink_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<Clock::time_point> times_;
    std::array<platform::FrameHookHandle, kPhases> hooks_;
    Frame* current_ = nullptr;
    Clock::time_point last_;
};

// Depth first, in child order, and the first match wins. A hidden, fully transparent or disposed
// object cuts off its whole subtree, so a name under it is not found even if the named object
// itself is visible.
std::shared_ptr<platform::DisplayObject> findShown(platform::DisplayObject& o, const std::string& name) {
    if (!o.visible() || o.alpha() <= 0 || o.isDisposed()) return nullptr;
    if (o.name() == name) return o.self();
    if (auto* s = dynamic_cast<platform::Sprite*>(&o))
        for (const auto& c : s->children())
            if (auto f = findShown(*c, name)) return f;
    return nullptr;
}

// Walks up from the object that was hit, so a hit on something inside the target, such as its
// label, counts as a hit on the target.
bool within(const platform::DisplayObject* hit, const platform::DisplayObject& target) {
    for (; hit; hit = hit->parent())
        if (hit == &target) return true;
    return false;
}

// The window point (device pixels) a touch reaches `name` at, when one does.
std::optional<platform::Point> touchPoint(platform::Application& app, const std::string& name) {
    // The overlay is searched before the stage, the same order as the hit test below.
    auto target = findShown(app.overlay(), name);
    if (!target) target = findShown(app.stage(), name);
    if (!target || !target->stage()) return std::nullopt;
    const platform::Rect b = target->getBounds(nullptr);
    platform::Point p{b.x + b.width / 2, b.y + b.height / 2};
    // Overlay coordinates serve as window pixels as they are, while stage coordinates are scaled:
    // a centre at 400, 300 with a scale of 1.5 becomes 600, 450. The stage's hit test below
    // divides by the same scale to go back.
    if (target->stage() != &app.overlay()) p = {p.x * app.scaleX(), p.y * app.scaleY()};
    auto hit = app.overlay().hitTest(p);
    // The overlay stage answers itself where none of its children is hit.
    if (!hit || hit.get() == &app.overlay())
        hit = app.stage().hitTest({p.x / app.scaleX(), p.y / app.scaleY()});
    // Being shown is not enough: when something else takes the hit at the centre, such as a popup
    // on top, there is no point to return and the caller tries again on a later frame.
    if (!within(hit.get(), *target)) return std::nullopt;
    return p;
}

// SDL copies the event into its queue, so the local may go out of scope. Nothing reacts until a
// later frame reads the queue. Mouse events carry whole pixels, hence the rounding.
void pushMouse(Uint32 type, platform::Point p) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(std::lround(p.x));
    e.button.y = int(std::lround(p.y));
    SDL_PushEvent(&e);
}

// The longest frame is a pointer into the vector given to measure(), so that vector must outlive
// the Stretch and must not grow after it. A frame over 33 ms counts in both totals.
struct Stretch {
    double wallMs = 0, longestMs = 0;
    int frames = 0, over16 = 0, over33 = 0;
    const Frame* longest = nullptr;
};

// Frames of 10, 20 and 40 ms give over16 = 2, over33 = 1 and a longest of 40; of equal frames the
// first is kept.
Stretch measure(const std::vector<Frame>& frames, Clock::time_point from) {
    Stretch s;
    for (const auto& f : frames) {
        const double ms = f.ms();
        ++s.frames;
        s.over16 += ms > kBudgetMs;
        s.over33 += ms > kStutterMs;
        if (!s.longest || ms > s.longestMs) {
            s.longestMs = ms;
            s.longest = &f;
        }
    }
    // The wall time runs from the given moment to the end of the last frame's work. It includes
    // the pacing sleeps between frames but not the one after the last.
    if (!frames.empty()) s.wallMs = msBetween(from, frames.back().end);
    return s;
}

// The longest frame of a stretch: its spans and the lines it traced (the first few).
void describe(const Game& game, const char* what, const Stretch& s) {
    // A stretch without frames, as with an opening of 0 seconds, has no longest frame and prints
    // nothing.
    if (!s.longest) return;
    std::printf("  longest frame of the %s (%.1f ms):", what, s.longestMs);
    const auto spans = s.longest->spans();
    // Spans under 0.05 ms are left out, as they would show as 0.0.
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i] >= 0.05) std::printf(" %s %.1f", kSpans[i], spans[i]);
    std::printf("\n");
    const auto lines = game.lines(s.longest->traceFrom, s.longest->traceTo);
    for (size_t i = 0; i < lines.size() && i < 12; ++i)
        std::printf("    | %6.1f ms  %s\n",
                    msBetween(s.longest->start, game.lineTime(s.longest->traceFrom + i)), lines[i].c_str());
    if (lines.size() > 12) std::printf("    | ... %zu lines in all\n", lines.size());
}

// ---- The session after the opening (--session): the guide walked, the day claimed, the lobby
// standing still, then the basic table with four bots: waiting on the player's turn, and the bots
// playing on once the player has packed

constexpr const char* kSessionPrefix = "lobby-session ";
bool gWhole = false; // changed frames drawn whole (partial redraw off)

struct Session {
    platform::Application& app;
    Game& game;

    // Frames until `ready()` holds (false after `seconds`).
    bool until(const std::function<bool()>& ready, double seconds) {
        return game.runUntil([&](const Frame&) { return ready(); }, seconds, nullptr);
    }
    void run(double seconds) {
        until([] { return false; }, seconds);
    }
    std::shared_ptr<platform::DisplayObject> shown(const std::string& name) {
        auto o = findShown(app.overlay(), name);
        return o ? o : findShown(app.stage(), name);
    }
    void press(platform::Point p) {
        pushMouse(SDL_MOUSEBUTTONDOWN, p);
        pushMouse(SDL_MOUSEBUTTONUP, p);
        game.frame();
    }
    // Once `name` can be touched at its centre and has stood still for a quarter second (no
    // tween moving it), a press and release there.
    bool tap(const std::string& name, double seconds = 20) {
        std::optional<platform::Point> at, was;
        int still = 0;
        const bool ok = until(
            [&] {
                at = touchPoint(app, name);
                still = at && was && std::abs(at->x - was->x) < 0.01f && std::abs(at->y - was->y) < 0.01f
                            ? still + 1
                            : 0;
                was = at;
                return still >= 15;
            },
            seconds);
        if (ok) press(*at);
        return ok;
    }
    // A press at a place on the game stage (design units).
    void tapStage(float x, float y) { press({x * app.scaleX(), y * app.scaleY()}); }
    // Full opacity with every parent (the table dims its actions off the player's turn).
    bool opaque(const std::string& name) {
        auto o = shown(name);
        float alpha = o ? 1.0f : 0.0f;
        for (const platform::DisplayObject* p = o.get(); p; p = p->parent())
            alpha *= p->alpha();
        return alpha >= 0.999f;
    }

    struct Measured {
        double cpu = 0; // percent of one core
        int frames = 0;
        std::unique_ptr<bench::FrameRecorder> rec;
    };
    // `seconds` of frames, recorded; the process's CPU over them, less the recording's.
    Measured measure(double seconds, const std::set<uint64_t>& lasting) {
        Measured m;
        m.frames = int(seconds * 60);
        m.rec = std::make_unique<bench::FrameRecorder>(app.renderer(), lasting);
        const double cpu0 = bench::processCpuSeconds();
        const auto t0 = Clock::now();
        double aside = 0;
        for (int i = 0; i < m.frames; ++i) {
            game.frame();
            const double c = bench::processCpuSeconds();
            m.rec->afterFrame(i);
            aside += bench::processCpuSeconds() - c;
        }
        m.cpu = bench::percentOfCore(bench::processCpuSeconds() - cpu0 - aside,
                                     std::chrono::duration<double>(Clock::now() - t0).count());
        return m;
    }
};

// The pages drawn from in view (visible to the root), and all pages held, in MiB.
struct Pages {
    std::set<const platform::Texture*> inView;
    double inViewMiB = 0, heldMiB = 0;
    std::string names; // of those in view
};

void pagesInView(const platform::DisplayObject& o, std::set<const platform::Texture*>& out) {
    if (!o.visible() || o.alpha() <= 0) return;
    if (auto* img = dynamic_cast<const platform::Image*>(&o); img && img->texture() && img->texture()->sdl())
        out.insert(img->texture()->root());
    if (auto* sp = dynamic_cast<const platform::Sprite*>(&o))
        for (const auto& c : sp->children())
            pagesInView(*c, out);
}

Pages pages(platform::Application& app) {
    Pages p;
    pagesInView(app.stage(), p.inView);
    pagesInView(app.overlay(), p.inView);
    auto mib = [](const platform::Texture* t) {
        return 4.0 * t->pageWidth() * t->pageHeight() / (1024.0 * 1024.0);
    };
    for (const auto* t : p.inView)
        if (!t->name.empty()) { // atlas pages: the texts and pictures made on the way are small
            p.inViewMiB += mib(t);
            p.names += (p.names.empty() ? "" : ",") + t->name;
        }
    for (const auto* t : platform::Texture::heldPages())
        if (!t->name.empty()) p.heldMiB += mib(t);
    return p;
}

// The peak resident memory starts again from what is resident now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

int session(platform::Application& app, Game& game, const std::function<int(const char*)>& fail,
            double stillSeconds, double tableSeconds) {
    Session s{app, game};
    // The guide over the sign-in popup, walked to its end as a new player does.
    for (const char* b : {"newbie_startB", "newbie_nextB", "newbie_tap1_bB", "newbie_nextB", "newbie_tap1_bB",
                          "newbie_nextB"})
        if (!s.tap(b)) return fail((std::string("the guide's ") + b + " never came").c_str());
    if (!s.until([&] { return s.shown("newguideScene2") != nullptr; }, 10))
        return fail("no second guide scene");
    for (int i = 0; i < 9 && s.shown("newGuidePanel"); ++i) {
        s.run(0.6);
        s.tapStage(60, 620);
    }
    if (!s.until([&] { return !s.shown("newGuidePanel"); }, 10)) return fail("the guide never ended");
    s.run(1.0);
    const double rssAfterGuide = statusMiB("VmRSS");
    const Pages lobbyPages = pages(app);
    if (!s.tap("lightB")) return fail("the day's claim never came");
    if (!s.until([&] { return !s.shown("SignPanle"); }, 10)) return fail("the sign-in popup never closed");
    s.run(1.5);

    auto still = s.measure(stillSeconds, bench::atlasPages());

    // The basic table: four bots and the player.
    if (!s.tap("gameMode_classic_b") || !s.tap("lever_basic_b")) return fail("no way to the basic table");
    resetPeak();
    if (!s.until([&] { return s.opaque("chaalB"); }, 60)) return fail("the player's turn never came");
    auto wait = s.measure(tableSeconds, bench::atlasPages());
    if (!s.tap("foldB", 5)) return fail("no pack");
    auto bots = s.measure(tableSeconds, bench::atlasPages());
    const double hwmTable = statusMiB("VmHWM"), rssTable = statusMiB("VmRSS");
    const Pages tablePages = pages(app);

    // The floors, the game paused meanwhile: the same frames drawn by the bare loop.
    auto replay = [&](const Session::Measured& m, bench::Redraw how) {
        return bench::replayCpu(app, *m.rec, m.frames, how);
    };
    const double stillFloor = replay(still, bench::Redraw::Changed);
    const double waitAsDrawn = replay(wait, bench::Redraw::AsDrawn),
                 waitChanged = replay(wait, bench::Redraw::Changed);
    const double botsAsDrawn = replay(bots, bench::Redraw::AsDrawn),
                 botsChanged = replay(bots, bench::Redraw::Changed);
    auto drawnShare = [&](const Session::Measured& m) {
        double px = 0;
        const double window = double(app.windowWidth()) * app.windowHeight();
        for (const auto& r : m.rec->frames()) {
            if (r.f.redrawn.empty()) px += window;
            for (const auto& rect : r.f.redrawn)
                px += double(rect.w) * rect.h;
        }
        return px / window / (m.frames / 60.0); // windows' worth a second
    };
    std::printf("%sstill_cpu=%.4f still_floor=%.4f still_drawn=%zu still_windows_per_s=%.4f "
                "wait_cpu=%.4f wait_as_drawn=%.4f wait_changed=%.4f wait_drawn=%zu wait_windows_per_s=%.4f "
                "bots_cpu=%.4f bots_as_drawn=%.4f bots_changed=%.4f bots_drawn=%zu bots_windows_per_s=%.4f "
                "rss_after_guide_mib=%.2f lobby_pages_mib=%.2f lobby_held_mib=%.2f "
                "hwm_table_mib=%.2f rss_table_mib=%.2f table_pages_mib=%.2f table_held_mib=%.2f "
                "lobby_pages=%s table_pages=%s\n",
                kSessionPrefix, still.cpu, stillFloor, still.rec->frames().size(), drawnShare(still),
                wait.cpu, waitAsDrawn, waitChanged, wait.rec->frames().size(), drawnShare(wait), bots.cpu,
                botsAsDrawn, botsChanged, bots.rec->frames().size(), drawnShare(bots), rssAfterGuide,
                lobbyPages.inViewMiB, lobbyPages.heldMiB, hwmTable, rssTable, tablePages.inViewMiB,
                tablePages.heldMiB, lobbyPages.names.c_str(), tablePages.names.c_str());
    return 0;
}

int childMain(const fs::path& tree, const fs::path& storage, bool windowed, double openingSeconds,
              const std::optional<std::pair<double, double>>& sessionSeconds) {
    std::vector<std::string> args = {"--install", tree.string(), "--storage", storage.string(),
                                     windowed ? "--windowed" : "--headless"};
    std::string error;
    auto options = launcher::LaunchOptions::parse(args, &error);
    if (!options || !options->prepareFolders(&error)) {
        std::printf("FAILED: %s\n", error.c_str());
        return 1;
    }
    launcher::prepareProcess(*options);
    platform::Trace::setEcho(false);
    platform::AppConfig config;
    config.headless = !windowed;
    config.width = options->width;
    config.height = options->height;
    platform::Application app(config);
    if (!app.ok()) {
        std::printf("FAILED: no window\n");
        return 1;
    }
    if (windowed) SDL_RenderSetVSync(app.renderer().sdl(), 0);
    app.renderer().setPartialRedraw(!gWhole);
    Game game(app);
    launcher::LauncherRun run(app);
    auto fail = [&](const char* why) {
        std::printf("FAILED: %s\n", why);
        const size_t n = game.lineCount();
        for (const auto& l : game.lines(n > 15 ? n - 15 : 0, n))
            std::printf("  | %s\n", l.c_str());
        run.stop();
        return 1;
    };

    if (!game.runUntil([&](const Frame& f) { return game.traced(f, kLoginBuilt); }, 120, nullptr))
        return fail("no login scene within 120 s");
    int calm = 0;
    std::optional<platform::Point> at;
    const bool quiet = game.runUntil(
        [&](const Frame& f) {
            calm = f.ms() <= kBudgetMs ? calm + 1 : 0;
            return calm >= 30 && (at = touchPoint(app, "guestB"));
        },
        20, nullptr);
    if (!quiet) return fail("the login scene never settled with guestB within reach");
    const double rssLogin = statusMiB("VmRSS"), hwmLogin = statusMiB("VmHWM");

    const auto tap = Clock::now();
    pushMouse(SDL_MOUSEBUTTONDOWN, *at);
    pushMouse(SDL_MOUSEBUTTONUP, *at);
    std::vector<Frame> toLobby;
    if (!game.runUntil([&](const Frame& f) { return game.traced(f, kLobbyBuilt); }, 30, &toLobby))
        return fail("no lobby within 30 s of the tap");
    const double hwmLobby = statusMiB("VmHWM");
    std::vector<Frame> opening;
    game.runUntil([](const Frame&) { return false; }, openingSeconds, &opening);
    const double hwmEnd = statusMiB("VmHWM");

    const Stretch a = measure(toLobby, tap), b = measure(opening, toLobby.back().end);
    // The requests the lobby waited for: those whose replies came after the tap and before its
    // view was built (the requests the lobby sends as it is built are not waited for).
    std::string awaited;
    for (const auto& l : game.lines(toLobby.front().traceFrom, toLobby.back().traceTo)) {
        if (l.find(kLobbyBuilt) != std::string::npos) break;
        const auto colon = l.find(": reply");
        if (l.rfind("http ", 0) == 0 && colon != std::string::npos && colon > 5)
            awaited += (awaited.empty() ? "" : ",") + l.substr(5, colon - 5);
    }
    std::printf("%stap_to_lobby_ms=%.3f frames=%d longest_ms=%.3f over16=%d over33=%d lobby_frame_ms=%.3f "
                "opening_longest_ms=%.3f opening_frames=%d opening_over16=%d opening_over33=%d "
                "rss_login_mib=%.2f hwm_login_mib=%.2f hwm_lobby_mib=%.2f hwm_end_mib=%.2f "
                "draw_calls=%d quads=%d tap_ns=%lld lobby_ns=%lld awaited=%s\n",
                kRunPrefix, a.wallMs, a.frames, a.longestMs, a.over16, a.over33, toLobby.back().ms(),
                b.longestMs, b.frames, b.over16, b.over33, rssLogin, hwmLogin, hwmLobby, hwmEnd,
                app.renderer().lastFrame().drawCalls, app.renderer().lastFrame().quads, monoNs(tap),
                monoNs(toLobby.back().end), awaited.c_str());
    int loads = 0, plays = 0;
    for (const auto& c : platform::SoundMixer::calls()) {
        loads += c.op == platform::SoundCall::Op::Load;
        plays += c.op == platform::SoundCall::Op::Play;
    }
    std::printf("  sounds: %d loaded, %d plays started (backend %s)\n", loads, plays,
                platform::SoundMixer::backend() == platform::SoundMixer::Backend::Device ? "device"
                                                                                         : "silent");
    for (const auto& l : game.lines(0, game.lineCount()))
        if (l.find("asset failed") != std::string::npos || l.rfind("sound: ", 0) == 0 ||
            l.find("missing texture") != std::string::npos)
            std::printf("  trace: %s\n", l.c_str());
    describe(game, "tap to the lobby", a);
    describe(game, "lobby's opening", b);
    std::fflush(stdout);
    if (sessionSeconds) {
        const int code = session(app, game, fail, sessionSeconds->first, sessionSeconds->second);
        if (code != 0) return code;
    }
    run.stop();
    return 0;
}

// ---- The parent: the devserver, the runs and their floors

struct RunResult {
    bool ok = false;
    std::string why, output;
    std::map<std::string, double> v;           // the child's key=value figures
    std::map<std::string, double> sv;          // those of its session
    std::string lobbyPages, tablePages;        // the atlas pages in view there
    double bareLobbyMiB = 0, bareTableMiB = 0; // resident: a bare process holding those pages
    double floorMs = 0;                        // the stretch's requests replayed
    std::vector<std::string> awaited;          // the methods of the requests the lobby waited for
};

// The parent starts its own binary again as the child. If the link cannot be read the path is
// empty.
std::string selfExe() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Starts the child and gathers its standard output and error until it ends.
int spawnAndRead(const std::vector<std::string>& args, bool windowed, double limitSeconds, std::string& out) {
    int fds[2];
    // With close-on-exec the child gets neither end of the pipe itself, only the copies made on
    // its standard output and error by the dup2 actions below.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // These vectors own the strings that argv and envp point into, so they must not change until
    // the spawn is done. Both pointer lists end with a null, as exec requires.
    std::vector<std::string> a = args, env = bench::childEnvironment(windowed);
    std::vector<char*> argv, envp;
    for (auto& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, a[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go: while it stays open, read would never report the end of
    // the output, even after the child has exited.
    close(fds[1]);
    // posix_spawn returns the error number instead of setting errno, so that value is what
    // strerror gets.
    if (spawned != 0) {
        close(fds[0]);
        out = std::string("cannot start ") + a[0] + ": " + std::strerror(spawned);
        return -1;
    }
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(limitSeconds));
    bool timedOut = false;
    for (;;) {
        const double left = msBetween(Clock::now(), until);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waits in slices of about a second at most and then looks at the deadline again. The
        // added 1 rounds up: with 0.4 ms left the timeout is 1 and not 0, which would make the
        // loop spin.
        const int ready = poll(&p, 1, int(std::min(left, 1000.0)) + 1);
        if (ready <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 is the normal way out: the last write end was closed, usually because the
        // child has ended.
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    // The child is reaped after a kill too, so no zombie is left behind. A wait interrupted by a
    // signal is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) out += "\nFAILED: no result within " + std::to_string(int(limitSeconds)) + " s\n";
    // A child ended by a signal gives 128 plus the signal's number, as shells do: SIGKILL (9)
    // gives 137. It is never 0, so runOnce sees it as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, double> parseFigures(const std::string& line, const char* prefix) {
    std::map<std::string, double> v;
    std::istringstream in(line.substr(std::strlen(prefix)));
    std::string kv;
    while (in >> kv)
        if (auto eq = kv.find('='); eq != std::string::npos)
            v[kv.substr(0, eq)] = std::strtod(kv.c_str() + eq + 1, nullptr);
    return v;
}

// libcurl treats any return other than the size it offered as an error and aborts the transfer.
// Without a callback it would write the reply to standard output, among the results.
size_t discard(char*, size_t size, size_t n, void*) {
    return size * n;
}

// One recorded request again, blocking, on a connection of its own; milliseconds.
double replayMs(const std::string& base, const devserver::RecordedRequest& r) {
    CURL* e = curl_easy_init();
    const std::string url = base + r.path;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, discard);
    // Turns off any proxy named in the environment, so that the loopback request goes straight to
    // the devserver.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    if (r.httpMethod == "POST") {
        // libcurl does not copy this body, so the recorded request must stay alive until the
        // transfer is done. The explicit size sends a body holding zero bytes whole.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
    }
    // A new handle has no open connection, so the time includes connecting. Setting up and freeing
    // the handle are left out.
    const auto t0 = Clock::now();
    curl_easy_perform(e);
    const double ms = msBetween(t0, Clock::now());
    curl_easy_cleanup(e);
    return ms;
}

// The requests the lobby waited for, found among those recorded since the tap, replayed one
// after another.
void pairWithRequests(RunResult& r, devserver::DevServer& server) {
    // This is a copy taken before the list is cleared, so the loop below can go through it while
    // the replays themselves reach the server.
    const auto recorded = server.requests();
    server.clearRequests();
    // Each recorded request is used once, so a method awaited twice pairs with two requests:
    // awaited A, A against recorded A, B, A takes the first and the third. A method with no match
    // adds nothing to the floor.
    std::vector<bool> used(recorded.size());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.httpPort());
    for (const auto& method : r.awaited)
        for (size_t i = 0; i < recorded.size(); ++i)
            if (!used[i] && recorded[i].server == "game" && recorded[i].methodName == method) {
                used[i] = true;
                r.floorMs += replayMs(base, recorded[i]);
                break;
            }
}

// The value of `key=` in a line of figures (a text).
std::string textField(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    if (at == std::string::npos) return {};
    const auto from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// The resident memory of a bare process holding the named atlas pages (bench_bare_start), MiB.
double bareResidentMiB(const fs::path& tree, const std::string& names, bool windowed) {
    std::vector<std::string> args = {bench::envOr("DRAVIK_BARE_START", BARE_START_EXE), tree.string(), "30"};
    if (windowed) args.push_back("--windowed");
    args.push_back("--pages");
    std::istringstream list(names);
    for (std::string n; std::getline(list, n, ',');) {
        std::error_code ec;
        for (const auto& e :
             fs::recursive_directory_iterator(tree / "assets/Dravik_main/assets/textures", ec))
            if (e.path().filename() == n + ".png") args.push_back(e.path().string());
    }
    std::string out;
    spawnAndRead(args, windowed, 60, out);
    const auto at = out.find("bare: resident ");
    return at == std::string::npos ? 0 : std::strtod(out.c_str() + at + 15, nullptr) / 1024.0;
}

RunResult runOnce(const fs::path& tree, const fs::path& storage, bool windowed, double opening,
                  const std::optional<std::pair<double, double>>& session) {
    RunResult r;
    std::vector<std::string> args = {selfExe(),
                                     "--child",
                                     tree.string(),
                                     storage.string(),
                                     std::to_string(opening),
                                     windowed ? "--windowed" : "--headless"};
    if (session) {
        args.push_back(std::to_string(session->first));
        args.push_back(std::to_string(session->second));
        if (gWhole) args.push_back("--whole");
    }
    const int status = spawnAndRead(args, windowed, session ? 400 : 180, r.output);
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kSessionPrefix, 0) == 0) {
            r.sv = parseFigures(line, kSessionPrefix);
            r.lobbyPages = textField(line, "lobby_pages");
            r.tablePages = textField(line, "table_pages");
        }
        if (line.rfind(kRunPrefix, 0) == 0) {
            r.v = parseFigures(line, kRunPrefix);
            const auto at = line.find(" awaited=");
            std::istringstream list(at == std::string::npos ? "" : line.substr(at + 9));
            for (std::string m; std::getline(list, m, ',');)
                if (!m.empty()) r.awaited.push_back(m);
        }
    }
    r.ok = status == 0 && !r.v.empty() && (!session || !r.sv.empty());
    if (r.ok && session) {
        r.bareLobbyMiB = bareResidentMiB(tree, r.lobbyPages, windowed);
        r.bareTableMiB = bareResidentMiB(tree, r.tablePages, windowed);
    }
    if (!r.ok) r.why = r.v.empty() ? "no figures" : "exit status " + std::to_string(status);
    return r;
}

struct Summary {
    double median = 0, min = 0, max = 0, sd = 0;
};

Summary summarise(const std::vector<double>& v) {
    Summary s;
    // The minimum and maximum below are dereferenced, which an empty list would not allow.
    if (v.empty()) return s;
    s.median = bench::median(v);
    s.min = *std::min_element(v.begin(), v.end());
    s.max = *std::max_element(v.begin(), v.end());
    double mean = 0;
    for (double x : v)
        mean += x;
    mean /= double(v.size());
    for (double x : v)
        s.sd += (x - mean) * (x - mean);
    // The sample deviation, dividing by one less than the count: 10, 12 and 14 have squares adding
    // up to 8, over 2 is 4, so 2. A single value has no spread and gives 0.
    s.sd = v.size() > 1 ? std::sqrt(s.sd / double(v.size() - 1)) : 0;
    return s;
}

std::optional<double> numberArg(const char* text, double low, double high) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // The whole text must be a number, so "3x" is refused. The range test is written as a negated
    // "inside" so that NaN, which fails every comparison, is refused as well.
    if (!end || *end || !(v >= low && v <= high)) return std::nullopt;
    return v;
}

// The session's figures over the runs, each beside its floor.
void reportSession(const std::vector<RunResult*>& good) {
    const int n = int(good.size());
    auto all = [&](const char* key) {
        std::vector<double> x;
        for (auto* r : good)
            x.push_back(r->sv[key]);
        return x;
    };
    auto pick = [&](double RunResult::*field) {
        std::vector<double> x;
        for (auto* r : good)
            x.push_back(r->*field);
        return x;
    };
    auto range = [](const std::vector<double>& v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.3g-%.3g", *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(b);
    };
    auto line = [&](const char* name, const char* unit, const std::vector<double>& value,
                    const std::vector<double>& floor, double goal, const std::string& what) {
        const std::string note = what + " (" + range(value) + "; floor " + range(floor) + ")";
        bench::report(name, unit, bench::median(value), bench::median(floor), goal, n, note.c_str());
    };
    line("lobby_still_cpu", "%", all("still_cpu"), all("still_floor"), 0,
         "the lobby standing still after the guide and the day's claim (its countdown ticking), percent of "
         "one core; floor: a bare loop drawing the same frames where they change");
    line("table_wait_cpu", "%", all("wait_cpu"), all("wait_as_drawn"), 0,
         "the basic table with four bots waiting on the player's turn (the ring running); floor: a bare loop "
         "drawing the same frames as drawn");
    line("table_bots_cpu", "%", all("bots_cpu"), all("bots_as_drawn"), 0,
         "the same table with the bots playing on once the player has packed; floor: the same frames as "
         "drawn");
    std::vector<double> goalFloor;
    for (auto* r : good)
        goalFloor.push_back(r->sv["still_cpu"] + r->sv["wait_changed"]);
    line("table_wait_cpu_goal", "%", all("wait_cpu"), goalFloor, 2,
         "the table waiting on the player's turn; floor: the still lobby plus a bare loop drawing only what "
         "changed at the table");
    line("table_bots_changed_cpu", "%", all("bots_cpu"), all("bots_changed"), 0,
         "the bots playing; floor: a bare loop drawing only what changed");
    line("lobby_rss_after_guide", "MiB", all("rss_after_guide_mib"), pick(&RunResult::bareLobbyMiB), 1.2,
         "resident memory in the lobby once the guide has gone; floor: a bare process holding the lobby's "
         "pages in view (" +
             good.front()->lobbyPages + ")");
    line("table_peak_rss", "MiB", all("hwm_table_mib"), pick(&RunResult::bareTableMiB), 1.2,
         "peak resident memory at the table, from its entry on; floor: a bare process holding the table's "
         "pages in view (" +
             good.front()->tablePages + ")");
    std::printf("  atlas pages, MiB decoded: lobby %.0f in view, %.0f held; table %.0f in view, %.0f held\n",
                bench::median(all("lobby_pages_mib")), bench::median(all("lobby_held_mib")),
                bench::median(all("table_pages_mib")), bench::median(all("table_held_mib")));
    std::printf(
        "  frames drawn (windows' worth a second): still lobby %.0f (%.3g), waiting %.0f (%.3g), bots "
        "%.0f (%.3g)\n",
        bench::median(all("still_drawn")), bench::median(all("still_windows_per_s")),
        bench::median(all("wait_drawn")), bench::median(all("wait_windows_per_s")),
        bench::median(all("bots_drawn")), bench::median(all("bots_windows_per_s")));
}

int parentMain(int runs, double opening, bool windowed,
               const std::optional<std::pair<double, double>>& session) {
    const auto work = bench::copyInstallTree("bench_lobby", DRAVIK_INSTALL_TREE);
    if (!work) return 1;
    std::error_code ec;
    const fs::path root = *work, tree = root / "install";
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int code = 0;
    try {
        devserver::DevServerOptions o;
        o.installDir = tree;
        o.tables = bool(session);
        o.bots = 4;
        o.seed = 7;
        devserver::DevServer server(std::move(o));
        server.start();
        bench::pointTreeAt(tree, server);
        std::printf("The guest login's tap to the lobby's first frame, %s, frames paced at 60/s\n"
                    "  devserver %s; %d runs after one warm-up, each a process with a fresh storage "
                    "folder; the lobby's opening: %.1f s after that frame\n\n",
                    windowed ? "windowed (vsync off)" : "headless", server.listeningLine().c_str(), runs,
                    opening);
        std::vector<RunResult> done;
        for (int i = 0; i <= runs; ++i) {
            const fs::path storage = root / ("storage-" + std::to_string(i));
            fs::create_directories(storage);
            server.clearRequests();
            RunResult r = runOnce(tree, storage, windowed, opening, session);
            // Its floor right after it, so that both meet the same load on the machine.
            if (r.ok) pairWithRequests(r, server);
            fs::remove_all(storage, ec);
            std::printf("%s\n", i == 0 ? "warm-up" : ("run " + std::to_string(i)).c_str());
            if (!r.ok) {
                std::printf("  FAILED (%s):\n%s\n", r.why.c_str(), r.output.c_str());
            } else {
                std::printf("  tap to lobby %.1f ms over %.0f frames (requests replayed: %.2f ms); longest "
                            "frame %.1f ms, %.0f over 16.7 ms, %.0f over 33 ms; opening: longest %.1f ms, "
                            "%.0f over 16.7, %.0f over 33 of %.0f\n",
                            r.v["tap_to_lobby_ms"], r.v["frames"], r.floorMs, r.v["longest_ms"],
                            r.v["over16"], r.v["over33"], r.v["opening_longest_ms"], r.v["opening_over16"],
                            r.v["opening_over33"], r.v["opening_frames"]);
                for (const auto& m : r.awaited)
                    std::printf("  awaited request: %s\n", m.c_str());
                std::istringstream in(r.output);
                for (std::string line; std::getline(in, line);)
                    if (line.rfind("  ", 0) == 0 || line.rfind(kRunPrefix, 0) == 0 ||
                        line.rfind(kSessionPrefix, 0) == 0)
                        std::printf("%s\n", line.c_str());
                if (session)
                    std::printf(
                        "  bare processes holding the pages in view: lobby %.1f MiB, table %.1f MiB\n",
                        r.bareLobbyMiB, r.bareTableMiB);
            }
            std::fflush(stdout);
            if (i > 0) done.push_back(std::move(r));
        }
        std::vector<RunResult*> good;
        for (auto& r : done)
            if (r.ok) good.push_back(&r);
        auto all = [&good](const char* key) {
            std::vector<double> x;
            for (auto* r : good)
                x.push_back(r->v[key]);
            return x;
        };
        std::vector<double> floors;
        for (auto* r : good)
            floors.push_back(r->floorMs);
        const int n = int(good.size());
        std::printf("\n");
        if (n > 0) {
            const Summary wall = summarise(all("tap_to_lobby_ms"));
            char note[200];
            std::snprintf(note, sizeof note,
                          "guest tap to the lobby's first frame; floor: the same requests replayed "
                          "(min %.1f max %.1f sd %.1f)",
                          wall.min, wall.max, wall.sd);
            bench::report("lobby_tap_to_first_frame", "ms", wall.median, bench::median(floors), 0, n, note);
            const auto longest = all("longest_ms"), openingLongest = all("opening_longest_ms");
            std::snprintf(note, sizeof note,
                          "longest frame from the tap to the lobby's first frame (worst %.1f); floor: "
                          "the frame budget",
                          *std::max_element(longest.begin(), longest.end()));
            bench::report("lobby_longest_frame", "ms", bench::median(longest), kBudgetMs, 2, n, note);
            bench::report("lobby_first_frame", "ms", bench::median(all("lobby_frame_ms")), kBudgetMs, 2, n,
                          "the frame that builds and draws the lobby; floor: the frame budget");
            const auto over16 = all("over16"), over33 = all("over33");
            std::snprintf(note, sizeof note, "frames over 16.7 ms in that stretch (worst run %.0f)",
                          *std::max_element(over16.begin(), over16.end()));
            bench::report("lobby_frames_over_16ms", "frames", bench::median(over16), 0, 0, n, note);
            std::snprintf(note, sizeof note, "frames over 33 ms in that stretch (worst run %.0f)",
                          *std::max_element(over33.begin(), over33.end()));
            bench::report("lobby_frames_over_33ms", "frames", bench::median(over33), 0, 1, n, note);
            std::snprintf(note, sizeof note,
                          "longest frame of the %.1f s after it (popups, the guide's atlases; worst %.1f); "
                          "floor: the frame budget",
                          opening, *std::max_element(openingLongest.begin(), openingLongest.end()));
            bench::report("lobby_opening_longest_frame", "ms", bench::median(openingLongest), kBudgetMs, 2, n,
                          note);
            const auto openOver33 = all("opening_over33");
            std::snprintf(note, sizeof note,
                          "frames over 33 ms in the opening (worst run %.0f; over 16.7: %.0f)",
                          *std::max_element(openOver33.begin(), openOver33.end()),
                          bench::median(all("opening_over16")));
            bench::report("lobby_opening_frames_over_33ms", "frames", bench::median(openOver33), 0, 1, n,
                          note);
            bench::report("lobby_rss_first_frame", "MiB", bench::median(all("hwm_lobby_mib")),
                          bench::median(all("rss_login_mib")), 1.3, n,
                          "peak resident memory at the lobby's first frame; floor: resident at the "
                          "login scene before the tap (the lobby's atlases already in)");
            bench::report("lobby_peak_rss", "MiB", bench::median(all("hwm_end_mib")),
                          bench::median(all("rss_login_mib")), 0, n,
                          "peak resident memory of the run to the end of the opening");
            std::printf("\n%-26s %9s %9s %9s %9s\n", "(over the runs)", "median", "min", "max", "sd");
            for (const char* key :
                 {"tap_to_lobby_ms", "longest_ms", "lobby_frame_ms", "opening_longest_ms"}) {
                const Summary s = summarise(all(key));
                std::printf("%-26s %9.1f %9.1f %9.1f %9.1f\n", key, s.median, s.min, s.max, s.sd);
            }
            const Summary f = summarise(floors);
            std::printf("%-26s %9.2f %9.2f %9.2f %9.2f\n", "requests replayed, ms", f.median, f.min, f.max,
                        f.sd);
        }
        if (session && n > 0) {
            std::printf(
                "\nThe session: the guide walked, the day claimed, the lobby still for %.0f s, then the "
                "basic table with four bots (devserver seed 7), %.0f s waiting on the player's turn and "
                "%.0f s of the bots playing on after the player packed\n",
                session->first, session->second, session->second);
            reportSession(good);
        }
        std::printf("%d of %d runs reached the lobby\n", n, runs);
        code = n == runs ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lobby: %s\n", e.what());
        code = 1;
    }
    curl_global_cleanup();
    fs::remove_all(root, ec);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // --child TREE STORAGE OPENING --windowed|--headless [STILL TABLE]
    if (argc >= 6 && std::string_view(argv[1]) == "--child") {
        const auto opening = numberArg(argv[4], 0, 60);
        const bool windowed = std::string_view(argv[5]) == "--windowed";
        std::optional<std::pair<double, double>> session;
        if (argc >= 8) {
            const auto still = numberArg(argv[6], 1, 60), table = numberArg(argv[7], 1, 14);
            if (!still || !table) return 2;
            session = std::pair{*still, *table};
        }
        gWhole = argc >= 9 && std::string_view(argv[8]) == "--whole";
        return opening ? childMain(argv[2], argv[3], windowed, *opening, session) : 2;
    }
    int runs = 7;
    double opening = 3, still = 6, table = 8;
    bool windowed = false, session = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::optional<double> v;
        if (a == "--windowed" || a == "--session" || a == "--whole") {
            (a == "--windowed" ? windowed : a == "--session" ? session : gWhole) = true;
            continue;
        }
        if (a == "--runs" && i + 1 < argc) v = numberArg(argv[++i], 1, 1000);
        if (a == "--opening" && i + 1 < argc) v = numberArg(argv[++i], 0, 60);
        if (a == "--still" && i + 1 < argc) v = numberArg(argv[++i], 1, 60);
        if (a == "--table" && i + 1 < argc) v = numberArg(argv[++i], 1, 14);
        if (!v) {
            std::fprintf(stderr,
                         "usage: bench_lobby [--runs N (1-1000)] [--opening SECONDS (0-60)] [--windowed]\n"
                         "                   [--session [--still SECONDS (1-60)] [--table SECONDS (1-14)] "
                         "[--whole]]\n");
            return 2;
        }
        if (a == "--runs") runs = int(*v);
        if (a == "--opening") opening = *v;
        if (a == "--still") still = *v;
        if (a == "--table") table = *v;
    }
    return parentMain(runs, opening, windowed,
                      session ? std::optional<std::pair<double, double>>(std::pair{still, table})
                              : std::nullopt);
}
