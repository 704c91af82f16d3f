#pragma once

#include <cstdint>
#include <string>

namespace com::core {

// The one record of the logged-in player and of the run's flags, shared by the launcher and the
// main module. Fields are read and written directly. Log out clears nothing: the next login reply
// overwrites what it carries.
class PlayerDataBase {
public:
    static constexpr const char* SYSTEM_IOS = "system_ios";
    static constexpr const char* SYSTEM_ANDROID = "system_android";
    static constexpr const char* COINS = "coins"; // balance kind of rooms entered by coin balance

    static PlayerDataBase& instance();

    std::string onlyID; // device identity; never traced
    std::string os;     // SYSTEM_IOS, SYSTEM_ANDROID or empty
    std::string playerId;
    std::string token; // never assigned; fills its slot in the request signature
    std::string playerName = "未登录";
    std::string headUrl; // "0".."5" a built-in avatar, longer a picture URL, empty the default head
    double haveMoney = 0;
    double haveDiamond = 0;
    // N (1..7): day N of the sign-in is due today; N + 100: today's reward is taken.
    std::int32_t loginDay = 0;
    bool isneedSiginShow = true;
    bool isneedNewGuideShow = true;
    bool isNewPlayer = true;
    bool isInGame = false;
    bool isIndesk = false;
    std::string playerRoomId; // "11" basic, "12" middle, "13" royal, "14" VIP
    std::int32_t allWin = 0;
    std::int32_t allLoss = 0;
    std::string bigParr;
    bool isroomConfig = false;
    bool onActivate = false;
    // 1 first start, 2 login scene / log out / leaving the table, 3 entering a stake room.
    std::uint32_t loadBgType = 1;

    // True while today's sign-in reward is still to be claimed (a missing day, 0, counts).
    bool isSignInDue() const { return loginDay < 100; }

    // Puts every field back to its start value (tests; the game never calls it).
    void resetForTests() { *this = PlayerDataBase(); }

private:
    PlayerDataBase() = default;
};

} // namespace com::core
