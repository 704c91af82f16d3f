#include "FrameFixture.h"

#include "platform/app/Trace.h"

#include <algorithm>
#include <cmath>

using namespace frame_test;
using LoadingScreen = LoadingModuleProgress::LoadingModuleProgress;

namespace {
int countLines(const std::vector<std::string>& lines, const std::string& text) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != l.npos; }));
}
} // namespace

// Start-up: the launcher's picture goes, the loading screen shows at 0 %, the core atlas loads
// behind it, the layers and the login scene are built, and the screen ends at 100 % and hides.
TEST_F(Frame, StartShowsTheLoadingScreenThenTheLoginScene) {
    start();
    EXPECT_EQ(launcher->hideBgCalls, 1);
    ASSERT_TRUE(entry->loadingScreen());
    auto loading = entry->loadingScreen();
    EXPECT_TRUE(loading->visible());
    EXPECT_EQ(loading->text(), "Loading...0%");
    EXPECT_TRUE(com::core::PlayerDataBase::instance().onActivate);
    // Stretched to the screen.
    auto b = loading->getBounds(&app->overlay());
    EXPECT_NEAR(b.width, 1440, 1);
    EXPECT_NEAR(b.height, 900, 1);

    ASSERT_TRUE(app->runUntil([this] { return root() && root()->layersReady(); }, 10));
    auto r = root();
    ASSERT_EQ(built["Dravik_login"], 1);
    ASSERT_EQ(r->contentScene->numChildren(), 1);
    EXPECT_EQ(r->contentScene->getChildAt(0)->name(), "scene:Dravik_login");
    // Bottom to top: scene, popups, alert, busy, toast.
    std::vector<std::string> names;
    for (auto& c : r->children())
        names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"contentScene", "popupLayer", "popupWarningLayer",
                                               "busySceneS", "flutterPanel"}));
    EXPECT_FALSE(r->flutterPanel->visible());
    EXPECT_EQ(r->flutterPanel->x(), 316);
    EXPECT_EQ(r->flutterPanel->y(), 420);
    ASSERT_TRUE(r->busyScene);
    EXPECT_FALSE(r->busyScene->visible());

    app->step(0.75);
    app->screenshot("frame_loading.png");
    ASSERT_TRUE(app->runUntil([&] { return loading->text() == "Loading...100%"; }, 3));
    EXPECT_TRUE(loading->visible());
    app->screenshot("frame_loading_full.png");
    app->step(0.1);
    EXPECT_TRUE(loading->visible());
    app->step(0.15);
    EXPECT_FALSE(loading->visible());
    EXPECT_TRUE(entry->progressLayer()->visible());
    app->screenshot("frame_login_scene.png");
}

// The loading screen swallows touches while it shows and lets them through once hidden.
TEST_F(Frame, LoadingScreenSwallowsTouchesWhileItShows) {
    startAndLoad();
    auto login = currentScene();
    ASSERT_TRUE(login);
    app->tap(720, 450);
    EXPECT_EQ(login->touches, 0);
    settle();
    app->tap(720, 450);
    EXPECT_EQ(login->touches, 1);
}

TEST_F(Frame, ReportsAreClampedToZeroAndOne) {
    startAndLoad();
    settle();
    auto loading = entry->loadingScreen();
    struct Case {
        double report, position;
        const char* text;
    } cases[] = {{1.4, 1, "Loading...100%"},
                 {-0.2, 0, "Loading...0%"},
                 {0.5, 0.5, "Loading...50%"},
                 {std::nan(""), 0, "Loading...0%"}};
    for (auto& c : cases) {
        entry->showLoadingModuleProgress();
        if (c.report > 0.7) loading->resetProgress(0.5); // start away from the end
        entry->updateLoadingModuleProgress(c.report);
        EXPECT_EQ(loading->currentPross(), c.position) << c.report;
        app->step(1.5);
        EXPECT_EQ(loading->text(), c.text) << c.report;
    }
}

