#pragma once

// The table through the real entry and root (frame_test::Frame), with the devserver in-process
// as the asset host and the scripted controller registered for every new desk.

#include "ScriptedController.h"
#include "main/World.h"

#include "com/teenpatti/TableSounds.h"
#include "com/teenpatti/TeenpattiMain.h"
#include "com/teenpatti/TeenpattiMainControl.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "com/teenpatti/view/Desk.h"
#include "com/teenpatti/view/GameScene.h"
#include "devserver/DevServer.h"
#include "platform/app/Settings.h"
#include "platform/media/Sound.h"
#include "platform/net/HttpClient.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tableroot_test {

namespace fs = std::filesystem;

// The launcher as the module sees it, recording the analytics it is asked for.
class RecordingLauncher : public frame_test::FakeLauncher {
public:
    std::vector<std::string> events; // "log:NAME", "start:NAME", "end:NAME"
    void startTimedEventFlurry(const std::string& n) override { events.push_back("start:" + n); }
    void endTimedEventFlurry(const std::string& n) override { events.push_back("end:" + n); }
    void flurryLogEvent(const std::string& n, const std::optional<com::core::Json>&) override {
        events.push_back("log:" + n);
    }
    int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

class TableRoot : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        recording = std::make_shared<RecordingLauncher>();
        recording->start = launcher->start;
        com::core::LauncherServices::publish(recording);
        com::teenpatti::TeenpattiMain::registerScene();
        com::teenpatti::control::TableHooks::resetForTests();
        ScriptedController::registerFactory(&latest);
        com::teenpatti::TableSounds::instance().resetForTests();
        com::teenpatti::UtilTeenpatti::assetLoadComplete = false;
        platform::SoundMixer::forceSilent(true);
        platform::SoundMixer::clearCalls();
        com::core::PlayerDataBase::instance().playerRoomId = "11";
    }

    void TearDown() override {
        table.reset();
        desk.reset();
        if (entry) {
            entry->removeFromParent();
            entry->dispose();
            entry.reset();
        }
        com::teenpatti::TeenpattiMainControl::setInstance(nullptr);
        com::teenpatti::control::TableHooks::resetForTests();
        com::teenpatti::TableSounds::instance().resetForTests();
        com::teenpatti::UtilTeenpatti::assetLoadComplete = false;
        World::TearDown();
        std::error_code ec;
        for (auto& d : tempDirs)
            fs::remove_all(d, ec);
    }

    // The devserver as the asset host; `installDir` is what it serves sounds from.
    void startServer(const fs::path& installDir = frame_test::installTree()) {
        auto o = serverOptions();
        o.installDir = installDir;
        World::startServer(std::move(o));
    }

    // The sound files the asset host was asked for, in order.
    std::vector<std::string> assetRequests() const {
        std::vector<std::string> out;
        if (!server) return out;
        for (const auto& r : server->requests())
            if (r.server == "assets") out.push_back(r.path.substr(r.path.rfind('/') + 1));
        return out;
    }

    // A folder for a test, removed at the end.
    fs::path tempDir(const std::string& name) {
        auto d = frame_test::buildDir() / "tmp" / (name + "_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        tempDirs.push_back(d);
        return d;
    }

    // An install tree with the settings, fonts and the given texture folders, and no sounds.
    fs::path installWithout(const std::vector<std::string>& textureFolders) {
        auto d = tempDir("install");
        fs::copy_file(frame_test::installTree() / "settings.json", d / "settings.json");
        for (const auto& f : textureFolders) {
            fs::create_directories(d / "assets/Dravik_main/assets/textures" / f);
            fs::copy(frame_test::installTree() / "assets/Dravik_main/assets/textures" / f,
                     d / "assets/Dravik_main/assets/textures" / f, fs::copy_options::recursive);
        }
        return d;
    }

    // The table screen on the scene layer, or null.
    std::shared_ptr<com::teenpatti::view::GameScene> gameScene() {
        auto r = root();
        if (!r || !r->contentScene) return nullptr;
        for (auto& c : r->contentScene->children())
            if (auto g = std::dynamic_pointer_cast<com::teenpatti::view::GameScene>(c)) return g;
        return nullptr;
    }

    // Starts the module and goes to the table, waiting for its screen.
    void enterTable() {
        com::control::MainControl::instance()->cutoverGame("Dravik_teenpatti");
        ASSERT_TRUE(pumpUntil([this] { return gameScene() != nullptr; }));
        desk = gameScene()->desk;
        table = latest.lock();
        ASSERT_TRUE(table);
    }

    std::shared_ptr<RecordingLauncher> recording;
    std::weak_ptr<ScriptedController> latest;
    std::shared_ptr<ScriptedController> table;
    std::shared_ptr<com::teenpatti::view::Desk> desk;
    std::vector<fs::path> tempDirs;
};

} // namespace tableroot_test
