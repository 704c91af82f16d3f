/*
 * Checks text fields and text inputs as a running application shows them. The tests put them on
 * the stage of a test app, queue SDL events or tap, run frames and then read back text, focus,
 * event counts, render counts and window pixels. Queued events take effect only when a frame runs,
 * so the checks follow a call to frame. Focus is shared by all inputs, so some tests follow it
 * from one input, or one application, to the next.
 */
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/testing/TestApp.h"
#include "platform/ui/TextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace platform;
using platform::testing::TestApp;

namespace {

// Pixels of the window (1440 x 900 test window: one device pixel per design unit).
int inkIn(TestApp& app, int x0, int y0, int x1, int y1) {
    // Ink is any colour but the black the window is cleared to, with alpha ignored. The row length
    // is fixed at 1440, so the window must be that wide; x1 and y1 are exclusive.
    auto px = app.readPixels();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (px[size_t(y) * 1440 + x] & 0xFFFFFF) != 0;
    return n;
}

// Queues text as if typed; the next frame delivers it. The zeroed event and the copy of one byte
// less than the array keep the text terminated, and anything longer is cut, so long text needs
// several calls.
void typeText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// Queues a key press without a release; only the key code is filled in, not the scan code or
// modifiers.
void pressKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

TextFormat white(float size = 26) {
    return TextFormat("Verdana", size, 0xFFFFFF);
}

} // namespace

TEST(TextField, FixedBoxClipsLongTextAndAutoHeightGrows) {
    TestApp app;
    auto tf = make<TextField>(500, 100, "", white());
    tf->setIsHtmlText(true);
    tf->setWordWrap(true);
    // The box spans x 93.5 to 593.5 and y 122 to 222. The ink check inside it reads only the
    // columns it covers fully, 94 to 592.
    tf->setPosition(93.5f, 122);
    std::string longText;
    // 40 times 24 characters is 960, far more than the box can show at this size.
    for (int i = 0; i < 40; ++i)
        longText += "Bad internet connection ";
    tf->setText(longText);
    app.stage().addChild(tf);
    app.frame();
    EXPECT_EQ(tf->width(), 500);
    EXPECT_EQ(tf->height(), 100);
    EXPECT_GT(tf->textHeight(), 100);
    // Nothing is drawn outside the box.
    EXPECT_GT(inkIn(app, 94, 122, 593, 222), 500);
    EXPECT_EQ(inkIn(app, 0, 222, 1440, 900), 0);
    EXPECT_EQ(inkIn(app, 0, 0, 1440, 122), 0);

    tf->setAutoHeight(true);
    app.frame();
    EXPECT_GT(tf->height(), 100);
    // The gutter is added twice, once above and once below the text.
    EXPECT_FLOAT_EQ(tf->height(), tf->textHeight() + 2 * TextLayout::kGutter);
    // Resizing sets the box, not the scale.
    tf->setAutoHeight(false);
    tf->setWidth(300);
    tf->setHeight(50);
    EXPECT_EQ(tf->scaleX(), 1);
    EXPECT_EQ(tf->boxWidth(), 300);
    EXPECT_EQ(tf->height(), 50);
}

TEST(TextField, KeepsItsOwnCopyOfTheFormat) {
    auto style = std::make_shared<TextFormat>("Verdana", 36, 0xFFFFFF);
    style->setHorizontalAlign("left");
    style->setVerticalAlign("top");
    auto a = make<TextField>(200, 50, "a", *style);
    style->setHorizontalAlign("center"); // the shared style changes for the next caller
    auto b = make<TextField>(200, 50, "b");
    b->setFormat(*style);
    // The format was handed to b before this line, so b must still hold 36; a kept pointer to the
    // shared style would show 12.
    style->size = 12;
    EXPECT_EQ(a->format().horizontalAlign, HAlign::Left);
    EXPECT_EQ(a->format().verticalAlign, VAlign::Top);
    EXPECT_EQ(a->format().size, 36);
    EXPECT_EQ(b->format().horizontalAlign, HAlign::Center);
    EXPECT_EQ(b->format().verticalAlign, VAlign::Top);
    EXPECT_EQ(b->format().size, 36);
}

