// Whole-process start-up: from starting `teenpatti` to the first frame of the main module's
// first scene. The devserver runs in this process on ephemeral loopback ports over a copy of the
// install tree; each run starts the launcher headless with a fresh storage folder and
// `--exit-after-scene`, and reads its trace lines from standard error as they come:
//   module   "launcher: module loaded from ..."  the main module is loaded and its root made
//   scene    "view built: KEY"                   the first scene's view is built (its atlases
//                                                loaded); drawn in that frame
//   frame    "launcher: first scene frame: ..."  that frame's draw calls and quads, reported at
//                                                the start of the next frame (at most 1/60 s on);
//                                                the loading screen still covers the scene
//   touchable "launcher: first scene touchable: ..." the first frame after the loading screen
//                                                went (its bar's 1.5 s tween to 100 % and 0.2 s
//                                                after the last load): what a player can touch
//   exit     the process has ended, N frames later
// One warm-up run first (disk caches), not counted.
//   build/rel/bin/bench_startup [--runs N] [--frames N]
// DRAVIK_TEENPATTI=EXE and DRAVIK_INSTALL=DIR pick another launcher or install tree.
#include "devserver/DevServer.h"

#include "bench/common/Figures.h"
#include "bench/common/World.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// What one child process yielded, filled by runOnce. The -1 defaults mean "never reported": a bare
// start prints no draw call line, so its drawCalls stays -1 and printRun leaves that part out.
struct Run {
    bool ok = false;
    std::string why;                  // when not ok
    std::map<std::string, double> ms; // milestone -> milliseconds since the spawn
    int drawCalls = -1, quads = -1;
    int exitStatus = -1;
    double hwmAtFrameMiB = 0;      // the child's peak resident memory when its first frame was seen
    double maxRssMiB = 0;          // its peak over the whole run
    std::vector<std::string> tail; // the last lines, shown when a run fails
};

const char* const kMilestones[] = {"ready", "module", "scene", "frame", "touchable", "exit"};
// The loading bar's own time after the last load reports 1: its tween to 100 % and the pause
// before the screen hides.
constexpr double kBarMs = 1500 + 200;

