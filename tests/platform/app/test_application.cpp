/*
 * These tests drive the application one frame at a time on a clock they move themselves, and
 * compare what happened with an exact log or count. Listeners and frame hooks append to a local
 * log, so a test checks order and time as well as the fact of a call. Input goes in through the
 * SDL event queue and is handled when the next frame runs, so a push has to be followed by a
 * frame. Timers, juggler calls and hooks run off that same clock, which makes their times exact.
 */
#include "platform/anim/Juggler.h"
#include "platform/app/Device.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Registry.h"
#include "platform/app/Timer.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Texture.h"
#include "platform/testing/TestApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;
using platform::testing::TestApp;

// The network hook reads 0 because it runs before the clock moves on. The assets hook comes last
// and reads 16, which is 1000/60 = 16.67 ms without its fraction. The timer is due after exactly
// one frame and the juggler call after none, so both fall between the two hooks.
TEST(Application, StepRunsThePhasesInFrameOrder) {
    TestApp app;
    std::vector<std::string> log;
    FrameHookHandle net(FramePhase::Network, [&] { log.push_back("network@" + std::to_string(nowMs())); });
    FrameHookHandle assets(FramePhase::Assets, [&] { log.push_back("assets@" + std::to_string(nowMs())); });
    auto timer = make<Timer>(1000.0 / 60.0, 1);
    timer->addEventListener(Event::TIMER, [&](Event&) { log.push_back("timer"); });
    timer->start();
    Juggler::main().delayCall([&] { log.push_back("juggler"); }, 0);
    app.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"network@0", "timer", "juggler", "assets@16"}));
    EXPECT_EQ(Application::current(), &app.app());
    EXPECT_EQ(app.app().windowWidth(), 1440);
    EXPECT_FLOAT_EQ(app.stage().stageWidth(), 1440);
    EXPECT_FLOAT_EQ(app.overlay().stageWidth(), 1440);
    EXPECT_EQ(Device::screenWidth(), 1440); // the device learns the window size
    EXPECT_EQ(Device::screenHeight(), 900);
}

TEST(Application, LifeCycleEventsFromTheWindow) {
    TestApp app(800, 500);
    std::vector<std::string> log;
    // The listener copies the type pointer, since the loop variable is gone by the time an event
    // arrives.
    for (const char* type : {Event::ACTIVATE, Event::DEACTIVATE, Event::EXITING})
        app.app().events().addEventListener(type, [&log, type](Event&) { log.push_back(type); });
    // Each event gets a frame of its own, so the log shows the answer to one event before the next
    // is queued.
    auto push = [&](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
        app.frame();
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED); // already inactive: no second event
    // Restored and focus gained together give a single activate, as lost and minimized together
    // give a single deactivate.
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    app.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "exiting"}));
    EXPECT_TRUE(app.app().quitting());
}

// The window's wheel events at half scale (a device pixel is two design units): the content of
// a masked window under the pointer is dragged one notch per step, down for a turn up or a
// flipped turn down, and let go once the wheel rests; what lies in no masked window hears nothing.
TEST(Application, TheWheelDragsTheMaskedContentUnderThePointer) {
    TestApp app(720, 450);
    auto window = make<Sprite>();
    // The mask is itself a child of the window. It shows 400 units of content that is 1000 high,
    // so there is something to drag.
    window->setMask(window->add(make<Quad>(600, 400)));
    auto content = window->add(make<Sprite>());
    content->addChild(make<Quad>(600, 1000));
    auto loose = make<Quad>(200, 200);
    loose->setPosition(1000, 600);
    app.stage().addChild(window);
    app.stage().addChild(loose);
    std::vector<std::string> log;
    auto listen = [&log](DisplayObject& o, const std::string& who) {
        // The touch is asked for relative to the listening object, and an event without one for it
        // is not logged.
        o.addEventListener(Event::TOUCH, [&log, &o, who](Event& e) {
            auto* t = static_cast<TouchEvent&>(e).getTouch(&o);
            if (t)
                log.push_back(who + " " + toString(t->phase) + " " + std::to_string(int(t->globalX)) + "," +
                              std::to_string(int(t->globalY)));
        });
    };
    listen(*content, "content");
    listen(*loose, "loose");
    auto turn = [&](int x, int y, float notches, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = 0;
        // The whole and the precise notch counts are both filled in, as SDL does for a real wheel.
        e.wheel.y = int(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
        app.frame();
    };
    // The drag goes from y 200 to 200 - 120 = 80, and the flipped turn adds the 120 back.
    turn(200, 100, -1);       // at stage (400, 200): up by 60 device pixels, 120 units
    turn(200, 100, -1, true); // flipped: back down
    // A pause of 0.3 s does not end the drag: the next turn logs another move, from 200 to 320,
    // and no new begin.
    app.step(0.3);
    turn(200, 100, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"content began 400,200", "content moved 400,80",
                                             "content moved 400,200", "content moved 400,320"}));
    // After 0.4 s without a turn the drag ends where it last was.
    app.step(0.4);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log.back(), "content ended 400,320");
    // The pointer is at stage (1100, 700), inside the loose quad, which covers 1000-1200 by
    // 600-800.
    turn(550, 350, -1); // over the quad in no window
    app.step(0.4);
    EXPECT_EQ(log.size(), 5u);
}

