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
// --windowed keeps SDL_VIDEODRIVER (run it under xvfb-run with SDL_VIDEODRIVER=x11) and turns
// vsync off, so that a frame measures its own work and not the wait for the display.
// DRAVIK_INSTALL=DIR picks another install tree.
#include "LaunchOptions.h"
#include "LauncherRun.h"
#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/media/Sound.h"
#include "platform/render/Renderer.h"

#include "bench/common/Figures.h"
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

// Tells the parent its result by its exit status and by what it prints: one line of figures on
// success, or a line starting with FAILED and status 1.
int childMain(const fs::path& tree, const fs::path& storage, bool windowed, double openingSeconds) {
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
    // Game comes before LauncherRun so that its phase hooks are registered ahead of those added by
    // the run; the frame spans depend on that order. It is also destroyed after the run, as locals
    // go in reverse.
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
            // One frame over the budget starts the count again. Only the frame's work is compared,
            // so the pacing sleep does not disturb it.
            calm = f.ms() <= kBudgetMs ? calm + 1 : 0;
            // The point is looked up only once 30 calm frames have passed, and again after each
            // further calm frame until guestB can be reached. The assignment keeps the point found
            // for the tap below.
            return calm >= 30 && (at = touchPoint(app, "guestB"));
        },
        20, nullptr);
    if (!quiet) return fail("the login scene never settled with guestB within reach");
    // VmRSS is what is resident now, while VmHWM is the peak so far and never falls. The later
    // peaks therefore include whatever the login scene needed.
    const double rssLogin = statusMiB("VmRSS"), hwmLogin = statusMiB("VmHWM");

    // Taken before the events are queued and between two frames, so the wall time covers the whole
    // of the frame that handles the tap.
    const auto tap = Clock::now();
    // Both events are queued before the next step, so press and release are waiting for the same
    // frame.
    pushMouse(SDL_MOUSEBUTTONDOWN, *at);
    pushMouse(SDL_MOUSEBUTTONUP, *at);
    std::vector<Frame> toLobby;
    if (!game.runUntil([&](const Frame& f) { return game.traced(f, kLobbyBuilt); }, 30, &toLobby))
        return fail("no lobby within 30 s of the tap");
    const double hwmLobby = statusMiB("VmHWM");
    std::vector<Frame> opening;
    // The condition never holds, so this makes frames for the full time given.
    game.runUntil([](const Frame&) { return false; }, openingSeconds, &opening);
    const double hwmEnd = statusMiB("VmHWM");

    // Measured only now that both lists are complete, because the results point into them. toLobby
    // has at least one frame here, since runUntil returns true only after making one.
    const Stretch a = measure(toLobby, tap), b = measure(opening, toLobby.back().end);
    // The requests the lobby waited for: those whose replies came after the tap and before its
    // view was built (the requests the lobby sends as it is built are not waited for).
    std::string awaited;
    // A single range from the first frame to the last also takes in lines traced during the sleeps
    // between frames, which belong to no frame's own range.
    for (const auto& l : game.lines(toLobby.front().traceFrom, toLobby.back().traceTo)) {
        if (l.find(kLobbyBuilt) != std::string::npos) break;
        // The method name stands between "http " (5 characters) and ": reply". In "http abc:
        // reply" the colon is at 8, so 3 characters are taken from position 5. A colon at 5 would
        // mean an empty name and is passed over.
        const auto colon = l.find(": reply");
        if (l.rfind("http ", 0) == 0 && colon != std::string::npos && colon > 5)
            awaited += (awaited.empty() ? "" : ",") + l.substr(5, colon - 5);
    }
    // Everything is on one line as key=value without blanks inside a value, since parseFigures
    // splits at blanks. The awaited list must stay last: runOnce takes all that follows it to the
    // end of the line. A key renamed here must be renamed in parentMain too.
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
    // This line and the ones after it start with two blanks, which is how the parent knows to show
    // them.
    std::printf("  sounds: %d loaded, %d plays started (backend %s)\n", loads, plays,
                platform::SoundMixer::backend() == platform::SoundMixer::Backend::Device ? "device"
                                                                                         : "silent");
    for (const auto& l : game.lines(0, game.lineCount()))
        if (l.find("asset failed") != std::string::npos || l.rfind("sound: ", 0) == 0 ||
            l.find("missing texture") != std::string::npos)
            std::printf("  trace: %s\n", l.c_str());
    describe(game, "tap to the lobby", a);
    describe(game, "lobby's opening", b);
    // Standard output is a pipe here and so is buffered in blocks. Flushing before the stop gets
    // the figures to the parent even if the shutdown ends the process abruptly.
    std::fflush(stdout);
    run.stop();
    return 0;
}

// ---- The parent: the devserver, the runs and their floors

