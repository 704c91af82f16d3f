#pragma once

// One headless module for the whole process, for the readers that only a view reaches: a
// TestApp (offscreen, manual clock, a small window so that a frame is cheap) over the generated
// install tree, the real entry and root with the lobby's four atlases and the table's card atlas
// loaded once, and the network of FuzzNet.h. A scene key gets an empty scene, so nothing but the
// harness's own views is built. Each input makes its views, runs a few frames and disposes them.
//
// The install tree is the folder named by DRAVIK_INSTALL, else DRAVIK_BUILD_DIR/install, else
// ./install (the build folder, where CI replays), else build/test/install of this source tree.
// Without one the harness stops with a message: it would test nothing.

#include "FuzzNet.h"
#include "com/core/util/JsonValue.h"

#include "Dravik_main.h"
#include "LoadingModuleProgress/LoadingModuleProgress.h"
#include "Main.h"
#include "com/control/MainControl.h"
#include "com/core/util/SharedAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/io/Files.h"
#include "platform/testing/TestApp.h"
#include "platform/text/Fonts.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fuzz {

class Module {
public:
    static Module& get() {
        static Module* module = new Module(); // lives until the process ends, like the stage it drives
        return *module;
    }

    platform::testing::TestApp& app() { return *app_; }
    std::shared_ptr<Main> root() { return Main::instance(); }
    // The layer popups of the lobby go on, and the one its own screens use.
    std::shared_ptr<platform::Sprite> popupLayer() { return root()->popupLayer; }
    std::shared_ptr<platform::Sprite> content() { return content_; }

    // Frames of the manual clock (1/60 s each); the network is delivered inside them.
    void frames(int n) { app_->step(n * platform::testing::TestApp::kFrame); }
    // Time passing in frames of a tenth of a second (tweens and timers do not need finer steps).
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.1)
            app_->app().step(0.1);
    }
    // Tenths of a second until `done` holds (checked before each), at most `max`.
    template <class F> bool until(F done, int max = 20) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            app_->app().step(0.1);
        }
        return done();
    }
    // Time until the servlet has been asked `n` requests in all, then two frames for the replies.
    bool asked(std::size_t n, int max = 20) {
        const bool ok = until([n] { return Net::get().methods.size() >= n; }, max);
        frames(2);
        return ok;
    }
    // One frame drawn, so that texts are laid out and rendered as a player would see them. Drawing
    // costs four fifths of an input's time, so only one input in eight (chosen by its bytes) draws.
    void draw() {
        if (drawing_) app_->app().render(false);
    }

    // Removes and disposes a view, then lets its closing tweens and late callbacks run out.
    template <class T> void dispose(std::shared_ptr<T>& view) {
        if (!view) return;
        view->removeFromParent();
        view->dispose();
        view.reset();
        frames(2);
    }

    // The module at the start of an input: nothing asked, shown or traced yet.
    static Module& start(const std::uint8_t* data, std::size_t size) {
        auto& m = get();
        m.begin(data, size);
        return m;
    }
    void begin(const std::uint8_t* data, std::size_t size) {
        Net::get().clear();
        missingTexture_ = false;
        drawing_ = Rng{Rng::of(data, size).s ^ 0x9e3779b97f4a7c15ULL}.next() % 8 == 0;
    }

    // Every "missing texture" traced fails the input: a reply must never name a picture.
    void checkTrace() { require(!missingTexture_, "no missing texture traced"); }

private:
    static std::filesystem::path installTree() {
        namespace fs = std::filesystem;
        std::vector<fs::path> candidates;
        if (const char* d = std::getenv("DRAVIK_INSTALL")) candidates.emplace_back(d);
        if (const char* b = std::getenv("DRAVIK_BUILD_DIR")) candidates.push_back(fs::path(b) / "install");
        candidates.push_back(fs::current_path() / "install");
        candidates.push_back(fs::path(__FILE__).parent_path().parent_path() / "build/test/install");
        for (const auto& c : candidates)
            if (fs::exists(c / "assets/Dravik_main/assets/textures/hall")) return c;
        std::fprintf(stderr, "fuzz: no install tree (set DRAVIK_INSTALL to build/test/install)\n");
        std::exit(2);
    }

    Module() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0); // the fuzzer's own end on SIGINT and SIGTERM
        const auto install = installTree();
        storage();
        platform::Files::setInstallDir(install);
        platform::Fonts::addFolder((install / "fonts").string());
        Net::get().install();
        app_ = std::make_unique<platform::testing::TestApp>(480, 300);
        platform::Trace::stopCapture(); // nothing is kept line by line over millions of inputs
        app_->app().setRenderEachFrame(false);
        platform::Trace::addSink([this](std::string_view line) {
            if (line.find("missing texture") != std::string_view::npos) missingTexture_ = true;
        });
        for (auto key : {"Dravik_login", "Dravik_hall", "Dravik_teenpatti"})
            com::control::MainControl::registerScene(key, [] { return platform::make<platform::Sprite>(); });
        entry_ = Dravik_main::create();
        app_->overlay().addChild(entry_);
        require(app_->runUntil([] { return Main::instance() && Main::instance()->layersReady(); }, 20),
                "the core atlas loads");
        bool loaded = false;
        root()->loadOnMarker(
            "teenpatti_hall_bg",
            {{"hall", {"hallScene1", "hallScene2", "hallScene3", "hallScene4"}}, {"teenpatti", {"desk2"}}},
            [&] { loaded = true; });
        require(app_->runUntil([&] { return loaded && !entry_->loadingScreen()->visible(); }, 30),
                "the lobby atlases load");
        content_ = platform::make<platform::Sprite>();
        root()->contentScene->addChild(content_);
        // The root's own feedback is replaced by the counting one.
        Net::get().install();
    }

    std::unique_ptr<platform::testing::TestApp> app_;
    std::shared_ptr<Dravik_main> entry_;
    std::shared_ptr<platform::Sprite> content_;
    bool missingTexture_ = false;
    bool drawing_ = true;
};

} // namespace fuzz

// Every view harness builds the module before its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Module::get();
    return 0;
}
