#pragma once

#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

class Main;

namespace LoadingModuleProgress {
class LoadingModuleProgress;
}

// The main module's entry: the object the launcher places on its overlay stage. Once there it
// takes the screen over from the launcher, shows the loading screen, starts the root Main on
// the game stage, and turns activate and deactivate into the player's foreground flag and the
// lobby music's restart and stop.
class Dravik_main : public platform::Sprite {
public:
    // The lobby controller's music calls; each answers false when there is no lobby controller
    // (the call is then traced and otherwise ignored).
    struct MusicHooks {
        std::function<bool()> recoverySound;
        std::function<bool()> stopSound;
    };

    Dravik_main();
    ~Dravik_main() override;

    static std::shared_ptr<Dravik_main> create();
    static std::shared_ptr<Dravik_main> instance();

    // The lobby plugs its music in here.
    static void setMusicHooks(MusicHooks hooks);

    // Shows the loading screen reset to 0 % (made and stretched to the screen on first use).
    void showLoadingModuleProgress();
    // Moves the bar to ratio (0..1); ignored before the first show.
    void updateLoadingModuleProgress(double ratio);
    void hideLoadingModuleProgress();

    const std::shared_ptr<platform::Sprite>& progressLayer() const { return progressLayer_; }
    const std::shared_ptr<LoadingModuleProgress::LoadingModuleProgress>& loadingScreen() const {
        return loading_;
    }
    const std::shared_ptr<Main>& root() const { return root_; }

    // Runs the start once; done by the first "addedToStage".
    void onAddedToStage();
    void onActivate();
    void onDeactivate();

    void dispose() override;

private:
    std::shared_ptr<platform::Sprite> progressLayer_;
    std::shared_ptr<LoadingModuleProgress::LoadingModuleProgress> loading_;
    std::shared_ptr<Main> root_;
    bool started_ = false;
    int activateId_ = 0, deactivateId_ = 0;
};