struct RunResult {
    // Set only when the child exited with 0 and its line of figures was found; one without the
    // other counts as a failed run.
    bool ok = false;
    std::string why, output;
    std::map<std::string, double> v;  // the child's key=value figures
    double floorMs = 0;               // the stretch's requests replayed
    std::vector<std::string> awaited; // the methods of the requests the lobby waited for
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

// The line must start with kRunPrefix, whose length is cut off unchecked. "frames=12" gives
// v["frames"] = 12. The awaited list gets an entry too, but its number means nothing; runOnce
// reads that list from the text.
std::map<std::string, double> parseFigures(const std::string& line) {
    std::map<std::string, double> v;
    std::istringstream in(line.substr(std::strlen(kRunPrefix)));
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

RunResult runOnce(const fs::path& tree, const fs::path& storage, bool windowed, double opening) {
    RunResult r;
    // The order must match what main reads: --child, the install tree, the storage folder, the
    // opening's seconds, then --windowed as the optional last.
    std::vector<std::string> args = {selfExe(), "--child", tree.string(), storage.string(),
                                     std::to_string(opening)};
    if (windowed) args.push_back("--windowed");
    const int status = spawnAndRead(args, windowed, 180, r.output);
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kRunPrefix, 0) == 0) {
            r.v = parseFigures(line);
            // " awaited=" is 9 characters long, so the names start at 9 past the match. An empty
            // list leaves r.awaited empty.
            const auto at = line.find(" awaited=");
            std::istringstream list(at == std::string::npos ? "" : line.substr(at + 9));
            for (std::string m; std::getline(list, m, ',');)
                if (!m.empty()) r.awaited.push_back(m);
        }
    r.ok = status == 0 && !r.v.empty();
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

int parentMain(int runs, double opening, bool windowed) {
    // The runs work on a copy of the install tree, because pointTreeAt below adapts it to this
    // devserver. The copy and the storage folders share one root, deleted at the end.
    const auto work = bench::copyInstallTree("bench_lobby", DRAVIK_INSTALL_TREE);
    if (!work) return 1;
    std::error_code ec;
    const fs::path root = *work, tree = root / "install";
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int code = 0;
    // The server lives inside this block, so it is destroyed before libcurl is cleaned up and the
    // folder it serves is removed, also when an exception ends the block.
    try {
        devserver::DevServerOptions o;
        o.installDir = tree;
        o.tables = false;
        devserver::DevServer server(std::move(o));
        // The server has to be started before the tree is pointed at it, as its ports are
        // ephemeral and known only once it listens.
        server.start();
        bench::pointTreeAt(tree, server);
        std::printf("The guest login's tap to the lobby's first frame, %s, frames paced at 60/s\n"
                    "  devserver %s; %d runs after one warm-up, each a process with a fresh storage "
                    "folder; the lobby's opening: %.1f s after that frame\n\n",
                    windowed ? "windowed (vsync off)" : "headless", server.listeningLine().c_str(), runs,
                    opening);
        std::vector<RunResult> done;
        // Run 0 is the warm-up, so the loop makes runs + 1 children.
        for (int i = 0; i <= runs; ++i) {
            const fs::path storage = root / ("storage-" + std::to_string(i));
            fs::create_directories(storage);
            // Removes what the previous run's replays left recorded, so that it cannot be paired
            // with this run's awaited methods.
            server.clearRequests();
            RunResult r = runOnce(tree, storage, windowed, opening);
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
                // Of the child's output only the figures and the indented details are repeated;
                // anything else it wrote is shown only when the run fails.
                std::istringstream in(r.output);
                for (std::string line; std::getline(in, line);)
                    if (line.rfind("  ", 0) == 0 || line.rfind(kRunPrefix, 0) == 0)
                        std::printf("%s\n", line.c_str());
            }
            std::fflush(stdout);
            if (i > 0) done.push_back(std::move(r));
        }
        // Pointers into done, which no longer grows from here on. Failed runs are left out of the
        // figures but still make the exit code 1.
        std::vector<RunResult*> good;
        for (auto& r : done)
            if (r.ok) good.push_back(&r);
        // One value per good run, in run order. The lookup adds a 0 for a key the child did not
        // print, so a misspelt key shows up as zeros and not as an error.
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
        // With no good run there is nothing to take a median of, and the max_element calls below
        // would dereference the end of an empty list.
        if (n > 0) {
            const Summary wall = summarise(all("tap_to_lobby_ms"));
            // One buffer serves several reports in turn, each made before the next text is
            // written. snprintf cuts a longer text to fit.
            char note[200];
            std::snprintf(note, sizeof note,
                          "guest tap to the lobby's first frame; floor: the same requests replayed "
                          "(min %.1f max %.1f sd %.1f)",
                          wall.min, wall.max, wall.sd);
            bench::report("lobby_tap_to_first_frame", "ms", wall.median, bench::median(floors), 0, n, note);
            // Each call of all() returns a new vector, so the values are kept in a variable: begin
            // and end for max_element must come from the same one.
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
        std::printf("%d of %d runs reached the lobby\n", n, runs);
        // Success needs every counted run to reach the lobby. A failed warm-up is printed but does
        // not change the code.
        code = n == runs ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lobby: %s\n", e.what());
        code = 1;
    }
    curl_global_cleanup();
    // With an error code given, a failed removal does not throw, so the result is still returned.
    fs::remove_all(root, ec);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // The mode runOnce starts the program in. It is tested before the options, which do not know
    // --child, and a bad opening time gives status 2.
    if (argc >= 5 && std::string_view(argv[1]) == "--child") {
        const auto opening = numberArg(argv[4], 0, 60);
        const bool windowed = argc > 5 && std::string_view(argv[5]) == "--windowed";
        return opening ? childMain(argv[2], argv[3], windowed, *opening) : 2;
    }
    int runs = 7;
    double opening = 3;
    bool windowed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Declared afresh for each argument, so it stays empty for an unknown option, a missing
        // value or one out of range, and all three end in the usage text.
        std::optional<double> v;
        if (a == "--windowed") {
            windowed = true;
            continue;
        }
        if (a == "--runs" && i + 1 < argc) v = numberArg(argv[++i], 1, 1000);
        if (a == "--opening" && i + 1 < argc) v = numberArg(argv[++i], 0, 60);
        if (!v) {
            std::fprintf(stderr,
                         "usage: bench_lobby [--runs N (1-1000)] [--opening SECONDS (0-60)] [--windowed]\n");
            return 2;
        }
        // The fraction is dropped: --runs 2.7 makes 2 counted runs.
        if (a == "--runs")
            runs = int(*v);
        else
            opening = *v;
    }
    return parentMain(runs, opening, windowed);
}
