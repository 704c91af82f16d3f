#pragma once

#include <memory>

namespace platform {
class Application;
}

namespace launcher {

class Dravik;
struct LaunchOptions;

// What the `teenpatti` process does around its frame loop, shared with the scripted player
// (tests/e2e/player), which drives the same start on its own clock.

// Before the Application exists: the install and storage folders (already prepared), the device's
// storage, the install tree's fonts and the landscape orientation.
void prepareProcess(const LaunchOptions& options);

// The launcher on the application's overlay stage: start-up (settings, server.xml, the update
// check) begins at once. stop() (or the destructor) takes everything off the overlay, the main
// module's root with it, disposes it and withdraws the "Dravik" services.
class LauncherRun {
public:
    explicit LauncherRun(platform::Application& app);
    ~LauncherRun();
    LauncherRun(const LauncherRun&) = delete;
    LauncherRun& operator=(const LauncherRun&) = delete;

    const std::shared_ptr<Dravik>& launcher() const { return launcher_; }
    void stop();

private:
    platform::Application& app_;
    std::shared_ptr<Dravik> launcher_;
};

} // namespace launcher
