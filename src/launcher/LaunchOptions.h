#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

// The command line: --install DIR --storage DIR [--windowed] [--headless] [--size WxH]
// [--exit-after-scene FRAMES] [--store FILE], or --help.
struct LaunchOptions {
    std::filesystem::path install;
    std::filesystem::path storage;
    bool windowed = false;
    bool headless = false;
    int width = 1440;
    int height = 900;
    // Quit FRAMES frames after the main module shows its first scene (start-up timings); 0 = run
    // until closed.
    int exitAfterScene = 0;
    // Where the desktop store stand-in keeps the items bought and not yet consumed, as a store
    // does on its own disk (--store FILE); empty: ".store.json" in the storage folder.
    std::filesystem::path storeFile;
    // --help (or -h) anywhere on the line: print the usage and stop; nothing else is read.
    bool help = false;

    // Nothing when the line does not read; *error says why.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args, std::string* error);
    static const char* usage();

    // Makes the storage folder when missing and both folders absolute. False, with *error naming
    // the folder and the system's reason, when either cannot serve.
    bool prepareFolders(std::string* error);
};

} // namespace launcher
