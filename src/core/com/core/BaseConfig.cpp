/*
 * Holds the single copy of the shared settings with their start values, as plain statics without
 * locking, plus a URL choice and a reset.
 */
#include "com/core/BaseConfig.h"

namespace com::core {

bool BaseConfig::debug = true;
std::int32_t BaseConfig::contentWidth = 0;
std::int32_t BaseConfig::contentHeight = 0;
double BaseConfig::gameHallScaleX = 0;
double BaseConfig::gameHallScaleY = 0;
std::string BaseConfig::platform;
std::string BaseConfig::httpUrl;
std::string BaseConfig::httpUrlDebug;
std::string BaseConfig::faceBookID;
std::optional<std::string> BaseConfig::loginPriseConfig;
std::uint32_t BaseConfig::gameSoundVolume = 50;
std::uint32_t BaseConfig::bgMusicVolume = 50;
std::string BaseConfig::verNum = "0.1";
bool BaseConfig::isOpenShock = false;
std::string BaseConfig::flurryIosId;
std::string BaseConfig::flurrAndroidyId;

// Returns a reference to the live field, so a caller that keeps it sees later assignments; copy it
// to hold a fixed value.
const std::string& BaseConfig::getCurrHttpUrl() {
    return debug ? httpUrlDebug : httpUrl;
}

// Repeats the start values above by hand, so a new field or changed default must be entered in
// both places.
void BaseConfig::resetForTests() {
    debug = true;
    contentWidth = contentHeight = 0;
    gameHallScaleX = gameHallScaleY = 0;
    platform.clear();
    httpUrl.clear();
    httpUrlDebug.clear();
    faceBookID.clear();
    loginPriseConfig.reset();
    gameSoundVolume = bgMusicVolume = 50;
    verNum = "0.1";
    isOpenShock = false;
    flurryIosId.clear();
    flurrAndroidyId.clear();
}

} // namespace com::core
