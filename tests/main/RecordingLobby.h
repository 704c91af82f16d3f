/*
 * Stands in for the lobby in popup tests: it writes down each call it receives and, for calls that
 * open a panel, makes the popup and puts it on a layer. A test calls attach first, which makes the
 * lobby's own layer and registers the lobby with HallHooks. Panel calls then go through open,
 * which records, asks the registry for the popup and places it, while text updates are only
 * recorded. The test reads the results from the public lists.
 */
#pragma once

// A lobby for popup tests on the real root: its own content layer in the scene layer, openers
// that make popups through the registry and place them on the layers the real lobby uses, and
// a record of every call ("showShopPanel:2", "updateCoins:2,000", "cutoverGame:Dravik_login").

#include "Main.h"
#include "com/control/MainControl.h"
#include "com/hall/control/HallHooks.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

class RecordingLobby : public com::hall::control::HallLobby,
                       public std::enable_shared_from_this<RecordingLobby> {
public:
    using HallHooks = com::hall::control::HallHooks;

    // Makes the lobby, puts its layer on the root's scene layer and registers it.
    static std::shared_ptr<RecordingLobby> attach() {
        auto lobby = std::make_shared<RecordingLobby>();
        lobby->content = platform::make<platform::Sprite>();
        lobby->content->setName("recordingLobby");
        // Without a root the layer is still made but hangs nowhere, and open then records calls
        // without placing popups.
        if (auto root = Main::instance()) root->contentScene->addChild(lobby->content);
        HallHooks::setLobby(lobby);
        return lobby;
    }

    // Calls stand in the order they came, with the argument, if recorded, after a colon.
    std::vector<std::string> calls;
    std::shared_ptr<platform::Sprite> content;
    // The bare texts of the three updates, without the call name, so a test can compare a whole
    // sequence of values.
    std::vector<std::string> coins, nickNames, heads;

    // The whole entry must match: after showShopPanel(2), "showShopPanel:2" is found but
    // "showShopPanel" is not.
    bool called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    void showSignPanle() override { open("showSignPanle", "sign", true); }
    void showPlayerDetails() override { open("showPlayerDetails", "playerDetails", true); }
    void showChangeHead() override { open("showChangeHead", "changeHead", true); }
    void showActivity() override { open("showActivity", "activity", true); }
    void showFriend() override { open("showFriend", "friend", true); }
    void showSeachFriend() override { open("showSeachFriend", "searchFriend", true); }
    void showNewGuidePanel() override { open("showNewGuidePanel", "newGuide", true); }
    void showShopPanel(int tab) override {
        open("showShopPanel:" + std::to_string(tab), "shop", false, {tab, ""});
    }
    void showRankPanel() override { open("showRankPanel", "rank", false); }
    void showtransactionPanel() override { open("showtransactionPanel", "record", false); }
    void showsetPanel(const std::string& tab) override {
        open("showsetPanel:" + tab, "set", false, {1, tab});
    }
    void showHelpPanel(const std::string& tab) override {
        // The popup is the same "set" one that showsetPanel opens, here with "help" as its tab;
        // the tab passed in shows only in the record.
        open("showHelpPanel:" + tab, "set", false, {1, "help"});
    }
    // The free panel's two calls are recorded and open nothing, so a test can't look for a popup
    // after them.
    void showTopGetFreePanel() override { calls.push_back("showTopGetFreePanel"); }
    void closeTopGetFreePanel() override { calls.push_back("closeTopGetFreePanel"); }
    void cutoverGame(const std::string& key) override {
        calls.push_back("cutoverGame:" + key);
        // The switch is passed on to the real control when there is one; without it the record is
        // the only effect.
        if (auto* m = com::control::MainControl::instance()) m->cutoverGame(key);
    }
    void updateHallSoundVolume() override { calls.push_back("updateHallSoundVolume"); }
    void updateIsNewPlayer(const std::string& value) override {
        calls.push_back("updateIsNewPlayer:" + value);
    }
    std::shared_ptr<platform::Sprite> contentScene() override { return content; }
    void updateCoins(const std::string& text) override {
        calls.push_back("updateCoins:" + text);
        coins.push_back(text);
    }
    void updateNickName(const std::string& text) override {
        calls.push_back("updateNickName:" + text);
        nickNames.push_back(text);
    }
    void updataHead(const std::string& text) override {
        calls.push_back("updataHead:" + text);
        heads.push_back(text);
    }

private:
    // The flag picks the layer: true puts the popup on the root's popup layer, false on this
    // lobby's own content.
    void open(const std::string& call, const std::string& key, bool popupLayer,
              const com::hall::control::PopupArgs& args = {}) {
        // Recorded before the popup is made, so the call counts even when the registry has nothing
        // for the key.
        calls.push_back(call);
        auto popup = HallHooks::makePopup(key, args);
        auto root = Main::instance();
        if (!popup || !root) return;
        (popupLayer ? root->popupLayer : content)->addChild(popup);
    }
};
