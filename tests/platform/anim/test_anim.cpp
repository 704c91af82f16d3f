/*
 * Steps a juggler by hand in sixtieths of a second and checks what tweens, delayed calls and movie
 * clips have done at chosen moments. Most tests build a local Juggler, start work on it and call
 * run(), which calls advanceTime once per frame; nothing moves between those calls. Values are
 * read part way and at the end, while counters and logs filled by callbacks show which callbacks
 * ran. The disposal test uses the shared Juggler::main() instead.
 */
#include "platform/anim/Juggler.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
constexpr double kFrame = 1.0 / 60.0;
// Rounds to a whole number of frames, so that 0.5 - kFrame gives exactly 29 steps whatever the
// floating-point error in the division.
void run(Juggler& j, double seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i)
        j.advanceTime(kFrame);
}
} // namespace

TEST(Easing, Values) {
    struct Case {
        Easing e;
        double t, want;
    };
    const double s = 1.70158;
    // The plain back-in curve. BackInOut runs it at double speed in its first half and mirrored in
    // its second. At t = 0.1, u is 0.2 and b is 0.04 * (0.540 - 1.702) = -0.046, so the eased
    // value is about -0.023.
    auto b = [s](double u) { return u * u * ((s + 1) * u - s); };
    const Case cases[] = {
        {Easing::Linear, 0.3, 0.3},
        {Easing::EaseOut, 0.5, 0.75}, // the default: quadratic ease-out
        {Easing::EaseOut, 0.1, 0.19},
        {Easing::QuinticOut, 0.5, 1 - std::pow(0.5, 5)},
        {Easing::QuinticOut, 0.2, 1 - std::pow(0.8, 5)},
        {Easing::QuinticInOut, 0.25, 0.5 * std::pow(0.5, 5)},
        {Easing::QuinticInOut, 0.75, 1 - 0.5 * std::pow(0.5, 5)},
        {Easing::BackInOut, 0.25, 0.5 * b(0.5)}, // back-in half with s = 1.70158, not 1.525-scaled
        {Easing::BackInOut, 0.1, 0.5 * b(0.2)},
        {Easing::BackInOut, 0.75, 0.5 * (1 + 1 - b(0.5))},
        {Easing::BackInOut, 0.5, 0.5},
        {Easing::BackInOut, 1.0, 1.0},
        {Easing::BackInOut, 0.0, 0.0},
    };
    for (auto& c : cases)
        EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-9) << int(c.e) << " at " << c.t;
    EXPECT_LT(ease(Easing::BackInOut, 0.1), 0); // it overshoots below 0 early on
}

TEST(Tween, DefaultEasingDelayCallbacksAndFinalValue) {
    Juggler j;
    auto q = make<Quad>(10, 10);
    std::vector<std::string> log;
    auto t = j.tween(q, 1.0);
    t->to(TweenProperty::X, 100).delay(0.5);
    t->onStart([&] { log.push_back("start"); }).onUpdate([&] { log.push_back("update"); }).onComplete([&] {
        log.push_back("complete x=" + std::to_string(int(q->x())));
    });
    // 29 frames stop one short of the 0.5 s delay, so not even the start callback has run.
    run(j, 0.5 - kFrame);
    EXPECT_TRUE(log.empty());
    // 31 more frames make 1.0 s in all, which is 0.5 s into the tween: 1 - 0.5 * 0.5 = 0.75, so x
    // is near 75.
    run(j, 0.5 + kFrame);
    EXPECT_NEAR(q->x(), 75, 0.5); // half way with quadratic ease-out
    // The tween ends at 1.5 s and this runs to 1.6 s. The complete callback must already see the
    // final x, and the finished tween must have left the juggler.
    run(j, 0.6);
    EXPECT_EQ(log.front(), "start");
    EXPECT_EQ(log.back(), "complete x=100");
    EXPECT_EQ(j.size(), 0u);
}

