#pragma once

#include "platform/display/Sprite.h"

namespace com::teenpatti::view {

// The tip shown while the player waits for the next hand: a box with a clock and a line of text.
// Takes no touches, so the table below stays usable.
class PlayingGameTip : public platform::Sprite {
public:
    PlayingGameTip();
};

} // namespace com::teenpatti::view
