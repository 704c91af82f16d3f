#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace com::core {

// Process-wide configuration. The launcher writes the screen values and the values of
// "server.xml" before it loads the main module; both modules read and write the same fields,
// which live once in libdravik_core. Nothing here is saved: every start begins with these defaults.
class BaseConfig {
public:
    // Servlet choice of getCurrHttpUrl; nothing changes it, so requests go to httpUrlDebug.
    static bool debug;

    // The design stage every layout works in, and its centre.
    static constexpr std::int32_t stageWidth = 1440;
    static constexpr std::int32_t stageHeight = 900;
    static constexpr std::int32_t stageHalfWidth = 720;
    static constexpr std::int32_t stageHalfHeight = 450;

    // Full-screen size in device pixels and the two independent stretch factors
    // (contentWidth / stageWidth, contentHeight / stageHeight).
    static std::int32_t contentWidth;
    static std::int32_t contentHeight;
    static double gameHallScaleX;
    static double gameHallScaleY;

    // Values of "server.xml".
    static std::string platform;
    static std::string httpUrl;
    static std::string httpUrlDebug;
    static std::string faceBookID; // empty: no Facebook initialisation

    // The seven daily sign-in rewards joined by ","; no value until the first login reply.
    static std::optional<std::string> loginPriseConfig;

    // Volumes from 0 to 100.
    static std::uint32_t gameSoundVolume;
    static std::uint32_t bgMusicVolume;

    static std::string verNum;
    static bool isOpenShock;

    // The analytics API key for each store; a setting, filled by the launcher at start.
    static std::string flurryIosId;
    static std::string flurrAndroidyId;

    // httpUrlDebug while debug is true, else httpUrl.
    static const std::string& getCurrHttpUrl();

    // Puts every field back to its start value (tests; the game never calls it).
    static void resetForTests();
};

} // namespace com::core
