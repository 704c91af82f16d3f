#pragma once

#include "com/teenpatti/view/LabelButton.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com::teenpatti::view {

// The raise chooser: five amount buttons (lever 1 to 4 and rush) on a panel over a dimmed
// table. It reports taps and leaves every decision to the table's controller.
class RaisePanel : public platform::Sprite {
public:
    RaisePanel();

    std::shared_ptr<platform::Quad> quadBg;
    std::shared_ptr<platform::Sprite> panel;
    std::shared_ptr<LabelButton> game_raise_lever1B, game_raise_lever2B, game_raise_lever3B,
        game_raise_lever4B, game_raise_rushB;
    std::vector<std::shared_ptr<LabelButton>> chips;

    // The five amounts as texts; an empty text, or one that is no finite number, hides its
    // button whenever the panel opens.
    void setAmounts(const std::vector<std::string>& texts);
    // Shows the panel with the buttons whose flag is set and that have an amount; the rush
    // button never shows.
    void open(const std::vector<bool>& shown);
    void close();

    std::function<void(int index, const std::string& text)> onAmount;
    std::function<void()> onDimmerReleased;

    void dispose() override;

private:
    std::vector<std::string> texts_;
};

} // namespace com::teenpatti::view
