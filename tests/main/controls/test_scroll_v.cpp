#include "Fixture.h"

#include "com/component/PanelScrollV.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

#include <vector>

using com::component::PanelScrollV;
using namespace platform;

namespace {

class ScrollV : public ControlsTest {
protected:
    // As wide as the 400 window less the 20 bar, so buttons made from it stack one to a row.
    std::shared_ptr<Texture> rowTex = tex(380, 100, 0xff3060c0, true);

    // A 400 x 300 window at (100, 100) on the stage, a 20 x 300 bar and a 20 x 60 slide.
    std::shared_ptr<PanelScrollV> makeList(const std::vector<std::shared_ptr<DisplayObject>>& items,
                                           int showMax = 20, bool init = true) {
        auto list = make<PanelScrollV>();
        list->panelWidth = 400;
        list->panelHeight = 300;
        list->setShowMaxCount(showMax);
        list->setSlider(make<Image>(tex(20, 300, 0xff404040)), make<Button>(tex(20, 60, 0xffc0c0c0)));
        for (auto& i : items)
            list->container->addChild(i);
        list->setPosition(100, 100);
        app.stage().addChild(list);
        // Comes after the items and the bar are in place. Items that arrive later go through
        // addItemToPosition instead.
        if (init) list->init();
        return list;
    }
    std::vector<std::shared_ptr<DisplayObject>> rows(int n, float h = 100) {
        std::vector<std::shared_ptr<DisplayObject>> out;
        // From the eighth row on the product carries into the alpha byte (0x203040 * 8 =
        // 0x1018200), but the OR with 0xff000000 keeps every row opaque.
        for (int i = 0; i < n; ++i)
            out.push_back(make<Quad>(380, h, 0xff000000u | (0x203040u * (i + 1))));
        return out;
    }
    std::vector<std::shared_ptr<DisplayObject>> buttons(int n) {
        std::vector<std::shared_ptr<DisplayObject>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(make<Button>(rowTex));
        return out;
    }
};

TEST_F(ScrollV, FlowWrapsByWidthLessTheBarAndEmptyItemsAddARowGap) {
    // 180 + 10 + 180 fits in 400 - 20; a third 180 does not.
    auto a = make<Quad>(180, 50), b = make<Quad>(180, 70), c = make<Quad>(180, 40);
    // A sprite with no children has zero width and height, yet it still counts as one of the five
    // items below.
    auto empty = make<Sprite>();
    auto d = make<Quad>(380, 30);
    auto list = make<PanelScrollV>();
    list->panelWidth = 400;
    list->panelHeight = 300;
    list->panelSpacingWidth = 10;
    list->panelSpacingHeight = 5;
    list->itemDx(4);
    list->itemDy(2);
    list->setShowMaxCount(10);
    list->setSlider(make<Image>(tex(20, 300, 0xff404040)), make<Button>(tex(20, 60, 0xffc0c0c0)));
    for (auto& i : std::vector<std::shared_ptr<DisplayObject>>{a, b, c, empty, d})
        list->container->addChild(i);
    list->init();
    struct Case {
        DisplayObject* item;
        float x, y;
    } cases[] = {
        {a.get(), 4, 2},        {b.get(), 194, 2}, // beside a: 4 + 180 + 10
        {c.get(), 4, 77},                          // a new row under b, measured from b alone: 2 + 70 + 5
        {empty.get(), 194, 77},                    // no size: it fits beside c
        {d.get(), 4, 82},                          // its row adds one gap: 77 + 0 + 5
    };
    // The itemDx and itemDy offsets shift the whole flow by (4, 2). b ends at 194 + 180 = 374,
    // inside the 380 limit, while c would end at 374 + 10 + 180 = 564 and so wraps.
    for (auto& c : cases) {
        EXPECT_FLOAT_EQ(c.item->x(), c.x);
        EXPECT_FLOAT_EQ(c.item->y(), c.y);
    }
    EXPECT_EQ(list->getItemsLength(), 5);
    EXPECT_EQ(list->getItemByIndex(1).get(), b.get());
    // Five items have indexes 0 to 4, so 5 is just out of range. Here -1 gives null too; it does
    // not mean the last item.
    EXPECT_EQ(list->getItemByIndex(5), nullptr);
    EXPECT_EQ(list->getItemByIndex(-1), nullptr);

    // Column mode: a new row after every two items, whatever the width.
    auto grid = make<PanelScrollV>();
    // Wide enough for all three 100-wide cells on one row, so a wrap after the second can only
    // come from the count passed to init().
    grid->panelWidth = 1000;
    grid->panelHeight = 300;
    grid->setShowMaxCount(10);
    grid->setSlider(make<Image>(tex(20, 300, 0xff404040)), make<Button>(tex(20, 60, 0xffc0c0c0)));
    std::vector<std::shared_ptr<Quad>> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(grid->container->add(make<Quad>(100, 40)));
    grid->init(2);
    EXPECT_FLOAT_EQ(cells[1]->x(), 100);
    EXPECT_FLOAT_EQ(cells[2]->x(), 0);
    EXPECT_FLOAT_EQ(cells[2]->y(), 40);
}

TEST_F(ScrollV, CullsToTheWindowAndTheShowMaxCount) {
    // A row shows only if it overlaps the window and the cap has not been reached. A cap of 0
    // hides every row, and 2 cuts the three that would fit down to two.
    struct Case {
        int showMax;
        std::vector<bool> visible;
    } cases[] = {
        {0, {false, false, false, false}},
        {2, {true, true, false, false}},
        {10, {true, true, true, false}}, // the fourth row only touches the window's bottom edge
    };
    for (auto& c : cases) {
        // Each case needs new rows, since removeFromParent(true) disposes the list at the end of
        // the round and leaves it empty.
        auto items = rows(4);
        auto list = makeList(items, c.showMax);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->visible(), c.visible[i]) << "showMax " << c.showMax << " row " << i;
        list->removeFromParent(true);
    }
}