TEST(TextField, NotTouchableAndRenderedAgainOnlyOnChange) {
    TestApp app;
    auto below = make<Quad>(400, 100, 0x202020);
    int touches = 0;
    // Counts every touch phase, so the check after the tap asks for more than none and not for an
    // exact number.
    below->addEventListener(Event::TOUCH, [&](Event&) { ++touches; });
    auto tf = make<TextField>(400, 100, "Tap through me", white());
    app.stage().addChild(below);
    // Added last, the field lies over the quad, and the tap at (200, 50) must pass through it to
    // reach the quad.
    app.stage().addChild(tf);
    app.tap(200, 50);
    EXPECT_GT(touches, 0);

    // Lets the first drawing finish, so that the count taken next is a steady base for the
    // comparisons below.
    app.step(0.2);
    int renders = tf->renderCount();
    // Setting an equal text or an equal format is no change and must not cost a new raster.
    tf->setText("Tap through me");
    tf->setFormat(white());
    app.step(0.2);
    EXPECT_EQ(tf->renderCount(), renders);
    // Shrinking, as a pop-in does, reuses the texture.
    tf->setScale(0.3f);
    app.frame();
    tf->setScale(1);
    app.frame();
    EXPECT_EQ(tf->renderCount(), renders);
    tf->setText("Changed");
    app.frame();
    EXPECT_EQ(tf->renderCount(), renders + 1);
    TextFormat f = white();
    // The colour is part of the rendered picture, so changing it alone renders once more: one for
    // the text, one for the colour.
    f.color = 0xFF0000;
    tf->setFormat(f);
    app.frame();
    EXPECT_EQ(tf->renderCount(), renders + 2);
    // Disposed, it draws nothing, and it can be filled and shown again.
    tf->removeFromParent(true);
    app.stage().addChild(tf);
    tf->setText("Again");
    app.frame();
    EXPECT_GT(inkIn(app, 0, 0, 400, 100), 0);
}

TEST(TextField, HtmlDrawsOnlyTheTextOfForeignTags) {
    TestApp app;
    // Both fields should show "hello world": the tags of the second one go, while the words inside
    // the link and the script stay as text.
    auto plain = make<TextField>(600, 60, "hello world", white());
    auto html = make<TextField>(600, 60,
                                "<img src=\"http://127.0.0.1:1/x.png\"><a href='x'>hello</a> "
                                "<script>world</script><iframe src=y></iframe>",
                                white());
    html->setIsHtmlText(true);
    // A whole number of pixels at this window size, so the glyphs fall on the same pixel grid and
    // the two fields can be compared pixel by pixel.
    html->setY(100);
    app.stage().addChild(plain);
    app.stage().addChild(html);
    auto px = app.readPixels();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 600; ++x)
            ASSERT_EQ(px[size_t(y) * 1440 + x], px[size_t(y + 100) * 1440 + x]) << x << "," << y;
    // Two blank fields would match as well, so this makes sure that something was drawn.
    EXPECT_GT(inkIn(app, 0, 0, 600, 60), 100);
}

TEST(TextField, DrawnSharplyOnAStretchedStage) {
    TestApp app(2880, 1800); // two device pixels per design unit
    auto tf = make<TextField>(300, 60, "Sharp", white());
    app.stage().addChild(tf);
    app.frame();
    EXPECT_EQ(tf->renderCount(), 1);
    EXPECT_FLOAT_EQ(TextField::pixelScale(Matrix::scaling(2, 2), Matrix{}), 2);
    // The larger axis counts, 1.5, and the second matrix's 0.5 is divided out: 1.5 / 0.5 = 3. It
    // is not multiplied back in, so shrinking does not lower the resolution.
    EXPECT_FLOAT_EQ(TextField::pixelScale(Matrix::scaling(1, 1.5f), Matrix::scaling(0.5f, 0.5f)), 3);
    // An enlarging second scale is rounded up to a step: 1.1 counts as 1.25, so the result is 3 /
    // 1.1 * 1.25, about 3.409.
    EXPECT_NEAR(TextField::pixelScale(Matrix::scaling(3, 3), Matrix::scaling(1.1f, 1.1f)), 3 * 1.25f / 1.1f,
                0.001);
}

