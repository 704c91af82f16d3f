/*
 * Supplies the frame that the room screens share and the strip helpers that the mode carousel uses
 * as well. A screen calls buildFrame, adds its buttons to panelScroll, then calls finishFrame; the
 * buttons need the strip to exist, and the layout needs the buttons. Children are added from back
 * to front: backing, dimmer, logo, strip, back button.
 */
#include "com/hall/main/RoomScreen.h"

#include "com/core/util/SharedAssets.h"
#include "platform/display/Image.h"

#include <cmath>

namespace com::hall::main {

using com::core::util::SharedAssets;

std::shared_ptr<com::component::PanelScrollH> makeRoomStrip(double width, double height, double spacing) {
    auto strip = platform::make<com::component::PanelScrollH>();
    strip->panelWidth = width;
    strip->panelHeight = height;
    strip->panelSpacingWidth = spacing;
    strip->setShowMaxCount(5);
    strip->setSlider(platform::make<platform::Image>(SharedAssets::texture("defaultWhite")),
                     platform::make<platform::Image>(SharedAssets::texture("defaultWhite")), false);
    return strip;
}

std::shared_ptr<platform::Button> addRoomButton(com::component::PanelScrollH& strip, const std::string& field,
                                                const char* texture) {
    auto tex = SharedAssets::texture(texture);
    auto button = platform::make<platform::Button>(tex, tex);
    button->setName(field);
    // Items go into the strip's container without a position; they are laid out later by the
    // strip's init().
    strip.container->addChild(button);
    return button;
}

void RoomScreen::buildFrame(float logoDx, double spacing) {
    // popup_big_bg is the popups' see-through dimmer: the lobby's own backdrop under it keeps the
    // lobby's cards and buttons from showing through this screen.
    backingI = platform::make<platform::Image>(SharedAssets::texture("teenpatti_hall_bg"));
    // The backing takes no touches itself; bgI above it does that.
    backingI->setTouchable(false);
    addChild(backingI);
    bgI = platform::make<platform::Image>(SharedAssets::texture("popup_big_bg"));
    addChild(bgI); // touchable: what falls on it goes no further than this screen
    logoPanel = platform::make<LogoPanel>();
    // Only the centred part is floored, then logoDx is added: a 1280 background, a 401 logo and a
    // logoDx of 5 give 439 + 5 = 444.
    logoPanel->setPosition(std::floor((bgI->width() - logoPanel->width()) / 2) + logoDx, 30);
    addChild(logoPanel);
    // Created here so that buttons can be added, but not yet a child; finishFrame adds it above
    // the logo.
    panelScroll = makeRoomStrip(1440, STRIP_HEIGHT, spacing);
}

void RoomScreen::finishFrame(float stripX, float stripY, const std::string& backField,
                             const char* backTexture) {
    panelScroll->setPosition(stripX, stripY);
    addChild(panelScroll);
    panelScroll->init();
    backB = platform::make<platform::Button>(SharedAssets::texture(backTexture));
    backB->setName(backField);
    backB->setPosition(bgI->x() + 50, bgI->y() + 50);
    addChild(backB);
}

void RoomScreen::dispose() {
    auto keep = self();
    // The strip is null if buildFrame never ran or dispose() already did.
    if (panelScroll) {
        // Taken off first, so Sprite::dispose() below no longer finds the strip among the
        // children.
        panelScroll->removeFromParent();
        panelScroll->dispose();
    }
    panelScroll.reset();
    backB.reset();
    bgI.reset();
    backingI.reset();
    logoPanel.reset();
    Sprite::dispose();
}

} // namespace com::hall::main
