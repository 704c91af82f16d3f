#pragma once

#include "com/component/PanelScrollH.h"
#include "com/hall/main/LogoPanel.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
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

// What the room screens share: an opaque background over the whole lobby that takes the touches
// falling on it, the lobby logo, a strip of room buttons (325 high) and a back button. Plain containers,
// not popups.
class RoomScreen : public platform::Sprite {
public:
    std::shared_ptr<platform::Image> backingI; // opaque, under bgI
    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<LogoPanel> logoPanel;
    std::shared_ptr<com::component::PanelScrollH> panelScroll;
    std::shared_ptr<platform::Button> backB;

    // Removes and disposes the strip, then the rest.
    void dispose() override;

protected:
    static constexpr double STRIP_HEIGHT = 325;
    // The background, the logo centred and moved logoDx to the right, and the strip (empty).
    void buildFrame(float logoDx, double spacing);
    // Places and lays out the strip once its buttons are in, then adds the back button.
    void finishFrame(float stripX, float stripY, const std::string& backField, const char* backTexture);
};

} // namespace com::hall::main