TEST_F(ScrollV, WhatFitsDoesNotScroll) {
    // With no items the background still has a height of 10, well under the window, so the bar
    // stays hidden and dragging stays off.
    auto none = makeList({});
    EXPECT_FLOAT_EQ(none->background()->height(), 10);
    EXPECT_FALSE(none->scrollBar()->visible());
    EXPECT_FALSE(none->scrollBarSlide()->visible());
    EXPECT_FALSE(none->dragEnabled());
    none->removeFromParent(true);

    auto exact = makeList(rows(3)); // 300 high in a 300 window
    EXPECT_FALSE(exact->dragEnabled());
    EXPECT_FALSE(exact->scrollBar()->visible());
    // The drag runs over the rows themselves, so an unmoved container shows that equal heights
    // give no travel at all, not even an overscroll.
    app.drag({300, 350}, {300, 150}, 0.5);
    EXPECT_FLOAT_EQ(exact->container->y(), 0);
    exact->removeFromParent(true);

    auto taller = makeList(rows(4));
    EXPECT_TRUE(taller->dragEnabled());
    EXPECT_TRUE(taller->scrollBar()->visible());
    EXPECT_TRUE(taller->scrollBarSlide()->visible());
    // The background takes the size of the content: four rows of 100, and the window's 400 less
    // the 20 bar.
    EXPECT_FLOAT_EQ(taller->background()->height(), 400);
    EXPECT_FLOAT_EQ(taller->background()->width(), 380);
}

