#pragma once

// A headless run of the main module's frame through its real entry and root: the generated
// install tree, a temporary storage folder, a stand-in launcher with the start picture, and
// test scenes registered for the scene keys.

#include "Dravik_main.h"
#include "LoadingModuleProgress/LoadingModuleProgress.h"
#include "Main.h"
#include "com/component/AlertScene.h"
#include "com/component/BusyScene.h"
#include "com/component/FlutterPanel.h"
#include "com/component/PopupBase.h"
#include "com/control/MainControl.h"
#include "com/core/BaseConfig.h"
#include "com/core/LauncherServices.h"
#include "com/core/PlayerDataBase.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Registry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/io/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/TestApp.h"
#include "platform/text/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

namespace frame_test {

namespace fs = std::filesystem;

inline fs::path buildDir() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return b ? fs::path(b) : fs::current_path();
}
inline fs::path installTree() {
    return buildDir() / "install";
}

// The launcher as the main module sees it: only the start picture and hideBg matter here.
class FakeLauncher : public com::core::LauncherServices {
public:
    int hideBgCalls = 0;
    std::shared_ptr<platform::Texture> start;
    void hideBg() override { ++hideBgCalls; }
    std::shared_ptr<platform::Texture> loading_bg_start() override { return start; }
    void handler_facebookLoginClick(FacebookSuccess, FacebookFail, FacebookCancel) override {}
    void getInAppBillingData(const std::optional<std::vector<std::string>>&, BillingDataSuccess,
                             BillingDataFail) override {}
    void purchaseConsumable(const std::string&, PurchaseSuccess, PurchaseFail) override {}
    void disposeBilling() override {}
    void startTimedEventFlurry(const std::string&) override {}
    void endTimedEventFlurry(const std::string&) override {}
    void flurryLogEvent(const std::string&, const std::optional<com::core::Json>&) override {}
    void flurryLogError(const std::string&, const std::string&) override {}
};

// A scene root: a coloured backdrop with its name in big letters and a button in the middle.
class TestScene : public platform::Sprite {
public:
    TestScene(const std::string& key, uint32_t colour) {
        setName("scene:" + key);
        addChild(platform::make<platform::Quad>(1440, 900, colour));
        platform::TextFormat f("Verdana", 64, 0xFFFFFF);
        auto title = platform::make<platform::TextField>(1440, 120, key, f);
        title->setY(120);
        title->setTouchable(false);
        addChild(title);
        button = platform::make<platform::Quad>(300, 120, 0x333333);
        button->setName("sceneButton:" + key);
        button->setPosition(570, 390);
        addChild(button);
        button->addEventListener(platform::Event::TOUCH, [this](platform::Event& e) {
            auto& te = static_cast<platform::TouchEvent&>(e);
            if (te.getTouch(button.get(), platform::TouchPhase::Ended)) ++touches;
        });
    }
    ~TestScene() override { button->removeEventListeners(); }
    void dispose() override {
        ++disposals;
        Sprite::dispose();
    }
    std::shared_ptr<platform::Quad> button;
    int touches = 0;
    int disposals = 0;
};

