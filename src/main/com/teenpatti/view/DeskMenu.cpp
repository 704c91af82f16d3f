/*
 * Stacks a four-button panel over a 1440 by 900 dimmer and listens on the menu itself for the
 * events of both. After the constructor hides it, the only change it makes to its own visibility
 * is to hide again.
 */
#include "com/teenpatti/view/DeskMenu.h"

#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "platform/event/TouchEvent.h"

namespace com::teenpatti::view {

using com::core::util::picture;
using com::core::util::SharedAssets;

DeskMenu::DeskMenu() {
    setName("deskMenu");
    quadBg = platform::make<platform::Quad>(1440, 900, 0x000000);
    quadBg->setAlpha(0.7f);
    addChild(quadBg);
    panel = platform::make<platform::Sprite>();
    panel->addChild(picture("game_menu_bg"));
    auto button = [this](std::shared_ptr<platform::Button>& field, const char* name, float x, float y) {
        field = platform::make<platform::Button>(SharedAssets::texture(name));
        field->setName(name);
        field->setPosition(x, y);
        panel->addChild(field);
    };
    button(game_menu_back, "game_menu_back", 10, 30);
    button(game_menu_stand, "game_menu_stand", 10, 130);
    button(game_menu_change, "game_menu_change", 10, 230);
    button(game_menu_how, "game_menu_how", 5, 330);
    addChild(panel);
    addEventListener(platform::Event::TOUCH, [this](platform::Event& e) {
        auto* te = dynamic_cast<platform::TouchEvent*>(&e);
        // The target test keeps a touch that ends on the panel or a button from closing the menu.
        if (te && e.target() == quadBg.get() && te->getTouch(quadBg.get(), platform::TouchPhase::Ended))
            setVisible(false);
    });
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) {
        if (e.target() == game_menu_back.get() && onBack) {
            // Calls a copy, because the handler may lead to dispose, which clears onBack while the
            // function would still be running.
            auto fn = onBack;
            fn();
        }
    });
    setVisible(false);
}

void DeskMenu::dispose() {
    onBack = nullptr;
    Sprite::dispose();
}

} // namespace com::teenpatti::view