TEST_F(ScrollV, AFlickSoonerThan300msCarriesOnAndALaterReleaseStays) {
    // The limit is exclusive: a release at exactly 0.30 s already counts as late and leaves the
    // content where the finger put it.
    struct Case {
        double seconds;
        float settled;
    } cases[] = {
        {0.25, -600}, // -200 - 500, held at -R
        {0.30, -200},
    };
    for (auto& c : cases) {
        // Nine rows are 900 high in a 300 window, so R = 900 - 300, and the 60-high slide on the
        // 300 bar gives T = 300 - 60.
        auto list = makeList(rows(9)); // R = 600, T = 240
        app.drag({300, 350}, {300, 150}, c.seconds);
        EXPECT_FLOAT_EQ(list->container->y(), -200) << c.seconds;
        // The flag outlasts the release, so that a press arriving with it can still be told from a
        // tap. A delayed reset clears it by the time the list has settled.
        EXPECT_TRUE(list->isScroll());
        settle(1);
        EXPECT_FLOAT_EQ(list->container->y(), c.settled) << c.seconds;
        EXPECT_NEAR(list->scrollBarSlide()->y(), -c.settled / 600 * 240, 1) << c.seconds;
        EXPECT_FALSE(list->isScroll());
        // Only rows overlapping the window show.
        for (auto& item : list->getItems()) {
            // The row's top relative to the window. At an offset of -200 rows 2 to 4 have tops 0,
            // 100 and 200 and show; rows 1 and 5, at -100 and 300, only touch an edge and stay
            // hidden.
            float top = item->y() + list->container->y();
            EXPECT_EQ(item->visible(), top > -100 && top < 300) << c.seconds << " row at " << item->y();
        }
        list->removeFromParent(true);
    }
}

TEST_F(ScrollV, AFingerDownCatchesAFlickWhereItIs) {
    auto list = makeList(rows(9));
    app.drag({300, 350}, {300, 150}, 0.25);
    settle(0.1);
    // Read while the flick is still running, which the next two checks confirm: it has left the
    // release point and not yet reached the end.
    const float caught = list->container->y();
    EXPECT_LT(caught, -200);
    EXPECT_GT(caught, -600);
    app.touchDown(300, 250);
    // The finger stays down through this wait, so an unchanged offset means the touch ended the
    // tween.
    settle(0.5);
    EXPECT_FLOAT_EQ(list->container->y(), caught);
    app.touchUp(300, 250);
}

TEST_F(ScrollV, AQuickReleaseBackAtTheStartAnimatesNothingAndKeepsTheFlag) {
    auto list = makeList(rows(9));
    app.touchDown(300, 350);
    app.frame();
    app.touchMove(300, 300);
    app.frame();
    // Undoes the 50 units of the earlier move, so the release has no distance to carry on with,
    // although that move has already set the drag flag.
    app.touchMove(300, 350);
    app.touchUp(300, 350);
    EXPECT_FALSE(Juggler::main().containsTweens(list->container.get()));
    settle(0.2);
    EXPECT_FLOAT_EQ(list->container->y(), 0);
    EXPECT_TRUE(list->isScroll()); // no reset was scheduled
}

TEST_F(ScrollV, AnOverscrollSpringsBackWithTheSlide) {
    auto list = makeList(rows(9));
    // Slower than 300 ms, so no flick mixes with the spring-back. The slide follows past its own
    // end, to about -80 / 600 * 240 = -32.
    app.drag({300, 150}, {300, 230}, 0.5);
    EXPECT_FLOAT_EQ(list->container->y(), 80);
    EXPECT_LT(list->scrollBarSlide()->y(), 0);
    // The spring-back is still under way 0.35 s after the release and must be over by 0.75 s.
    settle(0.35);
    EXPECT_GT(list->container->y(), 0);
    EXPECT_LT(list->container->y(), 80);
    settle(0.4);
    EXPECT_FLOAT_EQ(list->container->y(), 0);
    EXPECT_FLOAT_EQ(list->scrollBarSlide()->y(), 0);

    // Past the bottom end: back to -R, the slide to T.
    app.drag({300, 380}, {300, 100}, 0.5); // pulls 280 up
    app.drag({300, 380}, {300, 100}, 0.5); // 560
    app.drag({300, 380}, {300, 250}, 0.5); // 690, past -600
    EXPECT_FLOAT_EQ(list->container->y(), -690);
    settle(1);
    EXPECT_FLOAT_EQ(list->container->y(), -600);
    EXPECT_FLOAT_EQ(list->scrollBarSlide()->y(), 240);
}

