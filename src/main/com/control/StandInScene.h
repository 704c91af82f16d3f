#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace com::control {

// The scene shown for a module key whose own scene is not part of this build: the login
// atlas's background with the game's name and a line saying so. It keeps `run` and the
// launcher's tests on a real, drawn first scene until the login and lobby scenes plug in
// through MainControl::registerScene.
class StandInScene : public platform::Sprite {
public:
    explicit StandInScene(std::string key);

    // Registers a stand-in for each scene key that has no factory yet.
    static void registerMissing();

private:
    void build();
    std::string key_;
};

} // namespace com::control
