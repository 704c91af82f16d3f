#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

namespace com::teenpatti::view {

// One stake on the table: a chip picture by amount and room, with the amount written on it.
// Takes no touches.
class Chip : public platform::Sprite {
public:
    // The chip for the room of the player record.
    explicit Chip(double amount);

    // 1 for room "11", 10 "12", 100 "13", 1000 "14", else 1.
    static std::uint32_t roomTimes(const std::string& roomId);
    // "game_raise_lever1".."4" for an amount and a room multiplier.
    static std::string textureFor(double amount, std::uint32_t times);

    double amount() const { return amount_; }

    std::shared_ptr<platform::Image> chipImage;
    std::shared_ptr<platform::TextField> numTextFiled;
    std::uint32_t roomTimes_ = 1;

private:
    double amount_;
};

} // namespace com::teenpatti::view
