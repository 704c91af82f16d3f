/*
 * Exercises a row of tabs, a draggable slider and a progress bar on a test stage. The tab tests
 * add buttons to a group, call init() to lay them out and connect them, then tap and check the
 * index, the textures and the number of change events. The slider tests drag the thumb and record
 * the values its callbacks receive. Those values are fractions from 0 to 1, while the slider's
 * start value is a percentage. In both bars the width of a mask decides how much of the fill is
 * seen.
 */
#include "Fixture.h"

#include "com/component/GroupButton.h"
#include "com/component/GroupButtonEvent.h"
#include "com/component/ProgressBar.h"
#include "com/component/RichButton.h"
#include "com/component/Slider.h"

#include <cmath>
#include <vector>

using namespace com::component;
using namespace platform;

namespace {

class Tabs : public ControlsTest {
protected:
    std::shared_ptr<Texture> up = tex(200, 60, 0xff305080, true);
    std::shared_ptr<Texture> select = tex(200, 60, 0xffe0a020, true);
    std::shared_ptr<GroupButton> row = make<GroupButton>();
    std::vector<std::shared_ptr<RichButton>> tabs;
    int changes = 0;

    void build(bool init = true) {
        row->distance = 20;
        for (int i = 0; i < 3; ++i) {
            tabs.push_back(make<RichButton>(up, up, select));
            row->addButton(tabs.back());
        }
        tabs[0]->selected();
        row->setPosition(100, 100);
        app.stage().addChild(row);
        // Attached before init, so a change event sent by init itself would show up in the counts
        // the tests compare.
        row->addEventListener(GroupButtonEvent::CHANGE, [this](Event&) { ++changes; });
        if (init) row->init();
    }
    // Pass -1 to check that no tab is selected: no index matches, so all three must show the plain
    // texture.
    void expectSelected(int index) {
        EXPECT_EQ(row->currButtonIndex, index);
        for (int i = 0; i < 3; ++i) {
            auto& b = *tabs[i]->baseButton();
            // A selected tab wears the same texture for up and over, so hovering does not change
            // its look, and it stays enabled to take further taps.
            EXPECT_EQ(b.upState(), i == index ? select : up) << i;
            EXPECT_EQ(b.overState(), i == index ? select : up) << i;
            EXPECT_TRUE(b.enabled());
        }
    }
};

TEST_F(Tabs, LaysOutTheRowAndSelectsBeforeTheCallersHandlers) {
    build();
    EXPECT_FLOAT_EQ(tabs[0]->x(), 0);
    // Each tab starts one width and one gap after the last, 200 + 20. The row ends with the third
    // tab at 440 + 200 = 640, with no gap after it.
    EXPECT_FLOAT_EQ(tabs[1]->x(), 220);
    EXPECT_FLOAT_EQ(tabs[2]->x(), 440);
    EXPECT_FLOAT_EQ(row->width(), 640);

    // -2 can't be mistaken for a real result, since -1 already stands for no selection.
    int seenIndex = -2, handled = 0;
    tabs[1]->addEventListener(Event::TRIGGERED, [&](Event&) {
        seenIndex = row->currButtonIndex;
        ++handled;
    });
    // Row x, plus the second tab's x, plus half its width.
    app.tap(100 + 220 + 100, 130);
    EXPECT_EQ(seenIndex, 1);
    expectSelected(1);
    EXPECT_EQ(changes, 1);

    // The selected tab stays tappable: the same look, "change" again, the handler again.
    app.tap(100 + 220 + 100, 130);
    expectSelected(1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(handled, 2);
}

TEST_F(Tabs, AStrangerLeavesEveryTabUnselected) {
    build();
    // A button outside the group gives index -1 and still sends a change. The group stays usable,
    // as selecting a member afterwards shows.
    row->buttonSelected(make<RichButton>(up, up, select));
    expectSelected(-1);
    EXPECT_EQ(changes, 1);
    row->buttonSelected(tabs[2]);
    expectSelected(2);
}

TEST_F(Tabs, WithoutInitNothingShowsOrSends) {
    build(false);
    // addButton alone does not make the tabs children of the row; init does. The tap below falls
    // where the first tab would have been.
    EXPECT_EQ(row->numChildren(), 0);
    app.tap(200, 130);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(row->currButtonIndex, 0);
}

class SliderTest : public ControlsTest {
protected:
    std::shared_ptr<Texture> track = tex(400, 20, 0xff404040);
    std::shared_ptr<Texture> fill = tex(400, 14, 0xff20c040);
    std::shared_ptr<Texture> knob = tex(40, 40, 0xffe0e0e0);
    std::shared_ptr<Slider> slider = make<Slider>();
    // One entry per callback, in order: 'b' for began, 'm' for move, 'e' for end, each with the
    // value it was given.
    std::vector<std::pair<char, double>> calls;

    void build(double start) {
        slider->init(track, fill, knob, start);
        slider->setPosition(200, 300);
        app.stage().addChild(slider);
        slider->touchBeganCallBack([this](double v) { calls.push_back({'b', v}); });
        slider->touchMoveCallBack([this](double v) { calls.push_back({'m', v}); });
        slider->touchEndCallBack([this](double v) { calls.push_back({'e', v}); });
    }
    // The thumb's centre on the stage: its position is 2 below the centre's pivot point.
    Point thumb() { return {200 + slider->topI->x(), 300 + slider->topI->y() - 2}; }
};

TEST_F(SliderTest, StartsAtAPercentOfTheTrack) {
    // The start is a percentage, so 0.5 means half a percent: 400 * 0.5 / 100 = 2. Values outside
    // 0 to 100 stop at the ends of the track.
    struct Case {
        double start;
        float x;
    } cases[] = {{50, 200}, {0.5, 2}, {100, 400}, {150, 400}, {-10, 0}};
    for (auto& c : cases) {
        auto s = make<Slider>();
        s->init(track, fill, knob, c.start);
        EXPECT_FLOAT_EQ(s->topI->x(), c.x) << c.start;
        EXPECT_FLOAT_EQ(s->maskS->width(), c.x) << c.start;
        EXPECT_FLOAT_EQ(s->topI->y(), 10 + 2);
        EXPECT_EQ(s->currentWidth(), 400);
    }
    auto bare = make<Slider>();
    EXPECT_EQ(bare->sliderPosition(), 0); // no track: no division by zero
}

TEST_F(SliderTest, DraggingClampsToTheTrackAndReportsEachPhase) {
    build(50);
    Point t = thumb();
    // The track ends at stage x 600, so 900 is far past it. The extra 80 downwards must have no
    // effect.
    app.drag(t, {900, t.y + 80}, 0.2);
    EXPECT_FLOAT_EQ(slider->topI->x(), 400);
    EXPECT_FLOAT_EQ(slider->maskS->width(), 400);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), (std::pair<char, double>{'b', 0.5}));
    EXPECT_EQ(calls.back(), (std::pair<char, double>{'e', 1.0}));
    // The end value has to be exactly 1: anything slightly less, such as 0.9999, would floor to
    // 99.
    EXPECT_EQ(int(std::floor(calls.back().second * 100)), 100);

