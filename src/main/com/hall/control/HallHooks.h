#pragma once

// The lobby's seam with its popups. The lobby controller (HallMainControl) implements HallLobby
// and registers itself as the lobby now shown; the popups of the shop, sign-in, player info,
// notices, settings and guide register their factories by key from the module entry. Popups call
// the lobby only through HallHooks::lobby(), which is a lobby that does nothing when none is
// shown (at a table, in the login scene, or in a test without one), so a popup never needs to
// know whether a lobby still exists:
//
//   HallHooks::lobby()->showShopPanel();

#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace com::hall::control {

// What an opener passes to a popup factory.
struct PopupArgs {
    int tab = 1;      // the shop's tab: 1 coins, 2 gems, 3 week card
    std::string menu; // the settings' tab key: "index", "accounts", "help", "feedback"
};

using PopupFactory = std::function<std::shared_ptr<platform::DisplayObject>(const PopupArgs&)>;

// What the lobby's screens and popups may ask of the lobby now shown.
class HallLobby {
public:
    virtual ~HallLobby() = default;

    // Openers: each makes a new popup (the get-free popup excepted) and adds it on top of its
    // layer: Main's popupLayer or the lobby's own contentScene beneath it.
    virtual void showSignPanle() {}
    virtual void showPlayerDetails() {}
    virtual void showChangeHead() {}
    virtual void showActivity() {}
    virtual void showFriend() {}
    virtual void showSeachFriend() {}
    virtual void showNewGuidePanel() {}
    virtual void showShopPanel(int tab = 1) {}
    virtual void showRankPanel() {}
    virtual void showtransactionPanel() {}
    virtual void showsetPanel(const std::string& tab = "index") {}
    virtual void showHelpPanel(const std::string& tab = "index") {}
    virtual void showTopGetFreePanel() {}
    virtual void closeTopGetFreePanel() {}

    // Leaves the lobby (music released, lobby disposed) for the scene of the key.
    virtual void cutoverGame(const std::string& key) {}
    // Applies BaseConfig::bgMusicVolume to the lobby music once it has started.
    virtual void updateHallSoundVolume() {}
    // Reports a finished guide to the server and credits its reward.
    virtual void updateIsNewPlayer(const std::string& value = "false") {}
    // The lobby's own layer beneath Main's popupLayer; null when no lobby is shown.
    virtual std::shared_ptr<platform::Sprite> contentScene() { return nullptr; }

    // The player card.
    virtual void updateCoins(const std::string& text = "0") {}
    virtual void updateNickName(const std::string& text) {}
    virtual void updataHead(const std::string& text) {}

    // Feedback, passed on to the root.
    virtual void showBusyScene();
    virtual void hideBusyScene();
    virtual void showAlertScene(const std::string& text = "", unsigned buttons = 2);
    virtual void showFlutterPanel(const std::string& text);
};

class HallHooks {
public:
    // The popup registry. Keys: "shop", "rank", "record", "getFree", "sign", "playerDetails",
    // "changeHead", "activity", "friend", "searchFriend", "set", "newGuide". An empty factory
    // removes the key.
    static void registerPopup(const std::string& key, PopupFactory factory);
    // The key's popup, or null (traced) for a key with no factory; a factory may give null too
    // (its atlas is nowhere), and the opener then adds nothing.
    static std::shared_ptr<platform::DisplayObject> makePopup(const std::string& key,
                                                              const PopupArgs& args = {});

    // Run by the lobby once at the end of every lobby build, after its first popups.
    static void addLobbyEntryHook(const std::string& name, std::function<void()> hook);
    static void runLobbyEntryHooks();

    // The lobby now shown. The controller registers itself; tests put a recording lobby here.
    // Held weakly: the lobby's owner keeps it.
    static void setLobby(std::weak_ptr<HallLobby> lobby);
    // The lobby now shown, or a lobby whose calls do nothing (its feedback still reaches the
    // root). Never null; the caller's copy keeps it alive through a call that leaves the lobby.
    static std::shared_ptr<HallLobby> lobby();
    static bool hasLobby();

    // Forgets every registration (tests).
    static void resetForTests();
};

} // namespace com::hall::control
