/*
 * Stacks the box, clock and wording from top to bottom, centring the last two across the box by
 * their picture widths.
 */
#include "com/teenpatti/view/PlayingGameTip.h"

#include "com/core/util/Pictures.h"

namespace com::teenpatti::view {

using com::core::util::picture;

PlayingGameTip::PlayingGameTip() {
    setName("playingGameTip");
    setTouchable(false);
    auto bg = picture("game_wait_bg");
    addChild(bg);
    auto clock = picture("game_wait_time");
    clock->setPosition((bg->width() - clock->width()) / 2, 50);
    addChild(clock);
    auto word = picture("game_wait_word");
    // Hangs 10 below the clock, so the clock must be placed first.
    word->setPosition((bg->width() - word->width()) / 2, clock->y() + clock->height() + 10);
    addChild(word);
}

} // namespace com::teenpatti::view
