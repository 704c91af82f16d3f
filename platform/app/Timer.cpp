#include "platform/app/Timer.h"

#include "platform/app/Clock.h"
#include "platform/app/Trace.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
std::vector<std::weak_ptr<EventDispatcher>>& runningTimers() {
    static std::vector<std::weak_ptr<EventDispatcher>> v;
    return v;
}
} // namespace

Timer::~Timer() = default;

void Timer::start() {
    if (running_) return;
    auto self = weak_from_this();
    if (self.expired()) {
        trace("Timer: start() on a timer not held in a shared_ptr is ignored");
        return;
    }
    running_ = true;
    next_ = Clock::current().seconds() * 1000.0 + std::max(1.0, delay_);
    auto& v = runningTimers();
    bool listed = std::any_of(v.begin(), v.end(),
                              [&](const auto& w) { return !w.owner_before(self) && !self.owner_before(w); });
    if (!listed) v.push_back(self);
}

void Timer::stop() {
    running_ = false;
}

void Timer::reset() {
    running_ = false;
    count_ = 0;
}

void Timer::advance(double now) {
    // Catch up on every tick that is due, with a bound so a long stall cannot hang us.
    for (int guard = 0; running_ && now + 1e-6 >= next_ && guard < 1000; ++guard) {
        ++count_;
        next_ += std::max(1.0, delay_);
        dispatchEventWith(Event::TIMER);
        if (running_ && repeat_ > 0 && count_ >= repeat_) {
            running_ = false;
            dispatchEventWith(Event::TIMER_COMPLETE);
        }
    }
}

void Timer::advanceAll(double now) {
    // Timers started by a tick join from the next frame: only those listed now advance. The
    // list only grows meanwhile (stopped timers leave it below, in the outermost call).
    static int depth = 0;
    auto& v = runningTimers();
    const size_t n = v.size();
    {
        struct Depth {
            Depth() { ++depth; }
            ~Depth() { --depth; }
        } inside;
        for (size_t i = 0; i < n; ++i)
            if (auto d = v[i].lock()) static_cast<Timer*>(d.get())->advance(now);
    }
    if (depth > 0) return;
    std::erase_if(v, [](const auto& w) {
        auto d = w.lock();
        return !d || !static_cast<Timer*>(d.get())->running_;
    });
}

} // namespace platform