// A second report restarts a full 1.5 s tween from where the bar stands; the text follows the
// bar, not the reported value.
TEST_F(Frame, SecondReportRestartsFromThePresentWidth) {
    startAndLoad();
    settle();
    auto loading = entry->loadingScreen();
    ASSERT_GT(loading->totalWidth(), 0u);
    entry->showLoadingModuleProgress();
    entry->updateLoadingModuleProgress(0.3);
    app->step(0.5);
    float at = loading->maskWidth();
    EXPECT_GT(at, 0);
    EXPECT_LT(at, 0.3f * loading->totalWidth());
    entry->updateLoadingModuleProgress(0.6);
    app->step(1.0 / 60);
    EXPECT_NEAR(loading->maskWidth(), at, 0.05f * loading->totalWidth());
    app->step(0.7);
    std::string mid = loading->text();
    EXPECT_NE(mid, "Loading...60%");
    app->step(0.8);
    EXPECT_EQ(loading->maskWidth(), std::floor(0.6 * loading->totalWidth()));
    EXPECT_EQ(loading->text(), "Loading...60%");
    EXPECT_TRUE(loading->visible());
}

// A show during the full bar's 0.2 s hide delay keeps the screen up, back at 0 %.
TEST_F(Frame, NewShowCancelsAPendingHide) {
    startAndLoad();
    settle();
    auto loading = entry->loadingScreen();
    for (double wait : {0.5, 1.55}) { // during the tween; inside the 0.2 s window
        entry->showLoadingModuleProgress();
        entry->updateLoadingModuleProgress(1);
        app->step(wait);
        if (wait > 1.5) {
            EXPECT_TRUE(loading->hidePending());
        }
        entry->showLoadingModuleProgress();
        EXPECT_FALSE(loading->hidePending());
        EXPECT_EQ(loading->text(), "Loading...0%");
        app->step(1.0);
        EXPECT_TRUE(loading->visible()) << wait;
        EXPECT_EQ(loading->text(), "Loading...0%");
    }
}

TEST_F(Frame, UpdateBeforeTheFirstShowIsIgnored) {
    auto lone = Dravik_main::create(); // never placed on a stage
    lone->updateLoadingModuleProgress(0.5);
    EXPECT_FALSE(lone->loadingScreen());
    lone->dispose();
}

// Activate and deactivate set the foreground flag first; without a lobby controller the music
// call is traced once and otherwise ignored.
TEST_F(Frame, ActivateAndDeactivateWithAndWithoutTheLobby) {
    startAndLoad();
    auto& player = com::core::PlayerDataBase::instance();
    auto before = countLines(app->trace(), "onActivate");
    app->app().setActive(false);
    EXPECT_FALSE(player.onActivate);
    app->app().setActive(true);
    EXPECT_TRUE(player.onActivate);
    EXPECT_EQ(countLines(app->trace(), "onActivate") - before, 1);
    EXPECT_EQ(countLines(app->trace(), "onDeactivate"), 1);

    int restarts = 0, stops = 0;
    Dravik_main::setMusicHooks({[&] { return ++restarts, true; }, [&] { return ++stops, true; }});
    app->app().setActive(false);
    app->app().setActive(true);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(countLines(app->trace(), "onActivate") - before, 1);
    // A failing lobby call is traced too.
    Dravik_main::setMusicHooks({[]() -> bool { throw std::runtime_error("boom"); }, nullptr});
    app->app().setActive(false);
    app->app().setActive(true);
    EXPECT_TRUE(player.onActivate);
    EXPECT_EQ(countLines(app->trace(), "onActivate: boom"), 1);
    Dravik_main::setMusicHooks({});
}

// Without the core atlas nothing is built and the screen stays at 0 %; without the bar's
// pictures the text still counts (no division by a zero width).
TEST_F(Frame, NoCoreAtlasAndNoBarPictures) {
    auto empty = storage / "empty_install";
    fs::create_directories(empty);
    platform::Files::setInstallDir(empty);
    start();
    app->step(1);
    ASSERT_TRUE(root());
    EXPECT_FALSE(root()->layersReady());
    EXPECT_EQ(built["Dravik_login"], 0);
    auto loading = entry->loadingScreen();
    EXPECT_TRUE(loading->visible());
    EXPECT_EQ(loading->text(), "Loading...0%");
    EXPECT_EQ(loading->totalWidth(), 0u);
    root()->showAlertScene("nothing yet", 1); // feedback before the layers does nothing
    EXPECT_FALSE(root()->alertScene);
    entry->updateLoadingModuleProgress(0.5);
    app->step(1.5);
    EXPECT_EQ(loading->text(), "Loading...50%");
    EXPECT_TRUE(std::isfinite(loading->maskWidth()));
}