TEST_F(ScrollV, ADragEndingOnAButtonDoesNotPressItButATapJustAfterDoes) {
    auto items = buttons(9);
    // A row holding a button: the button's own handler, added before init, runs first and sees
    // the flag.
    auto holder = make<Sprite>();
    auto inner = holder->add(make<Button>(rowTex));
    std::vector<bool> innerSaw;
    inner->addEventListener(Event::TRIGGERED, [&](Event&) { innerSaw.push_back(true); });
    items[2] = holder;
    auto list = makeList(items);
    innerSaw.clear();
    bool innerScroll = false;
    // Captures the list, so it can only be added once that exists. It still runs ahead of the
    // guard, because the event reaches the button before it bubbles to the holder, where the guard
    // listens.
    inner->addEventListener(Event::TRIGGERED, [&](Event&) { innerScroll = list->isScroll(); });

    int pressed = 0, bubbled = 0;
    // Added after init, so it stands behind the list's own guard on the same button and is not
    // called when a drag ends there.
    items[3]->addEventListener(Event::TRIGGERED, [&](Event&) { ++pressed; });
    int stageId = app.stage().addEventListener(Event::TRIGGERED, [&](Event&) { ++bubbled; });

    // Row 3 sits at stage y 400..500, outside the window; drag row 2 (a holder) up slowly.
    app.drag({300, 350}, {300, 200}, 0.5);
    EXPECT_EQ(innerSaw.size(), 1u);
    EXPECT_TRUE(innerScroll);
    EXPECT_EQ(bubbled, 0); // the guard stopped it at the item
    EXPECT_FALSE(list->isScroll());

    // Now a button item: row 3 is at stage 250..350 after the -150 offset.
    app.drag({300, 300}, {300, 250}, 0.5);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(bubbled, 0);
    EXPECT_FALSE(list->isScroll());
    app.step(0.01);
    // Taken after the scrolling, since the row has moved: with the offset at -200 it now covers
    // stage y 200 to 300.
    Point c = app.centreOf(*items[3]);
    app.tap(c.x, c.y);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(bubbled, 1);
    // The handler refers to a local counter, so it must leave the stage before that goes out of
    // scope.
    app.stage().removeEventListener(stageId);
}

// The mouse wheel over a list goes as far as a slow drag by the same distance, settles where
// that drag settles (springing back past an end alike), and presses no row under the pointer.
TEST_F(ScrollV, TheWheelScrollsAsFarAsTheSameDragAndPressesNothing) {
    struct Case {
        std::vector<float> notches; // design units, one wheel event each, a frame apart
        float settled;
    } cases[] = {
        {{-150}, -150},
        {{-60, -60, -60}, -180},
        {{80}, 0},                  // past the top: back to 0
        {{-300, -300, -200}, -600}, // past the bottom: back to -R
    };
    for (const auto& c : cases) {
        float distance = 0;
        for (float n : c.notches)
            distance += n;
        SCOPED_TRACE("a wheel of " + std::to_string(int(distance)));
        auto wheeled = buttons(9);
        auto list = makeList(wheeled); // R = 600
        int pressed = 0;
        for (auto& b : wheeled)
            b->addEventListener(Event::TRIGGERED, [&](Event&) { ++pressed; });
        for (float n : c.notches) {
            app.wheel(300, 250, 0, n);
            app.frame();
        }
        const float wheeledAt = list->container->y();
        settle(1.5); // the wheel lets go once it has rested, then springs back as a release does
        const float wheeledSettled = list->container->y();
        list->removeFromParent(true);

        auto dragged = makeList(buttons(9));
        app.drag({300, 250}, {300, 250 + distance}, 0.5);
        EXPECT_FLOAT_EQ(wheeledAt, dragged->container->y());
        settle(1);
        EXPECT_FLOAT_EQ(wheeledSettled, dragged->container->y());
        EXPECT_FLOAT_EQ(wheeledSettled, c.settled);
        EXPECT_EQ(pressed, 0);
        dragged->removeFromParent(true);
    }

    // Over a list that fits, or over a button outside any list, the wheel does nothing.
    auto fits = makeList(buttons(3));
    int pressed = 0;
    auto loose = make<Button>(rowTex);
    loose->setPosition(600, 500);
    loose->addEventListener(Event::TRIGGERED, [&](Event&) { ++pressed; });
    app.stage().addChild(loose);
    app.wheel(300, 250, 0, -150);
    app.wheel(700, 550, 0, -150);
    settle(1);
    EXPECT_FLOAT_EQ(fits->container->y(), 0);
    EXPECT_EQ(pressed, 0);
}

