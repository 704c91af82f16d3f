#pragma once

#include "platform/Export.h"

#include "platform/event/Event.h"

#include <cstdint>
#include <memory>

namespace PLATFORM_API platform {

// Ticks every `delayMs` of the application clock: "timer" on each tick, then
// "timerComplete" after `repeatCount` ticks (0: forever). Hold timers in a shared_ptr
// (make<Timer>(...)); Application runs them every frame.
class Timer : public EventDispatcher {
public:
    explicit Timer(double delayMs, int repeatCount = 0) : delay_(delayMs), repeat_(repeatCount) {}
    ~Timer() override;

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delay_; }
    int repeatCount() const { return repeat_; }
    void setRepeatCount(int n) { repeat_ = n; }

    // Fires the ticks that are due at `nowMs`; Application calls it each frame.
    static void advanceAll(double nowMs);

private:
    void advance(double nowMs);
    double delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    double next_ = 0; // clock ms of the next tick
};

} // namespace platform
