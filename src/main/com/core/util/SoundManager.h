#pragma once

#include <functional>
#include <string>

namespace com::core::util {

// The table's sound effects. Plays only while the player is at a table, each play at the effect
// volume of that moment (gameSoundVolume / 100, 0 while the app is in the background); a later
// change of the volume or of the app's state leaves a running play as it is, and nothing stops
// another. A sound that is not loaded is not waited for: that play is silent and goes to the
// missing-sound handler, which the table registers (it fetches the file so that a later play
// finds it).
class SoundManager {
public:
    using MissingSound = std::function<void(const std::string& name)>;

    static SoundManager& getInstance();

    void playGameSound(const std::string& name);
    // Replaces the handler of a play whose sound is not loaded (none: the play is just silent).
    void setMissingSound(MissingSound handler) { missing_ = std::move(handler); }

private:
    SoundManager() = default;
    MissingSound missing_;
};

} // namespace com::core::util
