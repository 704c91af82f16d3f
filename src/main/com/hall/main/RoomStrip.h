#pragma once

#include "com/component/PanelScrollH.h"
#include "platform/display/Button.h"
#include "platform/event/Event.h"

#include <memory>
#include <string>

namespace com::hall::main {

// The horizontal strip of the mode carousel and the room screens: at most 5 items shown, and a
// scroll bar of plain pictures handed over hidden.
std::shared_ptr<com::component::PanelScrollH> makeRoomStrip(double width, double height, double spacing);
// A button of one texture (up and down alike), named by its field, at the end of the strip.
std::shared_ptr<platform::Button> addRoomButton(com::component::PanelScrollH& strip, const std::string& field,
                                                const char* texture);

// Runs fn on "triggered" while the owner lives.
template <class T, class F> void onPress(platform::Button& button, std::weak_ptr<T> owner, F fn) {
    button.addEventListener(platform::Event::TRIGGERED, [owner = std::move(owner), fn](platform::Event&) {
        if (owner.lock()) fn();
    });
}

} // namespace com::hall::main
