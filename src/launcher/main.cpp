// The process entry of the app: the stage, then the launcher on the overlay stage.

#include <SDL.h>

#include <iostream>
#include <optional>

#include "LaunchOptions.h"
#include "LauncherRun.h"
#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "util/FirstSceneExit.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = launcher::LaunchOptions::parse(args, &error);
    if (!options) {
        std::cerr << "teenpatti: " << error << "\n" << launcher::LaunchOptions::usage() << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << launcher::LaunchOptions::usage() << "\n";
        return 0;
    }
    if (!options->prepareFolders(&error)) {
        std::cerr << "teenpatti: " << error << "\n";
        return 2;
    }
    launcher::prepareProcess(*options);

    platform::AppConfig config;
    config.fullscreen = !options->windowed && !options->headless;
    config.headless = options->headless;
    config.width = options->width;
    config.height = options->height;
    platform::Application app(config);
    if (!app.ok()) {
        std::cerr << "teenpatti: no window\n";
        return 1;
    }
    std::optional<launcher::util::FirstSceneExit> sceneExit;
    if (options->exitAfterScene > 0) {
        // Start-up timings read the time it took to load the libraries and make the window.
        platform::trace("startup: application ready");
        sceneExit.emplace(app, options->exitAfterScene);
    }
    launcher::LauncherRun run(app);
    const int code = app.run();
    sceneExit.reset();
    run.stop();
    return code;
}
