#pragma once

// The settings popup and the guide on the real root: the lobby is a test scene ("Dravik_hall",
// with a button in the middle) and a recording lobby above it, as the lobby controller places
// its popups. Analytics events are recorded.

#include "main/RecordingLobby.h"
#include "main/World.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/Util.h"
#include "com/hall/HallPopups.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/TableFile.h"
#include "platform/assets/AssetManager.h"
#include "platform/event/TouchEvent.h"
#include "platform/io/Files.h"

#include <algorithm>
#include <string>
#include <vector>

namespace setpanel_test {

namespace fs = std::filesystem;

using com::hall::control::HallHooks;

class RecordingLauncher : public frame_test::FakeLauncher {
public:
    std::vector<std::string> events;
    void flurryLogEvent(const std::string& name, const std::optional<com::core::Json>&) override {
        events.push_back(name);
    }
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
};

// The recording lobby that also reports a finished guide as the lobby controller does: the
// analytics event, the request, and on success the player record and the card.
class ReportingLobby : public RecordingLobby {
public:
    void updateIsNewPlayer(const std::string& value) override {
        RecordingLobby::updateIsNewPlayer(value);
        if (!com::core::PlayerDataBase::instance().isNewPlayer) return;
        ++reports;
        com::core::ModuleControl::getInstance().Flurry(
            com::core::FlurryType::FLURRY_LOGEVENT,
            com::core::FlurryType::FLURRY_NEWGUIDEACTIVITY_RECEIVE_EVENT);
        com::hall::service::HttpUpdatePlayerInfoData::getInstance()->updateIsNewPlayer(
            value, [](const com::core::Json& reply) {
                auto& p = com::core::PlayerDataBase::instance();
                p.isNewPlayer = false;
                const com::core::Json data =
                    reply.is_object() && reply.contains("data") ? reply["data"] : com::core::Json();
                if (auto amount = com::core::util::memberAmount(data, "haveMoney"))
                    p.haveMoney = double(*amount);
                HallHooks::lobby()->updateCoins(
                    com::core::util::Util::transStrAddBreakStr(std::to_string(std::int64_t(p.haveMoney))));
            });
    }
    int reports = 0;
};

class SetPanelTest : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        auto recording = std::make_shared<RecordingLauncher>();
        recording->start = launcher->start;
        launcher = recording;
        events = recording.get();
        com::core::LauncherServices::publish(launcher);
        com::hall::registerPopups();
        startAndLoad();
        settle();
        // The lobby's first three atlases are loaded by the lobby itself.
        loadGroups({{"hall", {"hallScene1", "hallScene2", "hallScene3"}}});
        enterLobby();
    }

    void TearDown() override {
        platform::Files::setWriteHook({});
        com::hall::util::TableFile::setRandom({});
        HallHooks::resetForTests();
        lobby.reset();
        World::TearDown();
    }

    // A lobby entry: the lobby scene in the scene layer and a new lobby above it.
    template <class L = RecordingLobby> void enterLobby() {
        root()->mainControl->cutoverGame("Dravik_hall");
        auto l = std::make_shared<L>();
        l->content = platform::make<platform::Sprite>();
        l->content->setName("recordingLobby");
        root()->contentScene->addChild(l->content);
        HallHooks::setLobby(l);
        lobby = l;
    }

    void loadGroups(const std::vector<Main::AtlasGroup>& groups) {
        for (const auto& g : groups)
            ASSERT_TRUE(Main::queueAtlasGroup(*root()->asset, g));
        bool done = false;
        root()->asset->loadQueue([&](double r) { done = done || r == 1; });
        ASSERT_TRUE(app->runUntil([&] { return done; }, 10));
    }

    bool loadingShown() { return entry->loadingScreen()->visible(); }

    // Waits for the loading screen (if any) to hide and any opening animation to end.
    void settleAll() {
        ASSERT_TRUE(app->runUntil([this] { return !loadingShown(); }, 5));
        app->step(0.5);
    }

    // Lobby button: the test scene's button; true when a tap reached it.
    bool lobbyButtonWorks() {
        auto s = scene("Dravik_hall");
        if (!s) return false;
        int before = s->touches;
        app->tap(720, 450);
        app->frame();
        return s->touches == before + 1;
    }

    bool missingTextureTraced() {
        for (const auto& line : app->trace())
            if (line.find("missing texture") != std::string::npos) return true;
        return false;
    }

    // A touch event with these phases, dispatched on an object as the stage would.
    static void touch(platform::DisplayObject& target, std::vector<platform::TouchPhase> phases) {
        std::vector<platform::Touch> touches;
        int id = 0;
        for (auto phase : phases) {
            platform::Touch t;
            t.id = id++;
            t.phase = phase;
            t.globalX = 700;
            t.globalY = 100;
            t.setTarget(target.self());
            touches.push_back(t);
        }
        platform::TouchEvent e(std::move(touches));
        target.dispatchEvent(e);
    }

    RecordingLauncher* events = nullptr;
    std::shared_ptr<RecordingLobby> lobby;
};

} // namespace setpanel_test
