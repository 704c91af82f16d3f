#pragma once

// The login scene and the lobby through the real entry and root, against the development server
// in this process: the real scene factories (the table an empty named scene), a launcher whose
// Facebook login is the launcher's own bridge over the desktop stand-in, and analytics recorded.

#include "main/StandInPopups.h"
#include "main/World.h"

#include "com/core/datas/RoomConditionData.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SignCore.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/control/HallMainControl.h"
#include "com/hall/main/GetFree.h"
#include "com/hall/main/HallBars.h"
#include "com/hall/main/HallMain.h"
#include "com/hall/main/HallScene.h"
#include "com/hall/main/LogoPanel.h"
#include "com/hall/main/PlayerInfo.h"
#include "com/login/HttpLoginData.h"
#include "com/login/LoginMain.h"
#include "com/login/LoginScene.h"
#include "devserver/DevServer.h"
#include "platform/app/Settings.h"
#include "platform/assets/AssetManager.h"
#include "platform/media/Sound.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Services.h"
#include "util/FaceBook.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lobby_test {

using namespace frame_test;
using com::core::Json;
using com::core::PlayerDataBase;
using com::hall::control::HallHooks;
using com::hall::control::HallMainControl;
using com::hall::main::HallMain;
using com::hall::main::HallScene;
using com::hall::main::HallSceneControl;

constexpr const char* kDeviceId = "DEV-1234-ABCD-5678-EFGH";

// The launcher as the module sees it, with the launcher's Facebook bridge and every analytics
// call recorded ("event:NAME", "start:NAME", "end:NAME").
class LobbyLauncher : public FakeLauncher {
public:
    std::vector<std::string> analytics;
    void handler_facebookLoginClick(FacebookSuccess success, FacebookFail fail,
                                    FacebookCancel cancel) override {
        launcher::util::FaceBook::getInstance()->facebookLoginClick(std::move(success), std::move(fail),
                                                                    std::move(cancel));
    }
    void startTimedEventFlurry(const std::string& name) override { analytics.push_back("start:" + name); }
    void endTimedEventFlurry(const std::string& name) override { analytics.push_back("end:" + name); }
    void flurryLogEvent(const std::string& name, const std::optional<Json>&) override {
        analytics.push_back("event:" + name);
    }
    bool logged(const std::string& entry) const {
        return std::find(analytics.begin(), analytics.end(), entry) != analytics.end();
    }
};

class Lobby : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        platform::Services::reset();
        platform::Services::desktopSocialLogin()->init("1234567890");
        auto o = serverOptions();
        o.installDir = serverTree();
        configure(o);
        startServer(std::move(o));
        auto& player = PlayerDataBase::instance();
        player.onlyID = kDeviceId;
        player.os = PlayerDataBase::SYSTEM_ANDROID;
        com::core::datas::RoomConditionData::instance().resetForTests();
        platform::SoundMixer::clearCalls();

        analytics = std::make_shared<LobbyLauncher>();
        analytics->start = launcher->start;
        com::core::LauncherServices::publish(analytics);
        // The real login and lobby scenes; the table is a named, empty scene, and every popup a
        // stand-in until a test registers the real ones (com::hall::registerPopups).
        com::control::MainControl::registerScene("Dravik_teenpatti", [] {
            auto scene = platform::make<platform::Sprite>();
            scene->setName("standInScene");
            return scene;
        });
        com::login::LoginMain::registerScene();
        HallMain::registerScene();
        test_popups::registerStandIns();
    }

    void TearDown() override {
        drain();
        HallHooks::resetForTests();
        Dravik_main::setMusicHooks({});
        World::TearDown();
        com::login::HttpLoginData::clearInstance();
        platform::Services::reset();
        analytics.reset();
        if (!client.empty()) fs::remove_all(client);
    }

    // The client's install folder becomes a copy of the textures of the given folders ("core",
    // "login", "hall") alone: no sounds, and no atlases of the other folders.
    void useClientTree(const std::vector<std::string>& textureFolders) {
        client = storage.parent_path() / (storage.filename().string() + "_client");
        fs::remove_all(client);
        for (const auto& folder : textureFolders) {
            const std::string rel = "assets/Dravik_main/assets/textures/" + folder;
            fs::create_directories(client / rel);
            fs::copy(installTree() / rel, client / rel, fs::copy_options::recursive);
        }
        platform::Files::setInstallDir(client);
    }

    // The devserver's tree (its settings, and the asset host's sounds).
    virtual fs::path serverTree() { return installTree(); }
    virtual void configure(devserver::DevServerOptions&) {}

    std::shared_ptr<com::login::LoginMain> loginRoot() { return com::login::LoginMain::instance(); }
    bool loginShown() {
        auto l = loginRoot();
        return l && l->loginScene() && l->parent() && !entry->loadingScreen()->visible();
    }
    std::shared_ptr<HallScene> hallScene() {
        auto c = HallSceneControl::instance();
        return c ? c->mainScene.lock() : nullptr;
    }
    std::shared_ptr<com::hall::main::GetFree> getFree() {
        auto s = hallScene();
        return s ? s->getFree : nullptr;
    }
    // The lobby is built, on screen, and its first requests have been answered.
    bool lobbyShown() {
        auto s = hallScene();
        return s && s->built() && s->parent() && !entry->loadingScreen()->visible() &&
               platform::HttpClient::inFlight() == 0;
    }

    // From the start to the built login view, behind the loading screen.
    void toLogin() {
        startAndLoad();
        ASSERT_TRUE(pumpUntil([this] { return loginShown(); }));
    }
    // Guest from the login view into a settled lobby.
    void guestIn() {
        ASSERT_TRUE(app->tap("guestB"));
        ASSERT_TRUE(pumpUntil([this] { return lobbyShown(); }));
        app->step(0.5); // popups opened
    }
    void toLobby() {
        toLogin();
        guestIn();
    }
    // Closes every stand-in popup by its button.
    void closeStandIns() {
        while (app->find("standInClose")) {
            ASSERT_TRUE(app->tap("standInClose"));
            app->step(0.5);
        }
    }
    // Into a lobby with nothing open over it (the sign-in popup was seen already).
    void toClearLobby() {
        PlayerDataBase::instance().isneedSiginShow = false;
        toLobby();
        closeStandIns();
    }
    // A new lobby, as on the return from a table, settled and clear.
    void rebuildLobby() {
        com::control::MainControl::instance()->cutoverGame("Dravik_hall");
        ASSERT_TRUE(pumpUntil([this] { return lobbyShown(); }));
        closeStandIns();
    }

    int popups() { return root()->popupLayer->numChildren(); }
    std::string popupName(int i) { return root()->popupLayer->getChildAt(i)->name(); }
    std::shared_ptr<LobbyLauncher> analytics;
    fs::path client; // the client's own install folder, when useClientTree made one
};

} // namespace lobby_test