TEST(Timer, TicksRepeatCountAndCompleteOnTheAppClock) {
    TestApp app;
    auto timer = make<Timer>(1000, 3);
    std::vector<std::string> log;
    timer->addEventListener(Event::TIMER,
                            [&](Event&) { log.push_back("tick@" + std::to_string(nowMs() / 1000)); });
    timer->addEventListener(Event::TIMER_COMPLETE, [&](Event&) { log.push_back("complete"); });
    timer->start();
    app.step(0.99);
    EXPECT_TRUE(log.empty());
    // The long step passes through each due time, so the ticks log seconds 1, 2 and 3 and not the
    // end time, and completion follows the third tick.
    app.step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@1", "tick@2", "tick@3", "complete"}));
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->currentCount(), 3);

    // A timer dropped while running just stops.
    int ticks = 0;
    auto t2 = make<Timer>(100);
    t2->addEventListener(Event::TIMER, [&](Event&) { ++ticks; });
    t2->start();
    app.step(0.25);
    // Ticks came at 100 and 200 ms. Dropping the last reference at 250 ms must prevent the one at
    // 300.
    t2.reset();
    app.step(1);
    EXPECT_EQ(ticks, 2);
}

// A tick that starts many more timers (the list grows under the running one) and stops itself.
TEST(Timer, TicksMayStartAndStopTimers) {
    TestApp app;
    // Keeps the new timers alive, since a timer that is dropped stops ticking.
    std::vector<std::shared_ptr<Timer>> started;
    int ticks = 0;
    auto first = make<Timer>(100);
    first->addEventListener(Event::TIMER, [&](Event&) {
        for (int i = 0; i < 50; ++i) {
            auto t = make<Timer>(100, 1);
            t->addEventListener(Event::TIMER, [&](Event&) { ++ticks; });
            t->start();
            started.push_back(t);
        }
        first->stop();
    });
    first->start();
    app.step(0.1);
    EXPECT_EQ(started.size(), 50u);
    EXPECT_FALSE(first->running());
    app.step(0.1);
    // The second step leaves room for timers whose start fell a frame late. With a repeat count of
    // 1 they still add up to 50 ticks and not 100.
    app.step(0.1);
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(first->currentCount(), 1);
}

TEST(Registry, NamesToTypedObjects) {
    struct Launcher {
        int value = 7;
    };
    Registry::set("Dravik", std::make_shared<Launcher>());
    ASSERT_TRUE(Registry::get<Launcher>("Dravik"));
    EXPECT_EQ(Registry::get<Launcher>("Dravik")->value, 7);
    EXPECT_EQ(Registry::get<int>("Dravik"), nullptr); // another type
    EXPECT_EQ(Registry::get<Launcher>("nobody"), nullptr);
    // The registry is shared by the whole process, so the entry is taken out again before other
    // tests run.
    Registry::remove("Dravik");
    EXPECT_FALSE(Registry::has("Dravik"));
}

TEST(Application, TexturesOutlivingTheApplicationBecomeEmpty) {
    // Both are declared outside the block, so they outlive the application and its renderer.
    std::shared_ptr<Quad> q;
    std::shared_ptr<Texture> t;
    {
        TestApp app;
        q = make<Quad>(1, 1);
        app.stage().addChild(q);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        t = Texture::fromSurface(s);
        // The surface can go at once, as the texture has its own copy of the pixels.
        SDL_FreeSurface(s);
        ASSERT_TRUE(t && t->sdl());
    }
    EXPECT_EQ(t->sdl(), nullptr);
    t.reset(); // no use of the destroyed renderer
    EXPECT_EQ(q->parent(), nullptr);
}

TEST(Application, RunLoopsFramesUntilQuit) {
    TestApp app;
    int frames = 0;
    FrameHookHandle count(FramePhase::Assets, [&] { ++frames; });
    // The quit falls due on frame 30 (30/60 = 0.5 s). That frame still reaches its assets phase,
    // so the hook counts 30, and run() hands back the code given to quit().
    Juggler::main().delayCall([&] { app.app().quit(3); }, 0.5);
    EXPECT_EQ(app.app().run(), 3); // on a manual clock each frame is exactly 1/60 s
    EXPECT_EQ(frames, 30);
}
