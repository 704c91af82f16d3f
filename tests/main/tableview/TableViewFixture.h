/*
 * Gives each test a freshly built table scene and takes it down again afterwards, while the
 * application and the loaded atlases stay up for the whole suite. SetUp resets the shared player
 * data, config and hooks, registers the scripted controller and then creates the scene, so a test
 * can act as the controller through `table` and inspect the result through `desk`. Time passes
 * when a test calls step. The application's trace keeps growing across tests, so a mark taken in
 * SetUp limits searches to the current test's lines.
 */
#pragma once

// The table screen headless on the manual clock, with the generated table atlases and the
// scripted controller. One application and one asset manager serve the whole test program
// (textures belong to the application's renderer).

#include "../frame/FrameFixture.h"
#include "ScriptedController.h"

#include "com/core/util/SharedAssets.h"
#include "com/teenpatti/view/Desk.h"
#include "com/teenpatti/view/GameScene.h"
#include "com/teenpatti/view/Player.h"
#include "platform/assets/AssetManager.h"
#include "platform/media/Sound.h"

namespace tableview_test {

namespace fs = std::filesystem;
using frame_test::installTree;

inline fs::path textureFolder() {
    return installTree() / "assets/Dravik_main/assets/textures";
}

class TableView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::Fonts::addFolder((installTree() / "fonts").string());
        app_ = std::make_unique<platform::testing::TestApp>();
        app_->app().setRenderEachFrame(false);
        assets_ = std::make_shared<platform::AssetManager>();
        for (const char* atlas : {"desk1", "desk2", "desk3"})
            for (const char* ext : {".png", ".xml"})
                assets_->enqueue((textureFolder() / "teenpatti" / (std::string(atlas) + ext)).string());
        for (const char* ext : {".png", ".xml"})
            assets_->enqueue((textureFolder() / "core" / (std::string("core1") + ext)).string());
        bool done = false;
        // The callback receives the load progress, and 1 means complete. The flag sticks once set,
        // so runUntil can poll it while it drives the application, for up to 30.
        assets_->loadQueue([&done](double r) { done = done || r == 1; });
        app_->runUntil([&] { return done; }, 30);
        platform::SoundMixer::forceSilent(true);
    }
    static void TearDownTestSuite() {
        // The shared pointer is cleared before the manager is disposed, so nothing can reach a
        // disposed manager through it. The application goes last because its renderer owns the
        // textures.
        com::core::util::SharedAssets::set(nullptr);
        assets_->dispose();
        assets_.reset();
        app_.reset();
    }

    void SetUp() override {
        com::core::util::SharedAssets::set(assets_);
        com::core::BaseConfig::resetForTests();
        com::core::PlayerDataBase::instance().resetForTests();
        com::teenpatti::control::TableHooks::resetForTests();
        // Must come before GameScene::create: the factory fills `latest` while the scene is built,
        // and the lock() below turns it into the owning `table`.
        ScriptedController::registerFactory(&latest);
        traceFrom = app_->trace().size();
        scene = com::teenpatti::view::GameScene::create();
        app_->stage().addChild(scene);
        desk = scene->desk;
        table = latest.lock();
    }

    void TearDown() override {
        table.reset();
        desk.reset();
        if (scene) {
            scene->removeFromParent();
            scene->dispose();
        }
        scene.reset();
        app_->stage().removeChildren(0, -1, true);
        platform::Juggler::main().purge();
        platform::Juggler::clips().purge();
        com::teenpatti::control::TableHooks::resetForTests();
        EXPECT_FALSE(traced("missing texture")) << "a texture the table needs is not in the atlases";
    }

    platform::testing::TestApp& app() { return *app_; }
    void step(double seconds) { app_->step(seconds); }
    com::teenpatti::view::Player& seat(int i) { return *desk->players[std::size_t(i)]; }

    // Searches from the mark set in SetUp, so a line left by an earlier test cannot satisfy or
    // fail this one.
    bool traced(const std::string& part) const {
        const auto& lines = app_->trace();
        for (std::size_t i = traceFrom; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return true;
        return false;
    }

    // Where an object's top-left corner lies on the stage.
    static platform::Point onStage(const platform::DisplayObject& o) { return o.localToGlobal({0, 0}); }

    static std::unique_ptr<platform::testing::TestApp> app_;
    static std::shared_ptr<platform::AssetManager> assets_;

    std::shared_ptr<com::teenpatti::view::GameScene> scene;
    std::shared_ptr<com::teenpatti::view::Desk> desk;
    std::weak_ptr<ScriptedController> latest;
    std::shared_ptr<ScriptedController> table;
    std::size_t traceFrom = 0;
};

// Inline definitions let several test sources include this header without defining the statics
// twice.
inline std::unique_ptr<platform::testing::TestApp> TableView::app_;
inline std::shared_ptr<platform::AssetManager> TableView::assets_;

} // namespace tableview_test
