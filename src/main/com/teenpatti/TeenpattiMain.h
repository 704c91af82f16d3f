#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace com::teenpatti {

namespace view {
class PlayingGameTip;
}

// The table module's root, one per visit: marks the player as being at a table, loads the
// table's atlases behind the loading screen when they are not loaded yet, then makes the facade
// and the table screen, and has the table's sounds loaded. Its disposal ends the visit, once,
// however the table leaves the scene layer.
class TeenpattiMain : public platform::Sprite {
public:
    TeenpattiMain();
    ~TeenpattiMain() override;

    // What MainControl builds for "Dravik_teenpatti": a new root, or the table screen when the
    // root built it at once (so the screen ends on top of the scene layer).
    static std::shared_ptr<platform::DisplayObject> makeScene();
    // Registers makeScene for "Dravik_teenpatti".
    static void registerScene();

    static std::shared_ptr<TeenpattiMain> create();

    std::shared_ptr<view::PlayingGameTip> playeringGameTip;

    // Downloads one sound file from the asset host, stores it and loads it.
    void startLoadSoundByName(const std::string& file);

    void dispose() override;
    bool visitEnded() const { return ended_; }

private:
    void start();
    void cannotLoad();
    bool ended_ = false;
};

} // namespace com::teenpatti
