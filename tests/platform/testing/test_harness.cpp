/*
 * Exercises the TestApp harness end to end: finding and tapping named objects, dragging, waiting
 * on conditions and taking screenshots. Each test builds its own app, puts display objects on its
 * stage and lets the harness deliver input and advance frames. Touch listeners and delayed calls
 * record the outcome in locals captured by reference, which the expectations then read. Time comes
 * from the app's manual clock, except in the last test, which also involves real time.
 */
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/event/TouchEvent.h"
#include "platform/testing/TestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace platform;
using platform::testing::TestApp;

TEST(Harness, FindTapAndRunUntilOnTheManualClock) {
    TestApp app(720, 450);
    auto layer = make<Sprite>();
    layer->setPosition(100, 100);
    app.stage().addChild(layer);
    auto target = make<Quad>(50, 50);
    target->setName("deep");
    target->setPosition(20, 20);
    layer->addChild(target);
    int taps = 0;
    target->addEventListener(Event::TOUCH, [&](Event& e) {
        // Counting only the Ended phase makes one full tap add one, however many touch events it
        // sends.
        if (static_cast<TouchEvent&>(e).getTouch(target.get(), TouchPhase::Ended)) ++taps;
    });
    EXPECT_EQ(app.find("deep"), target);
    EXPECT_EQ(app.find("nothing"), nullptr);
    EXPECT_TRUE(app.tap("deep"));
    EXPECT_FALSE(app.tap("nothing"));
    EXPECT_EQ(taps, 1);

    bool done = false;
    Juggler::main().delayCall([&] { done = true; }, 0.4);
    EXPECT_TRUE(app.runUntil([&] { return done; }, 1));
    // The clock moves in whole frames, so the wait may overshoot the 0.4 s delay by up to one.
    EXPECT_NEAR(app.clock().seconds(), 0.4, 1.0 / 60 + 1e-9);
    EXPECT_FALSE(app.runUntil([] { return false; }, 0.5)); // bounded
    trace("seen by the test");
    EXPECT_EQ(app.trace().back(), "seen by the test");
}

TEST(Harness, DragSpreadsMovesOverFramesWithClockTimestamps) {
    TestApp app;
    auto area = make<Quad>(1440, 900);
    app.stage().addChild(area);
    std::vector<int64_t> stamps;
    Point last;
    area->addEventListener(Event::TOUCH, [&](Event& e) {
        if (auto* t = static_cast<TouchEvent&>(e).getTouch(area.get())) {
            stamps.push_back(t->timestampMs);
            last = t->getLocation();
        }
    });
    app.drag({100, 500}, {100, 300}, 0.25);
    // 0.25 s at 60 frames a second gives the 15 moves.
    ASSERT_EQ(stamps.size(), 17u); // began, 15 moves, ended
    EXPECT_EQ(stamps.front(), 0);
    EXPECT_EQ(stamps.back(), 250); // a drag released 250 ms after touch-down
    EXPECT_FLOAT_EQ(last.y, 300);
}

TEST(Harness, ScreenshotsGoUnderTheBuildFolder) {
    TestApp app(320, 200);
    app.stage().addChild(make<Quad>(720, 450, 0x00ff00));
    std::string path = app.screenshot("harness/green.png");
    ASSERT_FALSE(path.empty());
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    // Must stop here on null, since the path below is built from this pointer.
    ASSERT_TRUE(build);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(build) / "screenshots/harness/green.png");
    EXPECT_EQ(app.pixel(10, 10), 0xff00ff00u);
    // Stage units are scaled to the window: on a 1440 by 900 stage the quad covers only 160 by 100
    // of these pixels.
    EXPECT_EQ(app.pixel(200, 150), 0xff000000u); // black clear colour
    EXPECT_EQ(app.stats().quads, 1);
}

// A wait on the wall clock outlasts its frames, and one on the manual clock its wall time: the
// pump gives up only when both have passed.
TEST(Harness, PumpUntilGivesUpOnlyOnceFramesAndWallClockHaveBothPassed) {
    TestApp app(320, 200);
    std::atomic<bool> ready = false;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ready = true;
    });
    EXPECT_TRUE(app.pumpUntil([&] { return ready.load(); }, 0.05, 30)) << "three frames are not the bound";
    // Must run before the thread object and the flag it writes go out of scope; destroying a
    // joinable thread terminates the program.
    late.join();

    bool timer = false;
    Juggler::main().delayCall([&] { timer = true; }, 2);
    // The first wait already advanced the clock, so the delay is measured from here.
    const double before = app.clock().seconds();
    EXPECT_TRUE(app.pumpUntil([&] { return timer; }, 5, 0)) << "no wall time is not the bound";
    EXPECT_NEAR(app.clock().seconds() - before, 2, 1.0 / 60 + 1e-9);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(app.pumpUntil([] { return false; }, 0.1, 0.2));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}