TEST(Tween, ANewTweenReplacesTheRunningTweenOfTheSameProperty) {
    Juggler j;
    auto q = make<Quad>(10, 10);
    bool firstDone = false, yDone = false;
    auto first = j.tween(q, 1.0, Easing::Linear);
    first->to(TweenProperty::X, 100).onComplete([&] { firstDone = true; });
    j.tween(q, 1.0, Easing::Linear)->to(TweenProperty::Y, 50).onComplete([&] { yDone = true; });
    run(j, 0.5);
    EXPECT_NEAR(q->x(), 50, 1e-3);

    // A delayed tween replaces only once it starts.
    j.tween(q, 0.5, Easing::Linear)->to(TweenProperty::X, 0).delay(0.25);
    // At 0.733 s the first tween stands at about 73, because the delayed one has not yet taken X.
    run(j, 0.25 - kFrame);
    EXPECT_GT(q->x(), 70); // the first one still runs
    // 31 more frames cover the rest of the delay and the 0.5 s of the second tween, 1.25 s in all.
    // The first would have completed at 1.0 s, so firstDone staying false shows that it lost X
    // before then.
    run(j, 0.5 + kFrame);
    EXPECT_NEAR(q->x(), 0, 1e-3);
    EXPECT_FALSE(firstDone); // replaced tweens call nothing
    EXPECT_TRUE(yDone);      // other properties are left alone
    EXPECT_NEAR(q->y(), 50, 1e-3);
}

TEST(Tween, KillTweensAlsoStopsDelayedOnesAndCallsNothing) {
    Juggler j;
    auto q = make<Quad>(10, 10);
    int calls = 0;
    j.tween(q, 1.0)->to(TweenProperty::Alpha, 0).onComplete([&] { ++calls; });
    j.tween(q, 1.0)->to(TweenProperty::Y, 10).delay(2).onStart([&] { ++calls; }).onComplete([&] { ++calls; });
    run(j, 0.5);
    float alpha = q->alpha();
    EXPECT_TRUE(j.containsTweens(q.get()));
    j.killTweens(q.get());
    EXPECT_FALSE(j.containsTweens(q.get()));
    // 3.5 s in all is past the end of both tweens (1 s, and 2 s of delay plus 1 s), so one that
    // survived the kill would have raised calls.
    run(j, 3);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(q->alpha(), alpha); // left where it stood
    EXPECT_FLOAT_EQ(q->y(), 0);
}

