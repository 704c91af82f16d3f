#pragma once

#include "platform/Export.h"

#include <chrono>
#include <cstdint>

namespace PLATFORM_API platform {

// The frame clock: monotonic seconds since the clock started. Application owns one
// (a real one, or a ManualClock in tests) and makes it current.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() const = 0;
    int64_t milliseconds() const { return int64_t(seconds() * 1000.0 + 1e-6); }

    // The application's clock; a process-wide real clock when no application runs.
    static Clock& current();
    static void setCurrent(Clock* clock);
};

class SystemClock : public Clock {
public:
    SystemClock() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time moves only when told; Application::step(dt) advances it by dt.
class ManualClock : public Clock {
public:
    double seconds() const override { return now_; }
    void advance(double s) { now_ += s; }
    void set(double s) { now_ = s; }

private:
    double now_ = 0;
};

// Monotonic milliseconds of the current clock (touch timing, timers).
inline int64_t nowMs() {
    return Clock::current().milliseconds();
}

} // namespace platform
