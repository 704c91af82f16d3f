#include "FrameFixture.h"

#include "com/core/util/HttpDataBase.h"
#include "com/core/util/SharedAssets.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/render/Texture.h"

using namespace frame_test;

namespace {
const char* kCore = "assets/Dravik_main/assets/textures/core/";

// Writes a core atlas into the storage folder whose "defaultBlackBg" is 7 x 7, so that a test
// can tell which copy was loaded.
void writeStorageCore(const fs::path& storage, bool withXml) {
    auto dir = storage / kCore;
    fs::create_directories(dir);
    auto bmp = platform::Bitmap::create(64, 64, 0xff102030);
    ASSERT_TRUE(bmp->savePng((dir / "core1.png").string()));
    if (withXml)
        platform::Files::write(
            dir / "core1.xml",
            "<TextureAtlas imagePath=\"core1.png\">"
            "<SubTexture name=\"defaultBlackBg\" x=\"0\" y=\"0\" width=\"7\" height=\"7\"/>"
            "<SubTexture name=\"warm_bg\" x=\"8\" y=\"0\" width=\"50\" height=\"50\"/>"
            "</TextureAtlas>");
}
} // namespace

TEST_F(Frame, StorageCopyOfAnAtlasWinsOverTheInstalledOne) {
    writeStorageCore(storage, true);
    startAndLoad();
    auto t = com::core::util::SharedAssets::texture("defaultBlackBg");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 7);
    EXPECT_FALSE(root()->asset->hasTexture("pop_up_box_bg")); // the installed atlas was not queued
}

// The picture alone in storage: the description is still asked for there (and fails), the load
// still completes and the layers are built.
TEST_F(Frame, PictureInStorageWithoutItsDescriptionStillCompletes) {
    writeStorageCore(storage, false);
    startAndLoad();
    EXPECT_FALSE(root()->asset->hasTexture("defaultBlackBg"));
    bool askedInStorage = false;
    for (auto& l : app->trace())
        if (l.find("asset failed") != l.npos && l.find((storage / kCore / "core1.xml").string()) != l.npos)
            askedInStorage = true;
    EXPECT_TRUE(askedInStorage);
}

TEST_F(Frame, QueueAtlasGroupPicksTheFolderByTheFirstPicture) {
    platform::AssetManager assets;
    EXPECT_FALSE(Main::queueAtlasGroup(assets, {"core", {"nosuch"}}));
    EXPECT_FALSE(Main::queueAtlasGroup(assets, {"core", {}}));
    EXPECT_EQ(assets.numQueued(), 0u);
    // The first picture decides; the others are queued untested.
    EXPECT_TRUE(Main::queueAtlasGroup(assets, {"hall", {"hallScene1", "hallScene2", "nosuch"}}));
    EXPECT_EQ(assets.numQueued(), 6u);
}

// A marker that is loaded builds at once without the loading screen; a missing one loads the
// group behind the loading screen and builds at 1.
TEST_F(Frame, MarkerTextureDecidesWhetherToLoad) {
    startAndLoad();
    settle();
    int builds = 0;
    root()->loadOnMarker("defaultBlackBg", {{"core", {"core1"}}}, [&] { ++builds; });
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(entry->loadingScreen()->visible());

    root()->loadOnMarker("login_bg", {{"login", {"login"}}}, [&] { ++builds; });
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(entry->loadingScreen()->visible());
    ASSERT_TRUE(app->runUntil([&] { return builds == 2; }, 10));
    EXPECT_TRUE(root()->asset->hasTexture("login_bg"));
    EXPECT_TRUE(entry->loadingScreen()->visible()); // the bar finishes over the built scene
    settle();
}

