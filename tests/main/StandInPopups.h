#pragma once

// Small named popups for tests of the lobby itself: every popup key gets "standIn:KEY", a panel
// with the key as its title and a close button "standInClose" that closes it as every lobby
// popup closes (removed and disposed at the end of the fade).

#include "com/hall/control/HallHooks.h"
#include "com/hall/popup/LobbyPopup.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/event/TouchEvent.h"

#include <string>

namespace test_popups {

class StandInPopup : public com::hall::popup::LobbyPopup {
public:
    explicit StandInPopup(const std::string& key) {
        setName("standIn:" + key);
        initAlphaBg();
        auto p = platform::make<platform::Sprite>();
        p->addChild(platform::make<platform::Quad>(640, 360, 0x3a2030));
        auto title =
            platform::make<platform::TextField>(640, 250, key, platform::TextFormat("Verdana", 44, 0xFFE9A8));
        title->setTouchable(false);
        p->addChild(title);
        auto close = platform::make<platform::Sprite>();
        close->setName("standInClose");
        close->addChild(platform::make<platform::Quad>(220, 80, 0x8a5a20));
        close->setPosition(210, 250);
        p->addChild(close);
        // Raw this: the button is the popup's own child, disposed (listener and all) with it.
        close->addEventListener(platform::Event::TOUCH, [this, c = close.get()](platform::Event& e) {
            if (static_cast<platform::TouchEvent&>(e).getTouch(c, platform::TouchPhase::Ended)) hidePanel();
        });
        placePanel(p);
    }
};

inline com::hall::control::PopupFactory standIn(const std::string& key) {
    return [key](const com::hall::control::PopupArgs&) -> std::shared_ptr<platform::DisplayObject> {
        auto popup = platform::make<StandInPopup>(key);
        popup->showPanel();
        return popup;
    };
}

// Every key of the lobby's popup table.
inline void registerStandIns() {
    for (const char* key : {"shop", "rank", "record", "getFree", "sign", "playerDetails", "changeHead",
                            "activity", "friend", "searchFriend", "set", "newGuide"})
        com::hall::control::HallHooks::registerPopup(key, standIn(key));
}

} // namespace test_popups
