#include "FrameFixture.h"

#include "platform/render/Texture.h"

using namespace frame_test;

namespace {
float effectiveDimmer(TestPopup& p) {
    return p.dimmerLayer()->alpha() * p.alphaBg->alpha();
}
} // namespace

// Opening: the dimmer fades to an effective 0.7 while the panel grows from 0.1 around its
// centre; the opening hook runs once, at 0.4 s. Closing: the hook runs once, after the popup is
// hidden; the base neither removes nor disposes it.
TEST_F(Frame, PopupOpensAndClosesWithItsHooks) {
    startAndLoad();
    settle();
    auto popup = platform::make<TestPopup>();
    int in = 0, out = 0;
    bool visibleAtOut = true;
    popup->easeInCompleteF = [&] { ++in; };
    popup->easeOutCompleteF = [&] { ++out, visibleAtOut = popup->visible(); };
    root()->popupLayer->addChild(popup);
    auto panel = popup->getPanel();
    EXPECT_FLOAT_EQ(panel->scaleX(), 0.1f);
    EXPECT_FLOAT_EQ(panel->alpha(), 0);
    EXPECT_FLOAT_EQ(panel->pivotX(), 250);
    EXPECT_FLOAT_EQ(panel->pivotY(), 150);
    EXPECT_FLOAT_EQ(effectiveDimmer(*popup), 0);
    popup->easeInPanel();
    app->step(0.2);
    EXPECT_GT(effectiveDimmer(*popup), 0);
    EXPECT_LT(effectiveDimmer(*popup), 0.7f);
    EXPECT_EQ(in, 0);
    // The panel grows around the stage centre.
    auto b = panel->getBounds(root().get());
    EXPECT_NEAR(b.x + b.width / 2, 720, 1);
    EXPECT_NEAR(b.y + b.height / 2, 450, 1);
    app->screenshot("frame_popup_opening.png");
    app->step(0.2);
    EXPECT_EQ(in, 1);
    EXPECT_FLOAT_EQ(panel->scaleX(), 1);
    EXPECT_NEAR(effectiveDimmer(*popup), 0.7f, 1e-4);
    app->screenshot("frame_popup_open.png");
    app->step(1);
    EXPECT_EQ(in, 1);

    popup->easeOutPanel();
    app->step(0.2);
    EXPECT_EQ(out, 0);
    app->step(0.25);
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(visibleAtOut);
    EXPECT_FALSE(popup->isDisposed());
    EXPECT_EQ(popup->parent(), root()->popupLayer.get());
    app->step(1);
    EXPECT_EQ(out, 1);
    app->screenshot("frame_popup_closed.png");
}

TEST_F(Frame, ClosingDuringTheOpeningSkipsTheOpeningHook) {
    startAndLoad();
    auto popup = platform::make<TestPopup>();
    int in = 0, out = 0;
    popup->easeInCompleteF = [&] { ++in; };
    popup->easeOutCompleteF = [&] { ++out; };
    root()->popupLayer->addChild(popup);
    popup->easeInPanel();
    app->step(0.2);
    float mid = popup->getPanel()->scaleX();
    popup->easeOutPanel();
    app->step(1.0 / 60);
    EXPECT_NEAR(popup->getPanel()->scaleX(), mid, 0.1f); // from its present size
    app->step(1);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 1);
    // closePanel: gone at once, no hooks.
    popup->easeInPanel();
    popup->closePanel();
    app->step(1);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_FALSE(popup->parent());
}

// A tap on the dimmer calls the hook only: the popup stays and nothing below reacts. A second
// initAlphaBg keeps one picture and one listener.
TEST_F(Frame, DimmerSwallowsTapsAndIsMadeOnce) {
    startAndLoad();
    settle();
    auto popup = platform::make<TestPopup>();
    root()->popupLayer->addChild(popup);
    popup->easeInPanel();
    app->step(0.5);
    auto picture = popup->alphaBg;
    popup->again(0.5f);
    EXPECT_EQ(popup->alphaBg, picture);
    EXPECT_EQ(popup->dimmerLayer()->numChildren(), 1);
    EXPECT_FLOAT_EQ(picture->alpha(), 0.5f);
    app->tap(720, 100); // the scene's button would be here at 450; this misses the panel
    app->tap(720, 450 + 200);
    EXPECT_EQ(popup->dimmerTaps, 2);
    EXPECT_TRUE(popup->visible());
    EXPECT_EQ(currentScene()->touches, 0);
    popup->closePanel();
    app->tap(720, 450);
    EXPECT_EQ(currentScene()->touches, 1);
}