TEST_F(ScrollV, TheCapDropsTheOldestOnAppendAndTheLastOnInsert) {
    auto list = makeList({});
    auto first = make<Quad>(380, 50);
    EXPECT_TRUE(list->addItemToPosition(first, 0));
    EXPECT_EQ(list->getItemsLength(), 1);
    EXPECT_FLOAT_EQ(first->x(), 0);
    EXPECT_FLOAT_EQ(first->y(), 0);
    list->removeFromParent(true);

    auto a = make<Quad>(380, 50), b = make<Quad>(380, 50), c = make<Quad>(380, 50);
    list = makeList({a, b, c});
    // The list is exactly at the cap, so each add below makes four items and forces one out.
    list->maxItemCount(3);
    auto d = make<Quad>(380, 50);
    list->addItemToPosition(d, -1);
    EXPECT_EQ(list->getItems(), (std::vector<std::shared_ptr<DisplayObject>>{b, c, d}));
    EXPECT_TRUE(a->isDisposed());
    auto e = make<Quad>(380, 50);
    list->addItemToPosition(e, 0);
    EXPECT_EQ(list->getItems(), (std::vector<std::shared_ptr<DisplayObject>>{e, b, c}));
    EXPECT_TRUE(d->isDisposed());
    // Two rows of 50 now lie above c, so the rows were placed again after both the insert and the
    // removal.
    EXPECT_FLOAT_EQ(c->y(), 100);
    // One past the last is an append: the oldest goes, never the item just added.
    auto f = make<Quad>(380, 50);
    list->addItemToPosition(f, 3);
    EXPECT_EQ(list->getItems(), (std::vector<std::shared_ptr<DisplayObject>>{b, c, f}));
    EXPECT_FALSE(f->isDisposed());
}

TEST_F(ScrollV, DeletingAtTheBottomPullsTheContentDown) {
    auto items = rows(9);
    auto list = makeList(items);
    // Pulls of 280, 280 and 80 make 640, past R = 600, and the spring-back then rests the list
    // exactly at the bottom.
    app.drag({300, 380}, {300, 100}, 0.5);
    app.drag({300, 380}, {300, 100}, 0.5);
    app.drag({300, 380}, {300, 300}, 0.5);
    settle(1);
    ASSERT_FLOAT_EQ(list->container->y(), -600);
    // Neither a stranger nor the list's own background is an item, so both are refused and nothing
    // changes.
    EXPECT_FALSE(list->deleteItem(make<Quad>(10, 10)));
    EXPECT_FALSE(list->deleteItem(list->background()));
    EXPECT_TRUE(list->deleteItem(items[8]));
    EXPECT_TRUE(items[8]->isDisposed());
    // Eight rows leave R = 500, so the old offset of -600 would show a gap below the last one.
    EXPECT_FLOAT_EQ(list->container->y(), -500); // bottom meets the window's bottom
    // Each deletion takes 100 off R until three rows fill the window exactly and R reaches 0.
    for (int i = 7; i >= 3; --i)
        EXPECT_TRUE(list->deleteItem(items[i]));
    EXPECT_FLOAT_EQ(list->container->y(), 0);
    EXPECT_FALSE(list->dragEnabled());
    EXPECT_FALSE(list->scrollBar()->visible());
    EXPECT_FALSE(list->deleteItemByIndex(3));
    // Unlike getItemByIndex, this accepts -1 and deletes an item, while 3 is out of range with
    // three items left.
    EXPECT_TRUE(list->deleteItemByIndex(-1));
    EXPECT_EQ(list->getItemsLength(), 2);

    // A deleted item can be filled again and put back, as the notices text is.
    EXPECT_TRUE(list->deleteItem(items[0]));
    EXPECT_TRUE(list->addItemToPosition(items[0], 0));
    EXPECT_FALSE(items[0]->isDisposed());
    EXPECT_EQ(list->getItemByIndex(0), items[0]);
    // Putting the first item back pushes this one down by a full row of 100.
    EXPECT_FLOAT_EQ(items[1]->y(), 100);
}

