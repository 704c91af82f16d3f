#include "FrameFixture.h"
#include "platform/assets/AssetManager.h"

using namespace frame_test;
using com::control::MainControl;

TEST_F(Frame, KeysOutsideTheSceneTableAreTracedAndChangeNothing) {
    startAndLoad();
    settle();
    auto login = currentScene();
    auto popup = platform::make<TestPopup>();
    root()->popupLayer->addChild(popup);
    int okCalls = 0;
    root()->showAlertScene("stay", 1, [&] { ++okCalls; });
    auto alert = root()->alertScene;
    for (auto key : {"Dravik_tiger", "", "Dravik_unknown", "dravik_hall", "Dravik_main"}) {
        MainControl::instance()->cutoverGame(key);
        EXPECT_EQ(currentScene(), login) << key;
        EXPECT_EQ(root()->popupLayer->numChildren(), 1) << key;
        EXPECT_EQ(root()->alertScene, alert) << key;
        EXPECT_FALSE(login->isDisposed());
    }
    int traced = 0;
    for (const auto& line : app->trace())
        traced += line.rfind("cutoverGame: unknown key ", 0) == 0;
    EXPECT_EQ(traced, 5);
    EXPECT_FALSE(MainControl::registerScene("Dravik_tiger", [] { return nullptr; }));
    EXPECT_FALSE(MainControl::hasScene("Dravik_tiger"));
    EXPECT_EQ(okCalls, 0);
}

// Every switch, also to the scene already shown, disposes the scene, its popups and the alert
// (without its callbacks) and builds a new root; the busy overlay and the toast stay.
TEST_F(Frame, SwitchReplacesSceneAndPopupsButKeepsBusyAndToast) {
    startAndLoad();
    settle();
    auto mc = MainControl::instance();
    mc->cutoverGame("Dravik_hall");
    auto hall1 = currentScene();
    ASSERT_EQ(hall1->name(), "scene:Dravik_hall");
    auto login = scene("Dravik_login");
    EXPECT_FALSE(login); // disposed and dropped
    auto popup = platform::make<TestPopup>();
    root()->popupLayer->addChild(popup);
    popup->easeInPanel();
    int calls = 0;
    mc->showAlertScene(
        "open", 2, [&] { ++calls; }, [&] { ++calls; });
    mc->showBusyScene();
    mc->showFlutterPanel("switching");
    app->step(0.5);

    mc->cutoverGame("Dravik_hall");
    EXPECT_EQ(built["Dravik_hall"], 2);
    EXPECT_EQ(hall1->disposals, 1);
    auto hall2 = currentScene();
    EXPECT_NE(hall2, hall1);
    EXPECT_EQ(root()->contentScene->numChildren(), 1);
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 0);
    EXPECT_FALSE(root()->alertScene);
    EXPECT_FALSE(com::component::AlertSceneControl::instance());
    EXPECT_TRUE(root()->busyScene->visible());
    EXPECT_TRUE(root()->flutterPanel->visible());
    app->step(1);
    EXPECT_EQ(calls, 0);

    // The next alert works.
    mc->hideBusyScene();
    int ok = 0;
    mc->showAlertScene("next", 1, [&] { ++ok; });
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(ok, 1);
    app->step(0.5);
    EXPECT_FALSE(root()->alertScene);
}

// Switching from inside an alert's OK leaves nothing behind and no closing step follows; an
// OK that opens another alert leaves the new one open.
TEST_F(Frame, AlertCallbacksMaySwitchTheSceneOrOpenAnotherAlert) {
    startAndLoad();
    settle();
    auto mc = MainControl::instance();
    mc->showAlertScene("leave?", 2, [&] { mc->cutoverGame("Dravik_teenpatti"); });
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(currentScene()->name(), "scene:Dravik_teenpatti");
    EXPECT_FALSE(root()->alertScene);
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 0);
    app->step(1);
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 0);

    int secondOk = 0;
    mc->showAlertScene("first", 1, [&] { mc->showAlertScene("second", 1, [&] { ++secondOk; }); });
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    auto second = root()->alertScene;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->tipsT->text(), "second");
    app->step(1);
    EXPECT_EQ(root()->alertScene, second);
    EXPECT_TRUE(second->visible());
    EXPECT_FLOAT_EQ(second->getPanel()->scaleX(), 1);
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(secondOk, 1);
}

// Every scene added is traced once as shown (start-up timings wait for that line); a factory
// that gives nothing is not, and a key without a factory still empties the layers.
TEST_F(Frame, SwitchesAreTracedAndUnregisteredKeysEmptyTheLayers) {
    startAndLoad();
    MainControl::instance()->cutoverGame("Dravik_hall");
    MainControl::registerScene("Dravik_hall", [] { return std::shared_ptr<platform::DisplayObject>(); });
    MainControl::instance()->cutoverGame("Dravik_hall");
    MainControl::registerScene("Dravik_teenpatti", nullptr);
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    EXPECT_EQ(root()->contentScene->numChildren(), 0);
    std::vector<std::string> lines;
    for (auto& l : app->trace())
        if (l.rfind("cutoverGame: ", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"cutoverGame: Dravik_login shown", "cutoverGame: Dravik_hall shown",
                                        "cutoverGame: no scene for Dravik_teenpatti"}));
}
