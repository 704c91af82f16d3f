/*
 * Picks a chip picture from the amount and the room's multiplier, and writes the amount over it.
 */
#include "com/teenpatti/view/Chip.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/core/util/Util.h"

#include <algorithm>
#include <cmath>

namespace com::teenpatti::view {

using com::core::util::picture;

std::uint32_t Chip::roomTimes(const std::string& roomId) {
    if (roomId == "12") return 10;
    if (roomId == "13") return 100;
    if (roomId == "14") return 1000;
    return 1;
}

std::string Chip::textureFor(double amount, std::uint32_t times) {
    // In 64-bit reals: nothing wraps, however large the amount or the room.
    double m = double(times);
    // Written as a negated test so that NaN, which fails every comparison, gets the lowest chip.
    // With times 10 the limits are 2000, 5000 and 20000: 2000 gives lever1, 2001 lever2, 20001
    // lever4.
    if (!(amount > 200 * m)) return "game_raise_lever1";
    if (amount <= 500 * m) return "game_raise_lever2";
    if (amount <= 2000 * m) return "game_raise_lever3";
    return "game_raise_lever4";
}

Chip::Chip(double amount) : amount_(amount) {
    setName("chip");
    setTouchable(false);
    roomTimes_ = roomTimes(com::core::PlayerDataBase::instance().playerRoomId);
    chipImage = picture(textureFor(amount, roomTimes_));
    addChild(chipImage);
    // Only the label falls back to 0 for NaN or a negative; amount() still returns the value
    // given.
    double whole = (std::isnan(amount) || amount < 0) ? 0 : amount;
    platform::TextFormat format = com::core::util::TextFormatStyle::format_36_ffffff();
    format.horizontalAlign = platform::HAlign::Center;
    format.verticalAlign = platform::VAlign::Center;
    numTextFiled =
        platform::make<platform::TextField>(220, 100, com::core::util::Util::cuteNum(whole), format);
    numTextFiled->setName("numTextFiled");
    numTextFiled->setWordWrap(true);
    numTextFiled->setTouchable(false);
    float w = chipImage->width(), h = chipImage->height();
    // A picture up to 220 wide puts the field at x -25; one 300 wide gives 80 / 2 - 25 = 15.
    numTextFiled->setPosition((std::max(w, 220.0f) - 220) / 2 - 25, h * 0.5f - 60);
    addChild(numTextFiled);
}

} // namespace com::teenpatti::view
