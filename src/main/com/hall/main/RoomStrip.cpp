/*
 * Makes an empty strip with its size, spacing and hidden scroll bar set, and appends named buttons
 * to it; the caller runs the strip's init after the last button.
 */
#include "com/hall/main/RoomStrip.h"

#include "Main.h"
#include "platform/display/Image.h"

namespace com::hall::main {

std::shared_ptr<com::component::PanelScrollH> makeRoomStrip(double width, double height, double spacing) {
    auto strip = platform::make<com::component::PanelScrollH>();
    strip->panelWidth = width;
    strip->panelHeight = height;
    strip->panelSpacingWidth = spacing;
    strip->setShowMaxCount(5);
    strip->setSlider(platform::make<platform::Image>(Main::texture("defaultWhite")),
                     platform::make<platform::Image>(Main::texture("defaultWhite")), false);
    return strip;
}

// The button is owned by both the container and the caller, who may drop the returned pointer
// without removing it from the strip.
std::shared_ptr<platform::Button> addRoomButton(com::component::PanelScrollH& strip, const std::string& field,
                                                const char* texture) {
    auto tex = Main::texture(texture);
    auto button = platform::make<platform::Button>(tex, tex);
    button->setName(field);
    strip.container->addChild(button);
    return button;
}

} // namespace com::hall::main