TEST(TextInput, TypingWithFocusLimitsAndBackspace) {
    TestApp app;
    auto input = make<TextInput>(400, 50);
    input->setMaxChars(5);
    input->setTextColor(0xFFFFFF);
    input->setFontSize(26);
    EXPECT_EQ(input->editorFormat().color, 0xFFFFFFu);
    EXPECT_EQ(input->editorFormat().size, 26);
    int changes = 0, enters = 0;
    input->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    input->addEventListener(TextInput::ENTER, [&](Event&) { ++enters; });
    app.stage().addChild(input);

    typeText("ignored"); // no focus yet
    app.frame();
    EXPECT_EQ(input->text(), "");

    app.tap(200, 25);
    EXPECT_TRUE(input->hasFocus());
    // All three are handled in the one frame below. The limit of 5 is reached by 2 + 3 characters,
    // so "c" changes nothing and only two change events are sent.
    typeText("未登");
    typeText("录ab");
    typeText("c");
    app.frame();
    EXPECT_EQ(input->text(), "未登录ab");
    EXPECT_EQ(changes, 2);
    // Three characters go, leaving two of five, and each removal reports a change: 2 + 3 = 5.
    // Return sends ENTER and no change.
    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_RETURN);
    app.frame();
    EXPECT_EQ(input->text(), "未登");
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(changes, 5);
    EXPECT_GT(inkIn(app, 0, 0, 400, 50), 50);

    // A press inside keeps the focus, one elsewhere takes it away.
    auto press = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        // Mouse events are in window pixels, which equal stage units at this window size.
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        // SDL copies an event into its queue, so the same struct can be altered and pushed again
        // for the release.
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    };
    press(100, 20);
    app.frame();
    EXPECT_TRUE(input->hasFocus());
    press(1000, 800);
    app.frame();
    EXPECT_FALSE(input->hasFocus());
    app.tap(200, 25);
    EXPECT_TRUE(input->hasFocus());

    pressKey(SDLK_ESCAPE);
    app.frame();
    EXPECT_FALSE(input->hasFocus());
    typeText("x");
    app.frame();
    EXPECT_EQ(input->text(), "未登");
}

TEST(TextInput, EditableFocusAndPrompt) {
    TestApp app;
    auto a = make<TextInput>(400, 50);
    auto b = make<TextInput>(400, 50);
    b->setY(100);
    a->setPrompt("Search");
    a->setPromptFactory([] { return TextFormat("Verdana", 20, 0xCCCCCC, HAlign::Left); });
    a->setTextEditorFactory([] { return TextFormat("Verdana", 20, 0xFFFFFF, HAlign::Left); });
    app.stage().addChild(a);
    app.stage().addChild(b);
    int promptInk = inkIn(app, 0, 0, 400, 50);
    EXPECT_GT(promptInk, 20); // the prompt shows while the text is empty

    b->setEditable(false);
    // The second input covers y 100 to 150, so this tap lands on it, but an input that is not
    // editable takes no focus.
    app.tap(200, 125);
    EXPECT_FALSE(b->hasFocus());
    app.tap(200, 25);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(TextInput::focused(), a);
    b->setEditable(true);
    // There is one focus for all inputs: giving it to b takes it from a, and typed text then goes
    // to b alone.
    b->setFocus();
    EXPECT_TRUE(b->hasFocus());
    EXPECT_FALSE(a->hasFocus());
    typeText("hi");
    app.frame();
    EXPECT_EQ(b->text(), "hi");
    EXPECT_EQ(a->text(), "");

    // Programmatic text is cleaned and cut to the limit too, and still reports the change.
    int changes = 0;
    a->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    a->setMaxChars(3);
    // The line feed becomes a space first and then three characters are kept, "ab ". The two steps
    // together report one change.
    a->setText("ab\ncdef");
    EXPECT_EQ(a->text(), "ab ");
    EXPECT_EQ(changes, 1);

    // Disposing or dropping the focused input clears the focus; a disposed input can be used again.
    b->removeFromParent(true);
    EXPECT_FALSE(TextInput::focused());
    app.stage().addChild(b);
    app.tap(200, 125);
    EXPECT_TRUE(b->hasFocus());
    b->removeFromParent(true);
    a->setFocus();
    // The test lets go of its pointer first and the stage then removes the input. The focus must
    // not outlast it, and the text typed afterwards has nowhere to go and must do no harm.
    a.reset();
    app.stage().removeChildren();
    EXPECT_FALSE(TextInput::focused());
    typeText("x");
    app.frame();
}

