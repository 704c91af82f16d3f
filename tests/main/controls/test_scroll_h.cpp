/*
 * Drives the horizontal scroll panel with simulated touches and direct calls, and checks where its
 * container comes to rest, which cards are visible and which presses get through. Most tests take
 * a strip of four cards from makeStrip, act on it, and let the clock run with settle before
 * reading the position. The container's x is 0 at the left end and goes negative as the content
 * moves left, down to the window's width minus the content's. Only the window's width and the bar
 * and drag switches differ between strips.
 */
#include "Fixture.h"

#include "com/component/PanelScrollH.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

#include <vector>

using com::component::PanelScrollH;
using namespace platform;

namespace {

class ScrollH : public ControlsTest {
protected:
    std::shared_ptr<Texture> cardTex = tex(330, 300, 0xffc06030, true);
    std::vector<std::shared_ptr<Button>> cards;
    // One counter for each card, raised by the handlers that makeStrip adds; a test that makes one
    // strip starts from zeros.
    std::vector<int> presses = std::vector<int>(4, 0);

    // Four 330-wide buttons 20 apart (1380 in all) in a window at y 100, press handlers added
    // after init as the lobby's callers do.
    std::shared_ptr<PanelScrollH> makeStrip(double width, bool barVisible = true, bool drag = true) {
        auto strip = make<PanelScrollH>();
        strip->panelWidth = width;
        strip->panelHeight = 325;
        strip->panelSpacingWidth = 20;
        strip->setShowMaxCount(5);
        strip->canDragScroll = drag;
        strip->setSlider(make<Image>(tex(50, 10, 0xff404040)), make<Image>(tex(100, 10, 0xffc0c0c0)),
                         barVisible);
        cards.clear();
        for (int i = 0; i < 4; ++i)
            cards.push_back(strip->container->add(make<Button>(cardTex)));
        strip->setY(100);
        app.stage().addChild(strip);
        strip->init();
        for (int i = 0; i < 4; ++i)
            cards[i]->addEventListener(Event::TRIGGERED, [this, i](Event&) { ++presses[i]; });
        return strip;
    }
};

TEST_F(ScrollH, ARowThatFitsDoesNotDragAndAWobblyTapPresses) {
    auto strip = makeStrip(1440);
    EXPECT_FALSE(strip->dragEnabled());
    EXPECT_FALSE(strip->scrollBar()->visible());
    EXPECT_FALSE(strip->scrollBarSlide()->visible());
    // Cards stand 330 + 20 = 350 apart, so the fourth is at 3 * 350 = 1050.
    EXPECT_FLOAT_EQ(cards[3]->x(), 1050);
    EXPECT_EQ(strip->itemWidth(), 350);
    // The finger moves 40 sideways, but a row that can't drag leaves the touch to the button, so
    // it still counts as a press.
    app.drag({500, 250}, {540, 260}, 0.4); // on the second card
    EXPECT_FLOAT_EQ(strip->container->x(), 0);
    EXPECT_EQ(presses[1], 1);
}

TEST_F(ScrollH, ANarrowWindowWithAHiddenBarDragsFlicksAndGuardsItsButtons) {
    // The range is what the window can't show: 1380 - 800 = 580.
    auto strip = makeStrip(800, false); // R = 580
    EXPECT_TRUE(strip->dragEnabled());
    EXPECT_FALSE(strip->scrollBar()->visible());
    EXPECT_FALSE(strip->scrollBarSlide()->visible());
    EXPECT_FALSE(cards[3]->visible()); // 1050 lies beyond the window

    app.drag({500, 250}, {300, 250}, 0.25); // a flick: -200 - 500, held at -580
    // The touch began on the second card, but a drag must not press the button under it.
    EXPECT_EQ(presses[1], 0);
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), -580);
    EXPECT_TRUE(cards[3]->visible());
    // At -580 the first card spans -580 to -250, wholly left of the window, while the fourth spans
    // 470 to 800 and just fits.
    EXPECT_FALSE(cards[0]->visible());

    app.drag({400, 250}, {500, 250}, 0.5); // a slow drag, within range: stays
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), -480);
    EXPECT_EQ(presses, std::vector<int>(4, 0));
    app.step(0.01);
    // The tap point is asked for because the strip has moved: with the container at -480, the
    // third card starts at 220 and its centre is at x 385.
    Point c = app.centreOf(*cards[2]);
    app.tap(c.x, c.y);
    EXPECT_EQ(presses[2], 1);
}

