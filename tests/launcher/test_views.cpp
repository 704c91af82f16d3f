// The launcher's alert and update overlay, and screenshots of the three launcher screens.

#include "Fixture.h"
#include "platform/display/Quad.h"

namespace lt {
namespace {

// Checks where the launcher's alert and update overlay place their parts, which alert action runs,
// and that the start picture stays beneath them, saving screenshots along the way. Each test
// begins with startQuiet, which removes the server list, waits for the alert that follows and
// takes it off the stage, so that later showings start from a clear screen. The alert object
// outlives that removal: showAlertSceneClassic fills the same one again, and references to its
// buttons taken after one showing are still used after the next.
class Views : public LauncherTest {
protected:
    // A launcher on the stage that sends nothing (no server.xml).
    void startQuiet() {
        fs::remove(install.path / "server.xml");
        start();
        ASSERT_TRUE(waitAlert());
        launcher->alert()->removeFromParent();
    }
};

TEST_F(Views, AlertLayoutForOneAndTwoButtons) {
    startQuiet();
    launcher->showAlertSceneClassic("Title", "one line");
    auto& a = *launcher->alert();
    // The first child of the box gives the size that the expected positions are worked out from,
    // so the checks hold for whatever size that picture has.
    const float bw = a.box()->getChildAt(0)->width(), bh = a.box()->getChildAt(0)->height();
    EXPECT_FLOAT_EQ(a.box()->x(), (1440 - bw) / 2);
    EXPECT_FLOAT_EQ(a.box()->y(), (900 - bh) / 2);
    EXPECT_FLOAT_EQ(a.dimmer()->width(), 1440);
    EXPECT_FLOAT_EQ(a.dimmer()->height(), 900);
    EXPECT_FLOAT_EQ(a.titleField()->x(), (bw - 400) / 2);
    EXPECT_FLOAT_EQ(a.titleField()->y(), 50);
    auto ok = a.okButton();
    EXPECT_FLOAT_EQ(ok->x(), (bw - ok->width()) / 2);
    EXPECT_FLOAT_EQ(ok->y(), bh - ok->height() - 30);
    // With one button, cancel may not exist yet or may exist without a parent; both count as not
    // shown.
    EXPECT_TRUE(a.cancelButton() == nullptr || a.cancelButton()->parent() == nullptr);

    launcher->showAlertSceneClassic("Title", "two", 2);
    auto cancel = a.cancelButton();
    ASSERT_NE(cancel, nullptr);
    // Two buttons stand 20 on either side of the middle. With bw 800 and an ok button 200 wide, ok
    // would start at 180 and end at 380, and cancel would start at 420.
    EXPECT_FLOAT_EQ(ok->x(), bw / 2 - ok->width() - 20);
    EXPECT_FLOAT_EQ(cancel->x(), bw / 2 + 20);
    EXPECT_FLOAT_EQ(cancel->x() - (ok->x() + ok->width()), 40);
    EXPECT_FLOAT_EQ(cancel->y(), ok->y());
    app->screenshot("launcher_alert_two_buttons.png");
    // Any other count leaves the buttons where they were.
    launcher->showAlertSceneClassic("Title", "three", 3);
    EXPECT_FLOAT_EQ(cancel->x(), bw / 2 + 20);
}

TEST_F(Views, ContentIsCentredOnTheLine200OfTheBox) {
    startQuiet();
    for (const std::string& text :
         {std::string("one line"), std::string("first\nsecond\nthird line of the text")}) {
        launcher->showAlertSceneClassic("", text);
        auto c = launcher->alert()->contentField();
        EXPECT_GT(c->boxHeight(), 0);
        // The middle of the text stays at 200 however many lines it has: a field 60 high starts at
        // 170, one 120 high at 140.
        EXPECT_FLOAT_EQ(c->y() + c->boxHeight() / 2, 200);
        EXPECT_FLOAT_EQ(c->x(), (launcher->alert()->box()->getChildAt(0)->width() - 600) / 2);
    }
}

TEST_F(Views, ASecondShowingReplacesTextsAndOnlyItsActionRunsOnce) {
    startQuiet();
    int first = 0, second = 0;
    launcher->showAlertSceneClassic("A", "first", 1, [&] { ++first; });
    launcher->showAlertSceneClassic("B", "second", 1, [&] { ++second; });
    EXPECT_EQ(alertTitle(), "B");
    EXPECT_EQ(alertText(), "second");
    EXPECT_EQ(launcher->getChildAt(-1), launcher->alert()); // topmost
    // The second showing must drop the first action rather than queue it, so this one press raises
    // second alone.
    ASSERT_TRUE(pressOk());
    app->tap(720, 800); // nothing is left to run
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // An action that shows the alert again keeps it up.
    launcher->showAlertSceneClassic("C", "again", 1, [&] { launcher->showAlertSceneClassic("D", "next"); });
    pressOk();
    EXPECT_TRUE(launcher->alertShown());
    // The alert has to come down before its action runs; closing it afterwards would take away the
    // showing the action just made.
    EXPECT_EQ(alertTitle(), "D");
}

TEST_F(Views, TheOverlayCoversTheWholeScreenWithItsTextCentred) {
    for (auto [w, h] : {std::pair{1440, 900}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        // The size is set before startQuiet because the launcher is started in there.
        width = w;
        height = h;
        startQuiet();
        app->screenshot("launcher_start_picture_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        launcher->showUpdateScene();
        auto& u = *launcher->updateScene();
        EXPECT_FLOAT_EQ(u.background()->width(), float(w));
        EXPECT_FLOAT_EQ(u.background()->height(), float(h));
        EXPECT_FLOAT_EQ(u.background()->alpha(), 0.8f);
        auto t = u.label();
        EXPECT_EQ(t->text(), "please wait! update...");
        // Half a pixel of tolerance allows for a text box of odd width, whose centre can't fall on
        // a whole pixel.
        EXPECT_NEAR(t->x() + t->boxWidth() / 2, w / 2.0, 0.5);
        EXPECT_NEAR(t->y() + t->boxHeight() / 2, h / 2.0, 0.5);
        // An empty label could be centred too, so this makes sure that the text was really
        // measured.
        EXPECT_GT(t->textWidth(), 300);
        // Each size needs a launcher of its own, so this one is stopped before the next round
        // starts another.
        stopLauncher();
    }
}

TEST_F(Views, ScreenshotsOfTheStartPictureOverlayAndAlert) {
    startQuiet();
    auto bg = launcher->startPicture();
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->width(), 1440);
    EXPECT_FLOAT_EQ(bg->height(), 900);
    EXPECT_FALSE(app->screenshot("launcher_start_picture.png").empty());
    // The start picture is not black: it is drawn.
    app->readPixels();
    // The mask drops the alpha byte, since opaque black, 0xff000000, would otherwise count as not
    // zero.
    EXPECT_NE(app->pixel(720, 450) & 0xffffff, 0u);
    launcher->showUpdateScene();
    EXPECT_FALSE(app->screenshot("launcher_update_overlay.png").empty());
    // The alert is shown while the overlay is still up, so this screenshot has both; the next one
    // has the alert without the overlay.
    launcher->showAlertSceneClassic("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    EXPECT_FALSE(app->screenshot("launcher_alert.png").empty());
    launcher->hideUpdateScene();
    launcher->showAlertSceneClassic("Message", "Bad internet connection\nClick to try again.");
    EXPECT_FALSE(app->screenshot("launcher_alert_message.png").empty());
    // The start picture stays under both.
    EXPECT_EQ(launcher->startPicture(), bg);
    launcher->hideBg();
    EXPECT_EQ(launcher->startPicture(), nullptr);
    launcher->hideBg(); // nothing to hide
}

} // namespace
} // namespace lt