TEST(TextField, DrawsAgainUnderANewRenderer) {
    // Made before any application exists and kept by the test across two of them.
    auto tf = make<TextField>(300, 60, "Survivor", white());
    {
        TestApp first;
        first.stage().addChild(tf);
        first.frame();
        // Takes the field off the stage before the first application ends at the closing brace. An
        // SDL texture belongs to the renderer that made it, so the field has to render again for
        // the second one.
        tf->removeFromParent();
    }
    TestApp second;
    second.stage().addChild(tf);
    EXPECT_GT(inkIn(second, 0, 0, 300, 60), 20);
}

TEST(TextInput, TypingReachesTheInputInEachNewApplication) {
    // Round 1 follows an input that still had the focus when its application ended, round 2 one
    // that had given it up. Typing must work after both.
    for (int round = 0; round < 3; ++round) {
        TestApp app;
        auto input = make<TextInput>(400, 50);
        app.stage().addChild(input);
        app.tap(200, 25);
        ASSERT_TRUE(input->hasFocus());
        typeText("ok");
        app.frame();
        EXPECT_EQ(input->text(), "ok") << round;
        if (round == 1) input->setFocus(false); // and once left focused as the app goes
    }
}

TEST(TextField, MeasuresBeforeDrawingMatchTheDrawnText) {
    TestApp app(1280, 800); // the game stage at 0.889 pixels per unit
    std::string notice;
    for (int i = 0; i < 12; ++i)
        notice += "Welcome to the table, friends! ";
    auto tf = make<TextField>(600, 10, notice, white(36));
    tf->setWordWrap(true);
    tf->setAutoHeight(true);
    // Asking for the height lays the text out before any frame has run. The render count is read
    // after this, so that work done for measuring is not counted against the drawing.
    float before = tf->height();
    int renders = tf->renderCount();
    app.stage().addChild(tf);
    app.frame();
    EXPECT_EQ(tf->height(), before);
    EXPECT_EQ(tf->renderCount(), renders); // drawn from the measured layout
}

TEST(TextInput, MaskedInputDrawsABulletPerCharacterAndKeepsItsText) {
    TestApp app;
    auto masked = make<TextInput>(400, 50);
    auto bullets = make<TextInput>(400, 50);
    bullets->setY(100);
    for (auto& i : {masked, bullets}) {
        i->setTextEditorFactory([] { return TextFormat("Verdana", 20, 0xFFFFFF, HAlign::Left); });
        app.stage().addChild(i);
    }
    masked->setDisplayAsPassword(true);
    // The typed text has 26 characters, so the final "!" is dropped and 25 bullets are expected.
    masked->setMaxChars(25);
    app.tap(200, 25);
    typeText("Secret word with 26 chars!");
    app.frame();
    EXPECT_EQ(masked->text(), "Secret word with 26 chars");
    std::string dots;
    for (int i = 0; i < 25; ++i)
        dots += "\u2022";
    bullets->setText(dots);
    // Only the masked input had the focus; without it both are drawn in the same state and can be
    // compared.
    masked->setFocus(false);
    auto px = app.readPixels();
    int differ = 0, ink = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t a = px[size_t(y) * 1440 + x], b = px[size_t(y + 100) * 1440 + x];
            differ += a != b;
            ink += (a & 0xFFFFFF) != 0;
        }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(differ, 0); // the same bullets, not the text
}
