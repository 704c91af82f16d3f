// teenpatti-player: the real launcher and main module, headless in this process, played by a
// script (docs/player.md).

#include "LaunchOptions.h"
#include "LauncherRun.h"
#include "Player.h"
#include "Script.h"
#include "platform/app/Trace.h"
#include "platform/testing/TestApp.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

const char* usage() {
    return "usage: teenpatti-player --install DIR --storage DIR --script FILE [--size WxH]\n"
           "                        [--shots DIR] [--step-limit SECONDS] [--realtime] [--quiet]\n"
           "                        [--trace-file FILE] [--help]\n"
           "  --install DIR, --storage DIR, --size WxH, --store FILE   as for teenpatti\n"
           "  --script FILE        the steps to play (docs/player.md)\n"
           "  --shots DIR          where screenshots go ($DRAVIK_BUILD_DIR/screenshots, else ./screenshots)\n"
           "  --step-limit SECONDS each step's time limit until the script sets one (15)\n"
           "  --realtime           never let game time run ahead of the wall clock\n"
           "  --quiet              the trace is not echoed to standard error\n"
           "  --trace-file FILE    the whole trace is also written to FILE\n"
           "exit status: 0 every step passed, 1 a step failed, 2 bad arguments or script";
}

// What the command line asked for. A path left empty means the option was not given, and
// launcherArgs keeps the words meant for launcher::LaunchOptions::parse.
struct Options {
    fs::path script, shots, traceFile;
    double stepLimit = 15;
    bool realtime = false, quiet = false;
    std::vector<std::string> launcherArgs;
};

// Stops at the first bad word and returns false with the reason in `error`; `o` may then be half
// filled. An option given twice keeps its last value.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next word and moves `i` past it, so the loop does not read a value as an
        // option; null when the line ends first.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--script" || a == "--shots" || a == "--trace-file") {
            const char* v = value();
            // An empty path is refused here because later code reads an empty path as "not given".
            if (!v || !*v) {
                error = a + " needs a path";
                return false;
            }
            (a == "--script" ? o.script : a == "--shots" ? o.shots : o.traceFile) = v;
        } else if (a == "--step-limit") {
            const char* v = value();
            std::string_view text = v ? v : "";
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), o.stepLimit);
            // The whole word must be the number: "2.5" passes, while "15s" stops at the s and is
            // refused. The test is !(x > 0) rather than x <= 0 so that "nan", which from_chars
            // accepts, is refused too.
            if (!v || ec != std::errc() || p != text.data() + text.size() || !(o.stepLimit > 0)) {
                error = "--step-limit needs a number of seconds above 0";
                return false;
            }
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--windowed" || a == "--exit-after-scene") {
            error = a + " is not for the player: it always runs headless and ends with its script";
            return false;
        } else if (a == "--headless") {
            // always
        } else {
            // Anything unknown goes on in its order, an option and its value as two entries:
            // "--size", then "800x600". A misspelt option is therefore judged by the launcher's
            // parser.
            o.launcherArgs.push_back(a);
        }
    }
    if (o.script.empty()) {
        error = "--script is required";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Looked for before any parsing, so help is printed with status 0 even when --script is
    // missing or another argument is bad.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << usage() << "\n";
            return 0;
        }
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::cerr << "teenpatti-player: " << error << "\n" << usage() << "\n";
        return 2;
    }
    auto launch = launcher::LaunchOptions::parse(o.launcherArgs, &error);
    if (!launch) {
        std::cerr << "teenpatti-player: " << error << "\n" << usage() << "\n";
        return 2;
    }
    // Every line is read before the game starts.
    auto parsed = player::parseScriptFile(o.script);
    if (!parsed.script) {
        for (const auto& e : parsed.errors)
            std::cerr << e << "\n";
        return 2;
    }
    // Folders are made only once the script has been read, so a script with errors leaves no
    // storage folder behind; the end-to-end test checks this.
    if (!launch->prepareFolders(&error)) {
        std::cerr << "teenpatti-player: " << error << "\n";
        return 2;
    }
    if (o.shots.empty()) {
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        o.shots = fs::path(build ? build : ".") / "screenshots";
    }
    // Headless and silent unless the caller chose a sound driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::ofstream traceFile;
    if (!o.traceFile.empty()) {
        traceFile.open(o.traceFile, std::ios::trunc);
        if (!traceFile) {
            std::cerr << "teenpatti-player: cannot write " << o.traceFile << "\n";
            return 2;
        }
    }
    launcher::prepareProcess(*launch);
    if (o.quiet) platform::Trace::setEcho(false);
    // Added before the app is built, so that its start-up lines reach the file. --quiet turns off
    // only the echo, and 0 marks that no trace file was asked for.
    const int sink =
        traceFile.is_open()
            ? platform::Trace::addSink([&traceFile](std::string_view line) { traceFile << line << '\n'; })
            : 0;
    // Kept outside the block so that the result outlives the app, the launcher run and the player,
    // which are destroyed in reverse order at its end.
    bool passed = false;
    {
        platform::testing::TestApp app(launch->width, launch->height);
        if (!app.app().ok()) {
            std::cerr << "teenpatti-player: no headless window\n";
            return 1;
        }
        launcher::LauncherRun run(app.app());
        player::PlayerOptions po;
        po.shots = o.shots;
        po.storage = launch->storage;
        po.stepLimit = o.stepLimit;
        po.realtime = o.realtime;
        // The script's name without folder or extension: "scripts/first-start.play" gives
        // "first-start", and the tests look for its screenshots under first-start/ in the shots
        // folder.
        po.runName = o.script.stem().string();
        std::cout << "teenpatti-player: " << o.script.string() << " (" << parsed.script->steps.size()
                  << " steps)" << std::endl;
        player::Player p(app, po, std::cout);
        passed = p.run(*parsed.script);
        // Reached whether the script passed or failed, while the app it runs on still exists.
        run.stop();
    }
    // Removed after the block, so lines traced while the app shuts down are still written.
    if (sink) platform::Trace::removeSink(sink);
    return passed ? 0 : 1;
}
