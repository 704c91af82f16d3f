/*
 * Checks the small services that other code hooks into: trace lines, per-phase frame hooks and
 * calls bound to a weak target. The hook tests call FrameHooks::run directly, without an
 * application, and change the list of hooks from inside a running hook.
 */
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace platform;

TEST(Trace, CaptureAndSinksSeeLinesInOrder) {
    std::vector<std::string> seen;
    int id = Trace::addSink([&](std::string_view s) { seen.emplace_back(s); });
    Trace::startCapture();
    trace("onActivate");
    trace("onDeactivate");
    auto lines = Trace::stopCapture();
    Trace::removeSink(id);
    // Traced after both listeners are gone, so it must show up in neither list.
    trace("after");
    EXPECT_EQ(lines, (std::vector<std::string>{"onActivate", "onDeactivate"}));
    EXPECT_EQ(seen, lines);
}

TEST(FrameHooks, HookRemovedByAnEarlierHookInTheSameRunDoesNotRun) {
    int second = 0, ran = 0;
    // Captures `second` by reference because the id exists only once the next line has run. The
    // hooks run in the order they were added, so this one removes the other before its first turn;
    // the second run repeats the removal with an id already gone.
    FrameHookHandle a(FramePhase::Network, [&] { FrameHooks::remove(second); });
    second = FrameHooks::add(FramePhase::Network, [&] { ++ran; });
    FrameHooks::run(FramePhase::Network);
    FrameHooks::run(FramePhase::Network);
    EXPECT_EQ(ran, 0);
}

// Hooks added during a run wait for the next one; one that removes itself finishes its turn.
TEST(FrameHooks, ChangesDuringARunApplyFromTheNextRun) {
    std::vector<std::string> log;
    bool added = false;
    // Declared ahead of the callbacks, which assign or reset these handles by reference.
    FrameHookHandle late, self, a, b;
    a = FrameHookHandle(FramePhase::Timers, [&] {
        log.push_back("a");
        if (!std::exchange(added, true))
            late = FrameHookHandle(FramePhase::Timers, [&] { log.push_back("late"); });
    });
    self = FrameHookHandle(FramePhase::Timers, [&, tag = std::string("self")] {
        // Drops the hook that is now running. The tag lives inside the callback itself, so reading
        // it on the next line works only if the function is kept until it returns.
        self.reset();
        log.push_back(tag); // the hook is still whole after removing itself
    });
    b = FrameHookHandle(FramePhase::Timers, [&] { log.push_back("b"); });
    FrameHooks::run(FramePhase::Timers);
    FrameHooks::run(FramePhase::Timers);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "self", "b", "a", "b", "late"}));
}

struct Target : Disposable {
    int calls = 0;
    void dispose() { markDisposed(); }
};

TEST(WeakCall, DoesNothingOnceTargetIsGoneOrDisposed) {
    auto t = std::make_shared<Target>();
    auto cb = weakCall(t, [](Target& x, int n) { x.calls += n; });
    cb(2);
    EXPECT_EQ(t->calls, 2);
    // The object is still alive here and only marked as disposed; the second half of the test
    // covers the other case, where it has been freed.
    t->dispose();
    cb(5);
    EXPECT_EQ(t->calls, 2);
    auto u = std::make_shared<Target>();
    auto cb2 = weakCall(u, [](Target& x) { ++x.calls; });
    u.reset();
    cb2(); // must not crash
}
