#pragma once

#include "com/component/GroupButton.h"
#include "com/component/RichButton.h"
#include "com/hall/popup/LobbyPopup.h"

#include <memory>
#include <string>

namespace com::hall::getFree {

class TopGetFreePanelControl;

// The get-free popup: four placeholder tabs (bind Facebook, invite friends, new-player tasks,
// watch adverts). The lobby makes it once per visit, keeps it and opens it with showPanel;
// closing hides it with everything typed and drawn in it.
class TopGetFreePanel : public com::hall::popup::LobbyPopup {
public:
    static constexpr const char* MENU_BINDING_FACEBOOK = "menu_binding_facebook";
    static constexpr const char* MENU_INVITE_FRIENDS = "menu_invite_friends";
    static constexpr const char* MENU_NEWPLAYER_TASK = "menu_newplayer_task";
    static constexpr const char* MENU_LOOK_AD = "menu_look_ad";

    // Built, not opened.
    static std::shared_ptr<TopGetFreePanel> create();
    TopGetFreePanel();

    std::string currentSelectedMenuType = MENU_BINDING_FACEBOOK;
    std::shared_ptr<platform::Button> backB;
    std::shared_ptr<com::component::GroupButton> tabs;
    std::shared_ptr<com::component::RichButton> bindingFacebookB, inviteFriendsB, newplayerTaskB, lookAdB;

    // A new content holder with a new view of the selected tab.
    void showPanelByType();
    void updateContent() { showPanelByType(); }
    void dispose() override;

    // The holder's one view.
    std::shared_ptr<platform::DisplayObject> tabView() const;

private:
    void build();
    com::hall::popup::Frame frame_;
    std::shared_ptr<platform::Sprite> content_;
    std::shared_ptr<TopGetFreePanelControl> control_;
};

class TopGetFreePanelControl : public std::enable_shared_from_this<TopGetFreePanelControl> {
public:
    explicit TopGetFreePanelControl(const std::shared_ptr<TopGetFreePanel>& view) : panel(view) {}
    std::weak_ptr<TopGetFreePanel> panel;
    void listen();

private:
    void select(const std::string& key);
};

} // namespace com::hall::getFree