// One button: OK centred at the bottom, the message 50 above the middle; pressing it twice acts
// once, and the alert closes in 0.4 s and is gone.
TEST_F(Frame, OneButtonAlertLayoutAndADoubleTap) {
    startAndLoad();
    settle();
    int ok = 0;
    root()->showAlertScene("Bad internet connection", 1, [&] { ++ok; });
    auto alert = root()->alertScene;
    ASSERT_TRUE(alert->okB);
    EXPECT_FALSE(alert->cancelB);
    float w = alert->okB->width(), h = alert->okB->height();
    EXPECT_FLOAT_EQ(alert->okB->x(), (687 - w) / 2);
    EXPECT_FLOAT_EQ(alert->okB->y(), 444 - h - 30);
    EXPECT_FLOAT_EQ(alert->tipsT->x(), 93.5f);
    EXPECT_FLOAT_EQ(alert->tipsT->y(), 122);
    EXPECT_FALSE(alert->tipsT->touchable());
    EXPECT_TRUE(alert->tipsT->isHtmlText());
    // The box stretches only in rows 60 to 70 of its texture.
    auto tex = alert->bgI->texture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(*alert->bgI->scale9Grid(), (platform::Rect{0, 60, tex->width(), 10}));
    EXPECT_FLOAT_EQ(alert->bgI->width(), 687);
    EXPECT_FLOAT_EQ(alert->bgI->height(), 444);
    EXPECT_FLOAT_EQ(alert->getPanel()->pivotX(), 343.5f);
    EXPECT_FLOAT_EQ(alert->getPanel()->pivotY(), 222);
    app->step(0.5);
    app->screenshot("frame_alert_one_button.png");

    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.1);
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(root()->alertScene); // closing
    app->step(0.35);
    EXPECT_FALSE(root()->alertScene);
    EXPECT_TRUE(alert->isDisposed());
    EXPECT_EQ(root()->popupWarningLayer->numChildren(), 0);
}

// A server's message asking for a size no 100-high field holds: the words come down to fit the
// field, whole, instead of showing as the tops of giant letters.
TEST_F(Frame, AnOversizedMarkupMessageFitsTheAlertsField) {
    startAndLoad();
    settle();
    root()->showAlertScene("<font size=\"400\">HUGE</font> text", 1, [] {});
    auto alert = root()->alertScene;
    ASSERT_TRUE(alert && alert->tipsT);
    app->step(0.5);
    app->screenshot("frame_alert_oversized_markup.png");
    EXPECT_GT(alert->tipsT->textHeight(), 40);
    EXPECT_LE(alert->tipsT->textHeight(), alert->tipsT->height());
    EXPECT_LE(alert->tipsT->textWidth(), alert->tipsT->width());
}

// Two buttons 10 either side of the centre line; Cancel runs only its own callback, then OK
// does nothing more. A long message keeps the field's 500 x 100.
TEST_F(Frame, TwoButtonAlertCancelAndALongText) {
    startAndLoad();
    settle();
    int ok = 0, cancel = 0;
    std::string longText = "You are in the game.\nAre you sure to exit?";
    for (int i = 0; i < 6; ++i)
        longText += " <b>More</b> text that runs on and on";
    root()->showAlertScene(
        longText, 2, [&] { ++ok; }, [&] { ++cancel; });
    auto alert = root()->alertScene;
    ASSERT_TRUE(alert->okB && alert->cancelB);
    EXPECT_FLOAT_EQ(alert->okB->x(), 343.5f - alert->okB->width() - 10);
    EXPECT_FLOAT_EQ(alert->cancelB->x(), 353.5f);
    EXPECT_FLOAT_EQ(alert->cancelB->y(), 444 - alert->cancelB->height() - 30);
    EXPECT_FLOAT_EQ(alert->tipsT->width(), 500);
    EXPECT_FLOAT_EQ(alert->tipsT->height(), 100);
    app->step(0.5);
    app->screenshot("frame_alert_two_buttons.png");
    ASSERT_TRUE(app->tap("alertCancel"));
    ASSERT_TRUE(app->tap("alertOk"));
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(ok, 0);
    app->step(0.5);
    EXPECT_FALSE(root()->alertScene);
}

// A toast asked 1 s after another restarts from alpha 0 at its start height and lasts until
// 2.8 s after the second call.
TEST_F(Frame, ToastRestartsAndLasts2Point8Seconds) {
    startAndLoad();
    settle();
    auto toast = root()->flutterPanel;
    root()->showFlutterPanel("first");
    app->step(0.2);
    EXPECT_GT(toast->panelS->alpha(), 0);
    EXPECT_LT(toast->panelS->y(), 0);
    app->step(0.8);
    EXPECT_FLOAT_EQ(toast->panelS->y(), -10);
    root()->showFlutterPanel("second");
    EXPECT_EQ(toast->textfieldT->text(), "second");
    EXPECT_FLOAT_EQ(toast->panelS->alpha(), 0);
    EXPECT_FLOAT_EQ(toast->panelS->y(), 0);
    app->step(0.45);
    EXPECT_NEAR(toast->panelS->alpha(), 1, 1e-4);
    app->screenshot("frame_toast.png");
    app->step(2.25);
    EXPECT_TRUE(toast->visible());
    EXPECT_LT(toast->panelS->y(), -10);
    app->step(0.15);
    EXPECT_FALSE(toast->visible());
    EXPECT_FLOAT_EQ(toast->panelS->y(), -20);
    // Geometry: text 758 x 50 at 25, 5 on the 808 x 60 background.
    EXPECT_FLOAT_EQ(toast->bgI->width(), 808);
    EXPECT_FLOAT_EQ(toast->textfieldT->x(), 25);
    EXPECT_FLOAT_EQ(toast->textfieldT->y(), 5);
    EXPECT_FLOAT_EQ(toast->textfieldT->width(), 758);
}

TEST_F(Frame, AlertButtonCounts) {
    startAndLoad();
    struct Case {
        uint32_t count;
        bool ok, cancel;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, false, false}};
    for (auto& c : cases) {
        root()->showAlertScene("count", c.count);
        auto alert = root()->alertScene;
        EXPECT_EQ(bool(alert->okB), c.ok) << c.count;
        EXPECT_EQ(bool(alert->cancelB), c.cancel) << c.count;
        EXPECT_TRUE(alert->haveInit);
        EXPECT_EQ(com::component::AlertSceneControl::instance(), alert->control());
    }
}