TEST(Tween, DisposedOrDroppedTargetsStopTheirTweens) {
    auto& j = Juggler::main();
    // The main juggler is shared by the whole process. Purging it drops whatever was left there,
    // which the final size check depends on.
    j.purge();
    auto q = make<Quad>(10, 10);
    int calls = 0;
    j.tween(q, 1.0)->to(TweenProperty::Width, 300).onComplete([&] { ++calls; });
    auto gone = make<Quad>(1, 1);
    j.tween(gone, 1.0)->to(TweenProperty::X, 5).onComplete([&] { ++calls; });
    // Drops the test's only reference. A tween that kept its target alive would run to its end and
    // count a call.
    gone.reset();
    run(j, 0.2);
    q->dispose(); // disposal kills the object's tweens
    run(j, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(j.size(), 0u);
}

TEST(Tween, WidthOfAMaskQuadAndCustomProperties) {
    Juggler j;
    auto mask = make<Quad>(0, 20);
    auto holder = make<Sprite>();
    holder->addChild(mask);
    float value = 0;
    j.tween(mask, 1.5)->to(TweenProperty::Width, 240);
    // A custom property is known by its name and reached through a getter and a setter. This tween
    // ends at 1.0 s, so value must then hold at 100 while the mask grows for another half second.
    j.tween(mask, 1.0, Easing::Linear)
        ->to(
            "percent", [&] { return value; }, [&](float v) { value = v; }, 100);
    run(j, 1.5);
    EXPECT_FLOAT_EQ(mask->width(), 240);
    EXPECT_FLOAT_EQ(value, 100);
}

// More properties than a tween holds inline, custom ones among them; a later tween takes over
// some of them and the replaced custom property lets go of its functions at once.
TEST(Tween, ManyPropertiesAreTakenOverOneByOne) {
    Juggler j;
    auto q = make<Quad>(10, 10);
    auto held = std::make_shared<int>(0); // captured by the first tween's custom setter
    float c = 0, d = 0;
    auto first = j.tween(q, 1.0, Easing::Linear);
    first->moveTo(100, 100)
        .scaleTo(2)
        .fadeTo(0.5f)
        .to(TweenProperty::Rotation, 1)
        .to(
            "c", [&c] { return c; }, [&c, held](float v) { c = v; }, 10)
        .to(
            "d", [&d] { return d; }, [&d](float v) { d = v; }, 20);
    run(j, 0.5);
    EXPECT_NEAR(q->x(), 50, 1e-3);
    EXPECT_NEAR(c, 5, 1e-3);
    // One count is the test's own, the other belongs to the setter kept by the tween.
    EXPECT_EQ(held.use_count(), 2);
    // This setter stores the negated value, so c ending at -1 proves that the second tween's
    // function wrote it.
    j.tween(q, 0.5, Easing::Linear)
        ->to(TweenProperty::Y, 0)
        .to(
            "c", [&c] { return c; }, [&c](float v) { c = -v; }, 1);
    j.advanceTime(0); // the second one starts and takes Y and "c" over
    // `first` still holds the tween object, so the drop to 1 comes from releasing that one
    // property and not from destroying the tween.
    EXPECT_EQ(held.use_count(), 1);
    run(j, 0.5);
    EXPECT_NEAR(q->x(), 100, 1e-3);    // still the first tween's
    EXPECT_NEAR(q->y(), 0, 1e-3);      // the second's
    EXPECT_NEAR(q->scaleY(), 2, 1e-3); // the first's, past its inline room
    EXPECT_NEAR(q->rotation(), 1, 1e-3);
    EXPECT_NEAR(d, 20, 1e-3);
    EXPECT_NEAR(c, -1, 1e-3);
    EXPECT_EQ(j.size(), 0u);
}

TEST(DelayedCall, RunsOnceAndCancelStopsIt) {
    Juggler j;
    int a = 0, b = 0;
    auto ha = j.delayCall([&] { ++a; }, 0.2);
    auto hb = j.delayCall([&] { ++b; }, 0.01);
    hb->cancel();
    // 11 of the 12 frames that make up 0.2 s.
    run(j, 0.2 - kFrame);
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(ha->pending());
    run(j, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(ha->pending());
}

TEST(Juggler, CallbacksMayAddKillAndPurge) {
    Juggler j;
    auto q = make<Quad>(1, 1);
    int later = 0;
    // Runs while the juggler is going through its list: it kills a tween added after it and adds a
    // new call, so removal and insertion both happen in mid-advance.
    j.delayCall(
        [&] {
            j.killTweens(q.get());
            j.delayCall([&] { ++later; }, 0);
        },
        0);
    j.tween(q, 1)->to(TweenProperty::X, 10);
    j.advanceTime(kFrame);
    EXPECT_EQ(later, 0); // added during an advance: runs on the next one
    j.advanceTime(kFrame);
    EXPECT_EQ(later, 1);
    // A purge from inside a callback must leave the juggler empty even with another call waiting
    // behind it.
    j.delayCall([&] { j.purge(); }, 0);
    j.delayCall([&] { ++later; }, 0);
    j.advanceTime(kFrame);
    EXPECT_EQ(j.size(), 0u);
}

TEST(MovieClip, PlaysFramesWithHeldFirstFrameStopRewindsAndCompletes) {
    Juggler clock;
    std::vector<std::shared_ptr<Texture>> none(4); // frame textures are not needed to count frames
    auto clip = make<MovieClip>(none, 20);
    clip->setFrameDuration(0, 1.0); // first frame held
    clock.add(clip);
    run(clock, 1.0);
    EXPECT_EQ(clip->currentFrame(), 1);
    // At 20 frames a second each later frame lasts 0.05 s, so 0.1 s moves the clip from 1 to 3.
    run(clock, 0.05 * 2);
    EXPECT_EQ(clip->currentFrame(), 3);
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    run(clock, 2);
    EXPECT_EQ(clip->currentFrame(), 0); // stopped clips do not advance

    int completes = 0;
    clip->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; });
    // Without looping, four frames of 0.05 s end at 0.2 s. The rest of the second must neither
    // repeat COMPLETE nor move the clip off its last frame.
    clip->setLoop(false);
    clip->setFrameDuration(0, 0.05);
    clip->play();
    run(clock, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    clip->dispose(); // off the clock
    EXPECT_FALSE(clock.contains(clip.get()));
}
