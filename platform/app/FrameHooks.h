#pragma once

#include "platform/Export.h"

#include <functional>
#include <memory>

namespace PLATFORM_API platform {

// The phases of one frame, in the order Application::step runs them.
enum class FramePhase { Input, Network, Clock, Timers, Assets, Render, Count };

// Services that must make progress every frame (curl multi, sockets, asset loads)
// register here; Application::step runs each phase's hooks in registration order.
// A hook may add or remove hooks while it runs; changes apply from the next run.
class FrameHooks {
public:
    using Hook = std::function<void()>;
    static int add(FramePhase phase, Hook hook);
    static void remove(int id);
    static void run(FramePhase phase);
};

// Removes its hook when it goes out of scope.
class FrameHookHandle {
public:
    FrameHookHandle() = default;
    FrameHookHandle(FramePhase phase, FrameHooks::Hook hook) : id_(FrameHooks::add(phase, std::move(hook))) {}
    ~FrameHookHandle() { reset(); }
    FrameHookHandle(FrameHookHandle&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    FrameHookHandle& operator=(FrameHookHandle&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    FrameHookHandle(const FrameHookHandle&) = delete;
    FrameHookHandle& operator=(const FrameHookHandle&) = delete;
    void reset() {
        if (id_) FrameHooks::remove(id_);
        id_ = 0;
    }

private:
    int id_ = 0;
};

} // namespace platform
