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

// An alert with a toast over it (the toast is the topmost layer) on screens whose stretch differs.
// The toast's band begins below a one-line message, so the message's rows are the same with the
// toast as without it. A longer message reaches into the toast's rows: its screenshot is kept.
class FrameSizes : public Frame, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    FrameSizes() { width = GetParam().first, height = GetParam().second; }
    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
};

TEST_P(FrameSizes, AToastOverAnAlertLeavesAOneLineMessageAsItWas) {
    fitScreen();
    startAndLoad();
    settle();
    root()->showAlertScene("Bad internet connection", 1);
    app->step(0.5);
    auto text = root()->alertScene->tipsT;
    const auto box = text->getBounds(&app->stage());
    const float sx = width / 1440.0f, sy = height / 900.0f;
    // The message's line, in device pixels, with a pixel of room each side.
    const int x0 = int(box.x * sx), x1 = int((box.x + box.width) * sx);
    const int y0 = int((box.y + (box.height - text->textHeight()) / 2) * sy) - 1;
    const int y1 = int((box.y + (box.height + text->textHeight()) / 2) * sy) + 1;
    const auto before = app->readPixels();
    root()->showFlutterPanel("Server is busy.Please try again later.");
    app->step(0.5); // faded in and risen: the toast's band is at its highest while it is opaque
    ASSERT_TRUE(root()->flutterPanel->visible());
    const auto after = app->readPixels();
    app->screenshot("frame_alert_toast_one_line_" + size() + ".png");
    int changed = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (before[size_t(y) * width + x] != after[size_t(y) * width + x]) ++changed;
    EXPECT_EQ(changed, 0) << "rows " << y0 << " to " << y1;
    // The toast did draw, just below.
    const int band = int((root()->flutterPanel->y() + root()->flutterPanel->panelS->y() + 30) * sy);
    EXPECT_NE(before[size_t(band) * width + width / 2], after[size_t(band) * width + width / 2]);

    root()->showAlertScene("You are in the game.\nAre you sure to exit?", 2);
    root()->showFlutterPanel("Server is busy.Please try again later.");
    app->step(0.5);
    app->screenshot("frame_alert_toast_" + size() + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameSizes,
                         ::testing::Values(std::pair{1440, 900}, std::pair{1280, 720}, std::pair{1280, 600},
                                           std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