TEST_F(ScrollV, ATapOnTheBarMovesTheSlideAndScrollsTheContent) {
    auto list = makeList(rows(9)); // bar at list x 380, T = 240, R = 600
    // The tap centres the 60-high slide on the finger.
    app.tap(100 + 390, 100 + 150); // slide to 150 - 30 = 120
    EXPECT_FLOAT_EQ(list->scrollBarSlide()->y(), 120);
    settle(1);
    EXPECT_FLOAT_EQ(list->container->y(), -300); // -trunc(600 * 120 / 240)
}

TEST_F(ScrollV, DraggingTheSlideScrollsAndSpringsBackPastTheTrack) {
    auto list = makeList(rows(9)); // slide 60 high on a 300 bar: T = 240, R = 600
    // Stage y 130 is 30 below the bar's top, the middle of the slide, so the 120 units of travel
    // pass straight to it.
    app.drag({490, 130}, {490, 250}, 0.5);
    EXPECT_FLOAT_EQ(list->scrollBarSlide()->y(), 120);
    EXPECT_FLOAT_EQ(list->container->y(), -300);
    EXPECT_FALSE(list->isScroll()); // the slide never sets the drag flag
    settle(1);
    EXPECT_FLOAT_EQ(list->container->y(), -300);

    // The slide's middle is now at stage y 250. The finger goes far beyond the bar, which shows
    // the limit at 300 - 5 = 295; that is past T, so both slide and content spring back.
    app.drag({490, 250}, {490, 650}, 0.5); // held 5 units inside the bar's end
    EXPECT_FLOAT_EQ(list->scrollBarSlide()->y(), 295);
    EXPECT_FLOAT_EQ(list->container->y(), -737); // -trunc(600 * 295 / 240)
    settle(1);
    EXPECT_FLOAT_EQ(list->container->y(), -600);
    EXPECT_FLOAT_EQ(list->scrollBarSlide()->y(), 240);
}

TEST_F(ScrollV, StickModesFollowTheNewestRow) {
    auto bottom = makeList(rows(9));
    bottom->autoScrollToBottom(true);
    // The tenth row makes R = 1000 - 300 = 700, and the list goes there although it stood at the
    // top before.
    bottom->addItemToPosition(make<Quad>(380, 100), -1);
    settle(1);
    EXPECT_FLOAT_EQ(bottom->container->y(), -700);
    EXPECT_FLOAT_EQ(bottom->scrollBarSlide()->y(), 240);
    EXPECT_TRUE(bottom->needAutoScrollToBottomFlag());
    // Clears the stage, so the drags below reach only the second list.
    bottom->removeFromParent(true);

    auto top = makeList(rows(9));
    top->autoScrollToTop(true);
    auto fresh = make<Quad>(380, 100);
    top->addItemToPosition(fresh, 0);
    EXPECT_FLOAT_EQ(top->container->y(), -100); // slides in from above
    settle(1);
    EXPECT_FLOAT_EQ(top->container->y(), 0);
    EXPECT_EQ(top->getItemByIndex(0), fresh);

    // Away from the top a new first row does not pull the list back.
    app.drag({300, 380}, {300, 100}, 0.5);
    EXPECT_FALSE(top->needAutoScrollToTopFlag());
    top->addItemToPosition(make<Quad>(380, 100), 0);
    settle(1);
    EXPECT_FLOAT_EQ(top->container->y(), -280);
    // Eleven rows give R = 1100 - 300 = 800. The offset stays, but the slide has to move because
    // its share of R has changed.
    EXPECT_NEAR(top->scrollBarSlide()->y(), 280.0 / 800 * 240, 1e-3);
}

TEST_F(ScrollV, DisposeLeavesAnEmptyListThatOutlivesItsTweens) {
    auto list = makeList(rows(9));
    // Quick enough to start a flick, so a tween is still running when the list is disposed. The
    // local pointer keeps the object alive for the checks.
    app.drag({300, 350}, {300, 150}, 0.25);
    list->removeFromParent(true);
    settle(1); // the flick's tween and the delayed reset find nothing to touch
    EXPECT_EQ(list->getItemsLength(), 0);
    EXPECT_EQ(list->getItemByIndex(0), nullptr);
}

} // namespace
