#pragma once

// The raise panel's control: which amounts it offers, what a chosen amount sends, and giving the
// turn back when the player dismisses it. Owned by the table controller, which passes on the
// panel's presses.

#include <array>
#include <optional>

namespace com::teenpatti::control {

class DeskControl;

class RaisePanelControl {
public:
    explicit RaisePanelControl(DeskControl& desk) : desk_(desk) {}

    // The five amounts of a table snapshot (none hides its button).
    void setAmounts(const std::array<std::optional<double>, 5>& amounts);
    // Opens the panel with the amounts above the local player's stake; the fifth never shows.
    void open();
    // An amount button: with enough coins the raise goes out and the panel closes; else a toast.
    void choose(int index);
    // The dimmer: the panel closes and the player may act again on this turn.
    void dimmerReleased();
    void close();

private:
    DeskControl& desk_; // the controller owns this control
};

} // namespace com::teenpatti::control