TEST_F(ScrollH, NoDragWhenTurnedOffButTheBarStillScrolls) {
    auto strip = makeStrip(800, true, false);
    EXPECT_FALSE(strip->dragEnabled());
    EXPECT_TRUE(strip->scrollBar()->visible());
    // The bar's texture is only 50 wide; the panel stretches it to the window.
    EXPECT_FLOAT_EQ(strip->scrollBar()->width(), 800);
    app.drag({500, 250}, {100, 250}, 0.5);
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), 0);
    // The bar runs along the window's bottom; T = 800 - 100.
    app.tap(400, 100 + 320);
    // The slide is centred on the tap: 400 less half its width of 100 gives 350, the middle of its
    // travel of 700.
    EXPECT_FLOAT_EQ(strip->scrollBarSlide()->x(), 350);
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), -290); // -trunc(580 * 350 / 700)
}

TEST_F(ScrollH, AFingerDownLetsARunningFlickGoOn) {
    auto strip = makeStrip(800);
    app.drag({500, 250}, {300, 250}, 0.25);
    // A short wait, so the flick is still under way when the finger comes down.
    settle(0.1);
    app.touchDown(400, 250);
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), -580);
    app.touchUp(400, 250);
}

TEST_F(ScrollH, AQuickVerticalOnlyReleaseAnimatesNothing) {
    auto strip = makeStrip(800);
    app.touchDown(500, 250);
    app.frame();
    app.touchMove(500, 150);
    app.touchUp(500, 150);
    // Looked at right after the release, as a tween that had already ended would no longer be
    // found.
    EXPECT_FALSE(Juggler::main().containsTweens(strip->container.get()));
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), 0);
}

TEST_F(ScrollH, SteppingAndScrollingToAnItem) {
    // The names tell which way the content moves: right brings x up towards 0, left takes it down
    // towards -580. From -100, a step right would reach 250 and is held at 0, while a step left
    // reaches -450, within range.
    struct Case {
        float from;
        bool right;
        float to;
    } cases[] = {
        {-100, true, 0},     // one step of 350, held at the left end
        {-580, false, -580}, // already at the right end
        {-100, false, -450},
        {0, true, 0},
    };
    auto strip = makeStrip(800);
    for (auto& c : cases) {
        // Each case sets its own start, so none depends on where the one before it ended.
        strip->container->setX(c.from);
        if (c.right)
            strip->scrollToRight();
        else
            strip->scrollToLeft();
        settle(1);
        EXPECT_FLOAT_EQ(strip->container->x(), c.to) << c.from << (c.right ? " right" : " left");
    }
    strip->scrollTo(cards[3]);
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), -1050); // no limit: window left empty on the right
    // This quad is not in the strip, so there is nothing to scroll to and the position stays.
    strip->scrollTo(make<Quad>(10, 10));
    settle(1);
    EXPECT_FLOAT_EQ(strip->container->x(), -1050);
    // Four cards have indexes 0 to 3; one past the end gives null.
    EXPECT_EQ(strip->getItemByIndex(4), nullptr);
    EXPECT_EQ(strip->getItemByIndex(3), cards[3]);
}

TEST_F(ScrollH, AStripThatFitsOrIsEmptyNeverMoves) {
    auto fits = makeStrip(1440);
    fits->scrollToLeft();
    // Giving a distance doesn't get round the limit: 1380 of content in a window of 1440 leaves no
    // range to move in.
    fits->scrollToLeft(100);
    settle(1);
    EXPECT_FLOAT_EQ(fits->container->x(), 0);

    // Built by hand because makeStrip puts cards in.
    auto empty = make<PanelScrollH>();
    empty->panelWidth = 800;
    empty->panelHeight = 300;
    empty->setShowMaxCount(5);
    empty->setSlider(make<Image>(tex(50, 10, 0xff404040)), make<Image>(tex(100, 10, 0xffc0c0c0)));
    app.stage().addChild(empty);
    empty->init();
    // With no item to measure the width is 0, and the scroll calls below must cope with that.
    EXPECT_EQ(empty->itemWidth(), 0);
    EXPECT_FALSE(empty->dragEnabled());
    EXPECT_FALSE(empty->scrollBar()->visible());
    empty->scrollToLeft();
    empty->scrollToRight();
    settle(1);
    EXPECT_FLOAT_EQ(empty->container->x(), 0);
    EXPECT_FALSE(empty->isScroll());
}

} // namespace