// A scene that goes away while its atlases load is not built; one that stays is, once.
TEST_F(Frame, MarkerLoadBuildsOnlyAnOwnerThatIsStillThere) {
    startAndLoad();
    settle();
    auto gone = platform::make<platform::Sprite>();
    auto kept = platform::make<platform::Sprite>();
    int goneBuilds = 0, keptBuilds = 0;
    root()->loadOnMarker(gone, "login_bg", {{"login", {"login"}}}, [&](platform::Sprite&) { ++goneBuilds; });
    root()->loadOnMarker(kept, "game_bg", {{"teenpatti", {"desk1"}}}, [&](platform::Sprite& s) {
        EXPECT_EQ(&s, kept.get());
        ++keptBuilds;
    });
    gone->dispose();
    ASSERT_TRUE(app->runUntil([&] { return keptBuilds == 1; }, 10));
    settle();
    EXPECT_TRUE(root()->asset->hasTexture("login_bg"));
    EXPECT_EQ(goneBuilds, 0);
    EXPECT_EQ(keptBuilds, 1);

    // No owner (asked from inside a constructor): said in the trace, nothing built.
    platform::Trace::startCapture();
    root()->loadOnMarker(std::shared_ptr<platform::Sprite>(), "login_bg", {{"login", {"login"}}},
                         [&](platform::Sprite&) { ++goneBuilds; });
    auto lines = platform::Trace::stopCapture();
    EXPECT_EQ(goneBuilds, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no owner"), std::string::npos);
}

// An atlas in neither folder never leaves the loading screen up: it hides, the error alert shows
// and the owner is told, while nothing is built.
TEST_F(Frame, MarkerWithNoAtlasAnywhereGivesUp) {
    startAndLoad();
    settle();
    auto owner = platform::make<platform::Sprite>();
    int builds = 0, missing = 0;
    root()->loadOnMarker(
        owner, "nosuch_marker", {{"hall", {"nosuchAtlas"}}}, [&](platform::Sprite&) { ++builds; },
        [&](platform::Sprite& s) {
            EXPECT_EQ(&s, owner.get());
            ++missing;
        });
    EXPECT_EQ(missing, 1);
    EXPECT_FALSE(entry->loadingScreen()->visible());
    ASSERT_TRUE(root()->alertScene);
    app->step(1);
    EXPECT_EQ(builds, 0);
    // A disposed owner is not told.
    owner->dispose();
    root()->loadOnMarker(
        owner, "nosuch_marker", {{"hall", {"nosuchAtlas"}}}, [&](platform::Sprite&) { ++builds; },
        [&](platform::Sprite&) { ++missing; });
    EXPECT_EQ(missing, 1);
    EXPECT_FALSE(entry->loadingScreen()->visible());
}

TEST_F(Frame, SecondAlertReplacesTheFirstWithoutItsCallbacks) {
    startAndLoad();
    settle();
    int firstCalls = 0, secondOk = 0;
    root()->showAlertScene(
        "first", 2, [&] { ++firstCalls; }, [&] { ++firstCalls; });
    auto first = root()->alertScene;
    root()->showAlertScene("second", 1, [&] { ++secondOk; });
    auto second = root()->alertScene;
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 1);
    EXPECT_EQ(root()->popupWarningLayer->getChildAt(0), second);
    EXPECT_EQ(com::component::AlertSceneControl::instance(), second->control());
    app->step(0.5);
    app->screenshot("frame_alert_replaced.png");
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(secondOk, 1);
    EXPECT_EQ(firstCalls, 0);
    app->step(0.5);
    EXPECT_FALSE(root()->alertScene);
    EXPECT_FALSE(com::component::AlertSceneControl::instance());
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 0);
}

// A control kept past its alert finds nothing to act on: its callbacks stay quiet and nothing
// dangles once the alert is freed.
TEST_F(Frame, AControlKeptPastItsAlertDoesNothing) {
    startAndLoad();
    settle();
    int calls = 0;
    root()->showAlertScene(
        "kept", 2, [&] { ++calls; }, [&] { ++calls; });
    auto kept = com::component::AlertSceneControl::instance();
    ASSERT_TRUE(kept);
    root()->showAlertScene("next", 1);
    root()->showAlertScene("last", 1); // the first alert is freed by now
    EXPECT_EQ(kept->alertScene(), nullptr);
    kept->show("again");
    kept->okBHandler();
    kept->cancelBHandler();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 1);
    EXPECT_NE(com::component::AlertSceneControl::instance(), kept);
}