    calls.clear();
    // The thumb has moved to the far end, so its position must be read again before the next drag.
    t = thumb();
    app.drag(t, {10, t.y}, 0.2);
    EXPECT_FLOAT_EQ(slider->topI->x(), 0);
    EXPECT_EQ(calls.back(), (std::pair<char, double>{'e', 0.0}));
}

TEST_F(SliderTest, ATouchOnTheThumbsRightHalfRecentresItAndTheTrackTakesNone) {
    build(50);
    Point t = thumb();
    // 15 is inside the thumb's half width of 20. The thumb centres on the finger at once, before
    // any move, and the began callback already reports the new place.
    app.touchDown(t.x + 15, t.y);
    EXPECT_FLOAT_EQ(slider->topI->x(), 215);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 'b');
    EXPECT_DOUBLE_EQ(calls[0].second, 215.0 / 400);
    app.touchUp(t.x + 15, t.y);

    calls.clear();
    app.tap(200 + 50, 300 + 10); // on the track, far from the thumb
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(slider->topI->x(), 215);
}

TEST_F(SliderTest, ProgressBarShowsItsRatioOfTheFill) {
    auto bar = make<ProgressBar>();
    bar->init(tex(240, 30, 0xff404040), tex(200, 20, 0xff20c040), tex(40, 10, 0xffffffff));
    EXPECT_EQ(bar->dx, 200);
    // Until a ratio is set it reads as NaN and the mask is 1 wide. The fill and the top picture
    // are centred on the back: (30 - 20) / 2 = 5 and (240 - 40) / 2 = 100.
    EXPECT_TRUE(std::isnan(bar->ratio()));
    EXPECT_FLOAT_EQ(bar->maskS->width(), 1);
    EXPECT_FLOAT_EQ(bar->progressI->y(), 5);
    EXPECT_FLOAT_EQ(bar->topI->x(), 100);
    struct Case {
        double ratio;
        float shown;
    } cases[] = {{0.5, 100}, {1, 200}, {2, 200}, {-1, 0}, {NAN, 0}, {0.25, 50}};
    for (auto& c : cases) {
        bar->ratio(c.ratio);
        EXPECT_FLOAT_EQ(bar->maskS->width(), c.shown) << c.ratio;
        // NaN is not equal to itself, so this case can only be checked by its width.
        if (!std::isnan(c.ratio)) {
            EXPECT_EQ(bar->ratio(), c.ratio);
        }
    }
    EXPECT_FALSE(bar->touchable());
}

} // namespace
