#pragma once

#include "platform/display/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace com::teenpatti::view {

// The table menu. Built hidden and never shown: nothing at the table opens it. A touch that ends
// on its dimmer hides it; its back button leaves for the lobby; the other three do nothing.
class DeskMenu : public platform::Sprite {
public:
    DeskMenu();

    std::shared_ptr<platform::Quad> quadBg;
    std::shared_ptr<platform::Sprite> panel;
    std::shared_ptr<platform::Button> game_menu_back, game_menu_stand, game_menu_change, game_menu_how;

    std::function<void()> onBack;
    void dispose() override;
};

} // namespace com::teenpatti::view
