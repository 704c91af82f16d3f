// Whole-game benchmarks run the launcher against an in-process devserver on ephemeral loopback
// ports, over a copy of the install tree that points at it. Programs using this link devserver.
#pragma once

#include "devserver/DevServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace bench {

inline std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Rewrites server.xml and settings.json of a copy of the install tree for this devserver.
inline void pointTreeAt(const std::filesystem::path& tree, const devserver::DevServer& server) {
    writeText(tree / "server.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n"
                                   "  <platform>google</platform>\n  <version>0.1</version>\n"
                                   "  <facebook>100000000000001</facebook>\n  <httpUrl>" +
                                       server.servletUrl() + "</httpUrl>\n  <httpUrlDebug>" +
                                       server.servletUrl() + "</httpUrlDebug>\n</data>\n");
    std::ifstream in(tree / "settings.json");
    auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_object()) {
        settings["assetHost"] = "http://127.0.0.1:" + std::to_string(server.assetPort());
        writeText(tree / "settings.json", settings.dump(2));
    }
}

// A fresh work folder under /tmp holding a copy of the install tree (DRAVIK_INSTALL, else the
// build's) as its "install"; nothing, with the reason printed, when there is no built tree.
inline std::optional<std::filesystem::path> copyInstallTree(const char* program, const char* builtTree) {
    namespace fs = std::filesystem;
    const fs::path source = envOr("DRAVIK_INSTALL", builtTree);
    if (!fs::is_regular_file(source / "settings.json") ||
        !fs::is_regular_file(source / "assets/Dravik_main/Dravik_main.so")) {
        std::fprintf(stderr, "%s: %s is not a built install tree\n", program, source.c_str());
        return std::nullopt;
    }
    std::string pattern = "/tmp/" + std::string(program) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror(program);
        return std::nullopt;
    }
    const fs::path root = pattern;
    std::error_code ec;
    fs::copy(source, root / "install", fs::copy_options::recursive, ec);
    return root;
}

// A child's environment: ours, silent, and headless unless `keepVideo` (a windowed run keeps the
// caller's driver, such as x11 under xvfb-run).
inline std::vector<std::string> childEnvironment(bool keepVideo = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if ((!keepVideo && kv.rfind("SDL_VIDEODRIVER=", 0) == 0) || kv.rfind("SDL_AUDIODRIVER=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    if (!keepVideo) env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

} // namespace bench