// A popup with a 500 x 300 panel.
class TestPopup : public com::component::PopupBase {
public:
    explicit TestPopup(const std::string& title = "Popup") {
        setName("testPopup");
        initAlphaBg();
        auto p = platform::make<platform::Sprite>();
        p->addChild(platform::make<platform::Quad>(500, 300, 0x2a6fb0));
        platform::TextFormat f("Verdana", 40, 0xFFFFFF);
        auto t = platform::make<platform::TextField>(500, 300, title, f);
        t->setTouchable(false);
        p->addChild(t);
        p->setPosition(720, 450);
        addChild(p);
        setPanel(p);
    }
    void again(float alpha) { initAlphaBg(nullptr, 0, alpha); }
    void bgSpriteDispatchTouched(platform::TouchEvent*) override { ++dimmerTaps; }
    int dimmerTaps = 0;
};

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        com::core::BaseConfig::resetForTests();
        com::core::PlayerDataBase::instance().resetForTests();
        storage =
            fs::temp_directory_path() / ("frame_storage_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(storage);
        fs::create_directories(storage);
        platform::Files::setInstallDir(installTree());
        platform::Files::setStorageDir(storage);
        platform::Fonts::addFolder((installTree() / "fonts").string());
        app = std::make_unique<platform::testing::TestApp>(width, height);
        // Pixels only where a test takes a screenshot (which renders by itself).
        app->app().setRenderEachFrame(false);
        launcher = std::make_shared<FakeLauncher>();
        if (auto bmp = platform::Bitmap::load((installTree() / "launcher/loading_bg_start.jpg").string()))
            launcher->start = bmp->toTexture();
        com::core::LauncherServices::publish(launcher);
        registerScenes();
    }

    void TearDown() override {
        platform::HttpClient::setStandIn({});
        if (entry) {
            entry->removeFromParent();
            entry->dispose();
        }
        entry.reset();
        for (auto key : {"Dravik_login", "Dravik_hall", "Dravik_teenpatti"})
            com::control::MainControl::registerScene(key, nullptr);
        com::control::MainControl::registerScene("Dravik_login", nullptr);
        platform::Juggler::main().purge();
        platform::Juggler::clips().purge();
        platform::Registry::remove("Dravik");
        launcher.reset();
        app.reset();
        fs::remove_all(storage);
    }

    void registerScenes() {
        const std::map<std::string, uint32_t> colours = {
            {"Dravik_login", 0x3b5b3b}, {"Dravik_hall", 0x5b3b5b}, {"Dravik_teenpatti", 0x1f5f4f}};
        for (auto& [key, colour] : colours) {
            std::string k = key;
            uint32_t c = colour;
            com::control::MainControl::registerScene(k, [this, k, c] {
                ++built[k];
                auto s = platform::make<TestScene>(k, c);
                scenes[k] = s;
                return s;
            });
        }
    }

    // What the launcher records for this window's size (the design stage stretches onto it).
    void fitScreen() {
        com::core::BaseConfig::contentWidth = width;
        com::core::BaseConfig::contentHeight = height;
        com::core::BaseConfig::gameHallScaleX = width / 1440.0;
        com::core::BaseConfig::gameHallScaleY = height / 900.0;
    }

    // Starts the module as the launcher does: the entry on the overlay stage.
    void start() {
        entry = Dravik_main::create();
        app->overlay().addChild(entry);
    }
    // Starts and waits for the core atlas and the layers.
    void startAndLoad() {
        start();
        ASSERT_TRUE(app->runUntil([] { return Main::instance() && Main::instance()->layersReady(); }, 10));
    }
    // Waits for the loading screen to hide.
    void settle() {
        ASSERT_TRUE(app->runUntil([this] { return !entry->loadingScreen()->visible(); }, 5));
    }

    // Two pictures answered inside the process (HttpClient's stand-in, until the test ends or
    // setStandIn({})): wideAt(1024) at the avatars' cap of 1024 px, wideAt(1025) one past it, both
    // 6 px high; other addresses fail as a broken connection would.
    static std::string wideAt(int width) {
        return "http://pictures.test/wide" + std::to_string(width) + ".png";
    }
    void serveWidePictures() {
        auto png = [this](int w) {
            auto b = platform::Bitmap::create(w, 6);
            const auto file = storage / "wide.png";
            EXPECT_TRUE(b && b->savePng(file.string()));
            return platform::Files::readAll(file).value_or("");
        };
        std::map<std::string, std::string> pictures = {{wideAt(1024), png(1024)}, {wideAt(1025), png(1025)}};
        platform::HttpClient::setStandIn(
            [pictures](const std::string&, const std::string& url,
                       const std::string&) -> std::optional<platform::HttpResponse> {
                auto it = pictures.find(url);
                if (it == pictures.end()) return std::nullopt;
                return platform::HttpResponse{200, it->second};
            });
    }

    std::shared_ptr<Main> root() { return Main::instance(); }
    std::shared_ptr<TestScene> scene(const std::string& key) { return scenes[key].lock(); }
    std::shared_ptr<TestScene> currentScene() {
        auto r = root();
        if (!r || r->contentScene->numChildren() == 0) return nullptr;
        return std::dynamic_pointer_cast<TestScene>(r->contentScene->getChildAt(-1));
    }

    int width = 1440, height = 900;
    fs::path storage;
    std::unique_ptr<platform::testing::TestApp> app;
    std::shared_ptr<FakeLauncher> launcher;
    std::shared_ptr<Dravik_main> entry;
    std::map<std::string, int> built;
    std::map<std::string, std::weak_ptr<TestScene>> scenes;
};

} // namespace frame_test
