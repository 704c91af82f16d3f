#pragma once

#include "com/hall/control/HallHooks.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace com::hall::main {
class HallMain;
class HallScene;
class VariatiansMode;
} // namespace com::hall::main

namespace com::hall::control {

// The lobby's one door: it opens every lobby popup (through the popup registry), runs the first
// popups of each entry, plays, stops and restarts the lobby music, reports a finished guide,
// holds the room screens and leaves the lobby. One per lobby entry, made by the lobby root.
//
// instance() keeps the last controller until the next lobby replaces it (the music hooks of the
// entry reach it at a table too), but once its lobby is gone no call of it touches a view: the
// openers add nothing, the music finds no channel, and it is no longer HallHooks' lobby.
class HallMainControl : public HallLobby, public std::enable_shared_from_this<HallMainControl> {
public:
    static constexpr const char* MODE_LEVER = "mode_lever";
    static constexpr const char* MODE_VARIATIANS = "mode_variatians";

    explicit HallMainControl(const std::shared_ptr<main::HallMain>& hall);
    ~HallMainControl() override;

    // The newest controller, or null before the first lobby.
    static std::shared_ptr<HallMainControl> instance();

    // Becomes the instance and the lobby of the popups, then shows the main scene.
    void start();
    // Takes every child off the content layer (without disposing) and puts the main scene there,
    // made on first use.
    void showMainScene();
    // The lobby root calls this while it is disposed: the controller lets go of its screens.
    void lobbyGone();

    std::weak_ptr<main::HallMain> teenpattiHall;
    std::shared_ptr<main::HallScene> hallScene() const { return hallScene_.lock(); }

    // The first popups of an entry: the sign-in popup once after start or log-out while today's
    // reward is due, the guide while the player is new; then the lobby-entry hooks.
    void loginCom();

    // Openers (HallLobby).
    void showSignPanle() override;
    void showPlayerDetails() override;
    void showChangeHead() override;
    void showActivity() override;
    void showFriend() override;
    void showSeachFriend() override;
    void showNewGuidePanel() override;
    void showShopPanel(int tab = 1) override;
    void showRankPanel() override;
    void showtransactionPanel() override;
    void showsetPanel(const std::string& tab = "index") override;
    void showHelpPanel(const std::string& tab = "index") override;
    void showTopGetFreePanel() override;
    void closeTopGetFreePanel() override;

    // Releases the music, disposes the lobby root, then switches to the key's scene.
    void cutoverGame(const std::string& key) override;
    void updateHallSoundVolume() override;
    void updateIsNewPlayer(const std::string& value = "false") override;
    std::shared_ptr<platform::Sprite> contentScene() override;
    void updateCoins(const std::string& text = "0") override;
    void updateNickName(const std::string& text) override;
    void updataHead(const std::string& text) override;

    // Music. playHallSound starts the lobby's "bgplay" once (not while the app is inactive: then
    // it is due at the next activate, nor in a game); stopSound and recoverySound follow the app's
    // deactivate and activate; disposeSound releases everything.
    void playHallSound();
    void stopSound();
    void recoverySound();
    void disposeSound();
    void stopHallSound();

    // Room screens: "mode_lever" a new stake-room screen, "mode_variatians" the kept variations
    // screen, in the room-screen holder on top of the content layer.
    void show_teenpattiRoomSecondLevel(const std::string& mode);
    void dispose_roomSecondLevel_contentS();
    const std::shared_ptr<platform::Sprite>& roomHolder() const { return roomHolder_; }

private:
    // The lobby root while it is shown, else null.
    std::shared_ptr<main::HallMain> lobby() const;
    void open(const std::string& key, bool onPopupLayer, const PopupArgs& args = {});

    std::weak_ptr<main::HallScene> hallScene_;
    std::shared_ptr<platform::DisplayObject> topGetFreePanel_;
    std::shared_ptr<main::VariatiansMode> variatiansMode_;
    std::shared_ptr<platform::Sprite> roomHolder_;
};

} // namespace com::hall::control
