/*
 * Filters each effect request by table state, loaded sound and time since its last start, then
 * plays it.
 */
#include "com/core/util/SoundManager.h"

#include "com/core/BaseConfig.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/SharedAssets.h"
#include "platform/app/Clock.h"
#include "platform/assets/AssetManager.h"
#include "platform/media/Sound.h"

#include <algorithm>

namespace com::core::util {

SoundManager& SoundManager::getInstance() {
    static SoundManager manager;
    return manager;
}

void SoundManager::playGameSound(const std::string& name) {
    auto& player = PlayerDataBase::instance();
    if (!player.isInGame) return;
    auto assets = SharedAssets::manager();
    if (!assets || !assets->hasSound(name)) {
        // Returns before lastStart_ is written, so a missing sound does not hold back a later
        // play.
        if (missing_) missing_(name);
        return;
    }
    const double now = platform::Clock::current().seconds();
    auto last = lastStart_.find(name);
    // A clock reading earlier than the last start lets the effect play, rather than muting it
    // until the clock catches up.
    if (last != lastStart_.end() && now >= last->second && now - last->second < kSameEffectSeconds) return;
    lastStart_[name] = now;
    double volume = player.onActivate ? std::min(BaseConfig::gameSoundVolume, 100u) / 100.0 : 0.0;
    assets->sound(name)->play(0, 0, volume);
}

} // namespace com::core::util