// The kernel gives the value in KiB after the 6 characters of the label: "VmHWM:   204800 kB"
// becomes 200 MiB, as strtod skips the blanks and stops at the unit. Returns 0 when the file or
// the line is not there, as for a process that has already ended.
double childHwmMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The launcher, or the bare start when `bare` names its executable.
Run runOnce(const std::string& exe, const fs::path& tree, const fs::path& storage, int frames,
            double limitSeconds, const std::string& bare = {}) {
    Run run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.why = "no pipe";
        return run;
    }
    std::vector<std::string> args = {
        exe,          "--install",          tree.string(),         "--storage", storage.string(),
        "--headless", "--exit-after-scene", std::to_string(frames)};
    if (!bare.empty()) args = {bare, tree.string(), std::to_string(frames)};
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto env = bench::childEnvironment();
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);

    const auto t0 = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        run.why = std::string("cannot start ") + exe + ": " + std::strerror(spawned);
        return run;
    }
    auto since = [&t0] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    auto mark = [&run, &since](const char* what) {
        if (!run.ms.count(what)) run.ms[what] = since();
    };

    std::string pending;
    auto onLine = [&](const std::string& line) {
        run.tail.push_back(line);
        if (run.tail.size() > 12) run.tail.erase(run.tail.begin());
        if (line == "startup: application ready" || line == "bare: application ready") mark("ready");
        if (line == "bare: first scene frame") {
            mark("frame");
            run.hwmAtFrameMiB = childHwmMiB(pid);
        }
        if (line.rfind("launcher: module loaded from", 0) == 0) mark("module");
        if (line.rfind("view built: ", 0) == 0) mark("scene");
        if (line.rfind("launcher: first scene touchable: ", 0) == 0) mark("touchable");
        if (line.rfind("launcher: first scene frame: ", 0) == 0) {
            mark("frame");
            run.hwmAtFrameMiB = childHwmMiB(pid);
            std::sscanf(line.c_str(), "launcher: first scene frame: %d draw calls, %d quads", &run.drawCalls,
                        &run.quads);
        }
    };
    bool timedOut = false;
    for (;;) {
        const double left = limitSeconds * 1000 - since();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(std::min(left, 1000.0)) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the child closed its end: it has ended
        pending.append(buf, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            onLine(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.maxRssMiB = double(usage.ru_maxrss) / 1024.0;
    if (!timedOut) mark("exit");
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (timedOut)
        run.why = "no first scene within " + std::to_string(int(limitSeconds)) + " s";
    else if (!run.ms.count("frame"))
        run.why = "ended without a first scene frame";
    else if (bare.empty() && !run.ms.count("touchable"))
        run.why = "ended before the first scene was uncovered";
    else if (run.exitStatus != 0)
        run.why = "exit status " + std::to_string(run.exitStatus);
    run.ok = run.why.empty();
    return run;
}

struct Summary {
    double median = 0, min = 0, max = 0, mean = 0, sd = 0;
};

// Takes a copy, as it sorts. For 1, 2, 3, 10 the median is (2 + 3) / 2 = 2.5, the mean 4 and the
// sd sqrt(50 / 3), about 4.08: it divides by n - 1, and a single value gets 0. No values give all
// zeros.
Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    for (double x : v)
        s.mean += x;
    s.mean /= double(n);
    for (double x : v)
        s.sd += (x - s.mean) * (x - s.mean);
    s.sd = n > 1 ? std::sqrt(s.sd / double(n - 1)) : 0;
    return s;
}

void printRun(const char* label, const Run& r) {
    std::printf("%-8s", label);
    for (const char* m : kMilestones) {
        auto it = r.ms.find(m);
        if (it == r.ms.end())
            std::printf(" %9s", "-");
        else
            std::printf(" %9.1f", it->second);
    }
    if (r.drawCalls >= 0) std::printf("   %d draw calls, %d quads", r.drawCalls, r.quads);
    if (!r.ok) std::printf("   FAILED: %s", r.why.c_str());
    std::printf("\n");
    if (!r.ok)
        for (const auto& l : r.tail)
            std::printf("          | %s\n", l.c_str());
    // Flushed per run so that progress shows at once when the output goes to a pipe or a file.
    std::fflush(stdout);
}

// The whole text has to be a number: "12x" stops at the x and is refused. Values too large for
// long are clamped by strtol and then fail the range test. Empty text reads as 0, which main's
// lower bound of 1 refuses.
std::optional<int> intArg(const char* text, int low, int high) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < low || v > high) return std::nullopt;
    return int(v);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7, frames = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::optional<int> v;
        if ((a == "--runs" || a == "--frames") && i + 1 < argc) v = intArg(argv[++i], 1, 1000);
        if (!v) {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--frames N]   (1 to 1000 each)\n");
            return 2;
        }
        (a == "--runs" ? runs : frames) = *v;
    }
    const std::string bareExe = bench::envOr("DRAVIK_BARE_START", BARE_START_EXE);
    const std::string exe = bench::envOr("DRAVIK_TEENPATTI", TEENPATTI_EXE);
    const auto work = bench::copyInstallTree("bench_startup", DRAVIK_INSTALL_TREE);
    if (!work) return 1;
    std::error_code ec;
    const fs::path root = *work, tree = root / "install";
    int code = 0;
    try {
        devserver::DevServerOptions o;
        o.installDir = tree;
        o.tables = false;
        devserver::DevServer server(std::move(o));
        server.start();
        bench::pointTreeAt(tree, server);
        std::printf("Start-up of %s\n  devserver %s; %d runs after one warm-up, each with a fresh storage "
                    "folder, quitting %d frames after the first scene\n\n",
                    exe.c_str(), server.listeningLine().c_str(), runs, frames);
        std::printf("%-8s %9s %9s %9s %9s %9s %9s   (milliseconds since the process was started)\n", "run",
                    "ready", "module", "scene", "frame", "touchable", "exit");
        std::vector<Run> done, bares;
        for (int i = 0; i <= runs; ++i) {
            const fs::path storage = root / ("storage-" + std::to_string(i));
            fs::create_directories(storage);
            Run r = runOnce(exe, tree, storage, frames, 120);
            fs::remove_all(storage, ec);
            printRun(i == 0 ? "warm-up" : std::to_string(i).c_str(), r);
            // Its floor right after it, so that both meet the same load on the machine.
            Run b = runOnce(exe, tree, storage, frames, 120, bareExe);
            printRun("  bare", b);
            if (i > 0) {
                done.push_back(std::move(r));
                bares.push_back(std::move(b));
            }
        }
        auto medianOf = [](const std::vector<Run>& v, auto get) {
            std::vector<double> x;
            for (const auto& r : v)
                if (r.ok) x.push_back(get(r));
            return bench::median(x);
        };
        std::printf("\n");
        auto ms = [](const char* m) {
            return [m](const Run& r) { return r.ms.count(m) ? r.ms.at(m) : 0.0; };
        };
        bench::report("startup_first_frame", "ms", medianOf(done, ms("frame")), medianOf(bares, ms("frame")),
                      1.5, runs,
                      "process start to the first scene's first frame (under its loading screen); floor: the "
                      "bare start");
        bench::report("startup_touchable", "ms", medianOf(done, ms("touchable")),
                      medianOf(bares, ms("frame")) + kBarMs, 1.2, runs,
                      "process start to the first scene a player can touch (its loading screen gone); floor: "
                      "the bare start plus the loading bar's set 1.7 s");
        bench::report("startup_ready", "ms", medianOf(done, ms("ready")), medianOf(bares, ms("ready")), 1.5,
                      runs, "process start to SDL, window and renderer made (libraries loaded)");
        bench::report("startup_rss_first_frame", "MiB",
                      medianOf(done, [](const Run& r) { return r.hwmAtFrameMiB; }),
                      medianOf(bares, [](const Run& r) { return r.hwmAtFrameMiB; }), 1.3, runs,
                      "peak resident memory at the first scene frame; floor: the bare start's");
        bench::report("startup_rss_run", "MiB", medianOf(done, [](const Run& r) { return r.maxRssMiB; }),
                      medianOf(bares, [](const Run& r) { return r.maxRssMiB; }), 0, runs,
                      "peak resident memory over the run (downloading and unpacking the module included)");
        std::printf("\n%-8s %9s %9s %9s %9s %13s   (ms, over the runs that reached the first frame)\n", "",
                    "median", "min", "max", "mean", "sd");
        int good = 0;
        for (const auto& r : done)
            good += r.ok;
        for (const char* m : kMilestones) {
            std::vector<double> v;
            for (const auto& r : done)
                if (r.ok && r.ms.count(m)) v.push_back(r.ms.at(m));
            const Summary s = summarise(v);
            std::printf("%-8s %9.1f %9.1f %9.1f %9.1f %13.1f\n", m, s.median, s.min, s.max, s.mean, s.sd);
        }
        if (good > 0) {
            const auto& r = *std::find_if(done.begin(), done.end(), [](const Run& x) { return x.ok; });
            std::printf("\nFirst scene frame: %d draw calls, %d quads\n", r.drawCalls, r.quads);
        }
        std::printf("%d of %d runs reached the first scene\n", good, runs);
        code = good == runs ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        code = 1;
    }
    fs::remove_all(root, ec);
    return code;
}
