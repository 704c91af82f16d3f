#pragma once

#include "platform/Export.h"

#include "platform/app/FrameHooks.h"

#include <functional>
#include <memory>

namespace PLATFORM_API platform {

// Runs a function once, in the next run of a frame phase (Network by default), so that
// an outcome known at once still arrives later, as callers expect. Destroying or
// cancelling it first means the function never runs.
class NextFrame {
public:
    NextFrame() = default;
    NextFrame(const NextFrame&) = delete; // the hook refers to this object
    NextFrame& operator=(const NextFrame&) = delete;
    explicit NextFrame(std::function<void()> fn, FramePhase phase = FramePhase::Network) {
        start(std::move(fn), phase);
    }

    void start(std::function<void()> fn, FramePhase phase = FramePhase::Network) {
        auto fired = std::make_shared<std::function<void()>>(std::move(fn));
        pending_ = true;
        hook_ = FrameHookHandle(phase, [this, fired] {
            auto f = std::move(*fired);
            cancel(); // this hook is done; `this` may be gone after f()
            if (f) f();
        });
    }
    void cancel() {
        hook_.reset();
        pending_ = false;
    }
    bool pending() const { return pending_; }

private:
    FrameHookHandle hook_;
    bool pending_ = false;
};

} // namespace platform