// A subclass may build its buttons in its own constructor, before anyone holds it: its control
// still wires them.
TEST_F(Frame, AnAlertBuiltInItsConstructorStillWiresItsButtons) {
    struct EagerAlert : com::component::AlertScene {
        explicit EagerAlert(std::function<void()> ok) : AlertScene(std::move(ok)) {
            initView();
            initBtns(1);
        }
    };
    startAndLoad();
    settle();
    int ok = 0;
    auto alert = platform::make<EagerAlert>([&] { ++ok; });
    alert->setName("eager");
    root()->popupWarningLayer->addChild(alert);
    alert->control()->show("eager");
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(ok, 1);
    alert->removeFromParent();
    alert->dispose();
}

// The busy overlay is one flag: two shows and one hide leave it hidden. While shown it takes
// every touch, also where nothing of it is drawn, and each show starts the spinner at frame 0.
TEST_F(Frame, BusyOverlayIsAFlagAndSwallowsTouches) {
    startAndLoad();
    settle();
    auto login = currentScene();
    auto busy = root()->busyScene;
    root()->showBusyScene();
    root()->showBusyScene();
    EXPECT_TRUE(busy->visible());
    EXPECT_TRUE(busy->busyClip->isPlaying());
    EXPECT_GT(busy->busyClip->numFrames(), 1);
    app->tap(720, 450);
    app->tap(5, 5);
    EXPECT_EQ(login->touches, 0);
    app->step(0.2);
    EXPECT_NE(busy->busyClip->currentFrame(), 0);
    root()->hideBusyScene();
    EXPECT_FALSE(busy->visible());
    EXPECT_EQ(busy->busyClip->currentFrame(), 0);
    app->tap(720, 450);
    EXPECT_EQ(login->touches, 1);
    root()->showBusyScene();
    EXPECT_EQ(busy->busyClip->currentFrame(), 0);
    root()->hideBusyScene();
}

// What the request base sees: a one-button alert, the busy flag and the toast.
TEST_F(Frame, RootIsTheRequestBasesFeedback) {
    startAndLoad();
    settle();
    auto fb = com::core::util::HttpDataBase::feedback();
    ASSERT_EQ(fb.get(), static_cast<com::core::util::HttpFeedback*>(root().get()));
    fb->showBusy(true);
    EXPECT_TRUE(root()->busyScene->visible());
    fb->showBusy(false);
    EXPECT_FALSE(root()->busyScene->visible());
    fb->showAlert("Bad internet connection");
    ASSERT_TRUE(root()->alertScene);
    EXPECT_EQ(root()->alertScene->buttonCount(), 1u);
    EXPECT_EQ(root()->alertScene->tipsT->text(), "Bad internet connection");
    EXPECT_FLOAT_EQ(root()->alertScene->tipsT->y(), 122); // 50 above the middle
    fb->showToast("hello");
    EXPECT_TRUE(root()->flutterPanel->visible());
    EXPECT_EQ(root()->flutterPanel->text(), "hello");
}

// Toast over busy over alert over popups over the scene; the toast takes no touches.
TEST_F(Frame, LayerOrderAndTheToastLetsTouchesThrough) {
    startAndLoad();
    settle();
    auto r = root();
    auto popup = platform::make<TestPopup>();
    r->popupLayer->addChild(popup);
    r->showAlertScene("alert", 1);
    r->showBusyScene();
    r->showFlutterPanel("toast");
    auto idx = [&](const std::shared_ptr<platform::Sprite>& l) { return r->getChildIndex(l.get()); };
    EXPECT_LT(idx(r->contentScene), idx(r->popupLayer));
    EXPECT_LT(idx(r->popupLayer), idx(r->popupWarningLayer));
    EXPECT_LT(idx(r->popupWarningLayer), idx(r->busySceneS));
    EXPECT_LT(r->getChildIndex(r->busySceneS.get()), r->getChildIndex(r->flutterPanel.get()));
    // The topmost thing under the toast's middle is the busy overlay's blocker.
    auto hit = app->stage().hitTest({720, 450});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(r->busyScene->contains(hit.get()));
    r->hideBusyScene();
    hit = app->stage().hitTest({720, 450});
    EXPECT_TRUE(r->alertScene->contains(hit.get()));
    r->disposeAlert();
    hit = app->stage().hitTest({720, 450});
    EXPECT_TRUE(popup->contains(hit.get()));
    popup->closePanel();
    app->tap(720, 450);
    EXPECT_EQ(currentScene()->touches, 1);
    EXPECT_TRUE(r->flutterPanel->visible());
}
