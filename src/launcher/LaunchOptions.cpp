#include "LaunchOptions.h"

#include <charconv>

namespace launcher {

namespace {
// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// leaves characters unread. w may already be set when the height fails; parse then drops the whole
// value.
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    // from_chars skips no spaces and takes no plus sign, and the end check refuses trailing text
    // such as "900px". An empty half, as in "x900", fails as well.
    auto num = [](std::string_view s, int& out) {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size() && out > 0 && out <= 16384;
    };
    return num(std::string_view(text).substr(0, x), w) && num(std::string_view(text).substr(x + 1), h);
}

// Writes out only after every check, so a refused text, including one too large for an int, leaves
// the caller's value as it was.
bool parseCount(const std::string& text, int low, int high, int& out) {
    int n = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || p != text.data() + text.size() || n < low || n > high) return false;
    out = n;
    return true;
}
} // namespace

const char* LaunchOptions::usage() {
    return "usage: teenpatti --install DIR --storage DIR [--windowed] [--headless] [--size WxH]\n"
           "                 [--exit-after-scene FRAMES] [--store FILE] [--help]\n"
           "  --install DIR      the packaged files: server.xml, settings.json, launcher/, assets/\n"
           "  --storage DIR      the game's own writable folder (made when missing)\n"
           "  --windowed         a window instead of the full screen\n"
           "  --headless         no window at all\n"
           "  --size WxH         the screen size in pixels (1440x900)\n"
           "  --exit-after-scene FRAMES\n"
           "                     quit FRAMES frames after the main module's first scene is\n"
           "                     uncovered (its loading screen gone)\n"
           "  --store FILE       where the desktop store keeps what was bought and not yet used up\n"
           "                     (.store.json in the storage folder)\n"
           "  --help, -h         this text";
}

bool LaunchOptions::prepareFolders(std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    const fs::path in = fs::absolute(install, ec);
    if (ec) return fail("the install folder " + install.string() + " cannot be found: " + ec.message());
    if (!fs::is_directory(in, ec)) {
        if (!ec && fs::exists(in, ec)) return fail("the install folder " + in.string() + " is not a folder");
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return fail("cannot open the install folder " + in.string() + ": " + ec.message());
    }
    const fs::path st = fs::absolute(storage, ec);
    if (ec) return fail("the storage folder " + storage.string() + " cannot be found: " + ec.message());
    if (!fs::is_directory(st, ec)) {
        ec.clear();
        fs::create_directories(st, ec);
        if (ec) return fail("cannot make the storage folder " + st.string() + ": " + ec.message());
        if (!fs::is_directory(st, ec)) return fail("the storage folder " + st.string() + " is not a folder");
    }
    install = in;
    storage = st;
    storeFile = storeFile.empty() ? st / ".store.json" : fs::absolute(storeFile, ec);
    return true;
}

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& args, std::string* error) {
    LaunchOptions o;
    auto fail = [error](std::string why) -> std::optional<LaunchOptions> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            (void)what;
            return &args[++i];
        };
        if (a == "--install" || a == "--storage") {
            const std::string* v = value(a.c_str());
            if (!v || v->empty()) return fail(a + " needs a folder");
            (a == "--install" ? o.install : o.storage) = *v;
        } else if (a == "--store") {
            const std::string* v = value("file");
            if (!v || v->empty()) return fail("--store needs a file");
            o.storeFile = *v;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--size") {
            const std::string* v = value("size");
            if (!v || !parseSize(*v, o.width, o.height)) return fail("--size needs WIDTHxHEIGHT");
        } else if (a == "--exit-after-scene") {
            const std::string* v = value("frames");
            if (!v || !parseCount(*v, 1, 1000000, o.exitAfterScene))
                return fail("--exit-after-scene needs a number of frames from 1 to 1000000");
        } else {
            return fail("unknown argument " + a);
        }
    }
    if (o.install.empty()) return fail("--install is required");
    if (o.storage.empty()) return fail("--storage is required");
    return o;
}

} // namespace launcher
