#pragma once

#include <functional>
#include <map>
#include <string>

namespace com::core::util {

// The table's sound effects. Plays only while the player is at a table, each play at the effect
// volume of that moment (gameSoundVolume / 100, 0 while the app is in the background); a later
// change of the volume or of the app's state leaves a running play as it is, and nothing stops
// another. A sound that is not loaded is not waited for: that play is silent and goes to the
// missing-sound handler, which the table registers (it fetches the file so that a later play
// finds it). An effect asked for again within kSameEffectSeconds of its last start (several bets
// arriving in one frame) is not started twice: both plays would begin on the same mixer period and
// only double its level, towards full scale.
class SoundManager {
public:
    static constexpr double kSameEffectSeconds = 0.03; // more than one mixer period (23 ms)
    using MissingSound = std::function<void(const std::string& name)>;

    static SoundManager& getInstance();

    void playGameSound(const std::string& name);
    // Replaces the handler of a play whose sound is not loaded (none: the play is just silent).
    void setMissingSound(MissingSound handler) { missing_ = std::move(handler); }

private:
    SoundManager() = default;
    MissingSound missing_;
    std::map<std::string, double> lastStart_; // clock seconds of each effect's last start
};

} // namespace com::core::util
