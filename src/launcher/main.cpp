// The process entry of the app: the stage, then the launcher on the overlay stage.

#include <SDL.h>

#include <iostream>
#include <optional>

#include "Dravik.h"
#include "LaunchOptions.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/Registry.h"
#include "platform/app/Trace.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/text/Fonts.h"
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
    const auto& install = options->install;
    const auto& storage = options->storage;
    platform::Files::setInstallDir(install);
    platform::Files::setStorageDir(storage);
    platform::Device::setStorageFolder(storage);
    platform::Fonts::addFolder((install / "fonts").string());

    // Landscape, rotated right; touches as touch points.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeRight");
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
    platform::Device::setKeepAwake(true);
    auto launcherRoot = launcher::Dravik::create();
    app.overlay().addChild(launcherRoot);
    const int code = app.run();
    sceneExit.reset();
    app.overlay().removeChildren(0, -1, true);
    platform::Registry::remove(com::core::LauncherServices::REGISTRY_NAME);
    launcherRoot.reset();
    return code;
}
