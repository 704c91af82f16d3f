#pragma once

#include <memory>
#include <string_view>

namespace platform {
class Application;
}

namespace launcher::util {

// For whole-process start-up timings (bench/startup, `teenpatti --exit-after-scene N`). Once the
// main module traces the built view of its first scene ("view built: KEY"; the scene switch's
// "cutoverGame: KEY shown" comes earlier, while the scene's atlases still load), traces the cost
// of that scene's first frame (still under the loading screen) as "launcher: first scene frame:
// D draw calls, Q quads"; once the loading screen has gone ("loading screen hidden"), the first
// frame a player can touch as "launcher: first scene touchable: D draw calls, Q quads", and quits
// the application after N frames of that. The run itself is left as it is.
class FirstSceneExit {
public:
    static constexpr std::string_view SHOWN_PREFIX = "view built: ";
    static constexpr std::string_view HIDDEN = "loading screen hidden";

    FirstSceneExit(platform::Application& app, int frames);
    ~FirstSceneExit();
    FirstSceneExit(const FirstSceneExit&) = delete;
    FirstSceneExit& operator=(const FirstSceneExit&) = delete;

    bool shown() const;
    int framesDrawn() const;     // frames rendered since the scene was shown
    int framesTouchable() const; // of those, since the loading screen went

private:
    struct State;
    std::shared_ptr<State> s_;
    int sink_ = 0;
};

} // namespace launcher::util
