#pragma once

#include <string>

namespace com::core::util {

// The table's sound effects. Plays only while the player is at a table, each play at the effect
// volume of that moment (gameSoundVolume / 100, 0 while the app is in the background); a later
// change of the volume or of the app's state leaves a running play as it is, and nothing stops
// another. A sound that is not loaded is not waited for: that play is silent and, once the
// table's sounds have loaded, the file is fetched so that a later play finds it.
class SoundManager {
public:
    static SoundManager& getInstance();

    void playGameSound(const std::string& name);

private:
    SoundManager() = default;
};

} // namespace com::core::util
