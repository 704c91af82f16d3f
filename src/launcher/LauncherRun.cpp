/*
 * Sets up process-wide platform state before the application exists, then ties the launcher's life
 * to the application's overlay stage. prepareProcess must run first, since the launcher starts
 * working from those folders as soon as it is created.
 */
#include "LauncherRun.h"

#include <SDL.h>

#include "Dravik.h"
#include "LaunchOptions.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/Registry.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/services/Services.h"
#include "platform/text/Fonts.h"

namespace launcher {

void prepareProcess(const LaunchOptions& options) {
    platform::Files::setInstallDir(options.install);
    platform::Files::setStorageDir(options.storage);
    platform::Device::setStorageFolder(options.storage);
    platform::Fonts::addFolder((options.install / "fonts").string());
    // Without a store file on the command line the store keeps its own default record path.
    if (auto store = platform::Services::desktopStoreBilling(); store && !options.storeFile.empty())
        store->setRecordFile(options.storeFile);
    // Landscape, rotated right; touches as touch points.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeRight");
}

LauncherRun::LauncherRun(platform::Application& app) : app_(app) {
    platform::Device::setKeepAwake(true);
    launcher_ = Dravik::create();
    app_.overlay().addChild(launcher_);
}

LauncherRun::~LauncherRun() {
    stop();
}

void LauncherRun::stop() {
    // The null launcher marks a finished stop, so an explicit call followed by the destructor
    // tears down once.
    if (!launcher_) return;
    app_.overlay().removeChildren(0, -1, true);
    platform::Registry::remove(com::core::LauncherServices::REGISTRY_NAME);
    launcher_.reset();
}

} // namespace launcher
