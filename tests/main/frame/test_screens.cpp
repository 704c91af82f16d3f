#include "FrameFixture.h"

using namespace frame_test;
using com::control::MainControl;

// The busy overlay and a toast carry over a scene switch; the popup and the alert do not.
TEST_F(Frame, BusyAndToastOverASceneSwitch) {
    startAndLoad();
    settle();
    auto mc = MainControl::instance();
    mc->cutoverGame("Dravik_hall");
    auto popup = platform::make<TestPopup>("Lobby popup");
    root()->popupLayer->addChild(popup);
    popup->easeInPanel();
    app->step(0.5);
    mc->showBusyScene();
    mc->showFlutterPanel("Modify nickname success");
    app->step(0.5);
    app->screenshot("frame_busy_toast_before_switch.png");
    mc->cutoverGame("Dravik_teenpatti");
    app->step(0.3);
    app->screenshot("frame_busy_toast_after_switch.png");
    EXPECT_EQ(currentScene()->name(), "scene:Dravik_teenpatti");
    EXPECT_TRUE(root()->busyScene->visible());
    EXPECT_TRUE(root()->flutterPanel->visible());
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    mc->hideBusyScene();
    app->step(2.5);
    EXPECT_FALSE(root()->flutterPanel->visible());
}

// The whole frame on a screen that is not 16:10: the stage stretches, the loading screen
// covers the device, the toast stays centred.
class FrameWide : public Frame {
protected:
    FrameWide() { width = 1280, height = 600; }
};

TEST_F(FrameWide, StretchedStage) {
    com::core::BaseConfig::contentWidth = 1280;
    com::core::BaseConfig::contentHeight = 600;
    com::core::BaseConfig::gameHallScaleX = 1280.0 / 1440;
    com::core::BaseConfig::gameHallScaleY = 600.0 / 900;
    startAndLoad();
    EXPECT_FLOAT_EQ(root()->scaleX(), 1); // the game stage does the stretch
    auto b = entry->loadingScreen()->getBounds(&app->overlay());
    EXPECT_NEAR(b.width, 1280, 1);
    EXPECT_NEAR(b.height, 600, 1);
    app->step(0.8);
    app->screenshot("frame_wide_loading.png");
    settle();
    root()->showAlertScene("Stretched <font color='#ffc55f'>alert</font>", 2);
    root()->showFlutterPanel("A toast on a wide screen");
    app->step(0.5);
    app->screenshot("frame_wide_alert_toast.png");
}
