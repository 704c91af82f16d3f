#pragma once

// Delayed steps of the table's views that can be cancelled together.

#include "platform/anim/Juggler.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com::teenpatti::view {

// Delayed calls on the main juggler that can all be cancelled at once (a hand's pending steps,
// a disposed view's clean-ups). Finished ones are dropped as new ones are added.
class DelayedSteps {
public:
    DelayedSteps() = default;
    DelayedSteps(const DelayedSteps&) = delete;
    DelayedSteps& operator=(const DelayedSteps&) = delete;
    ~DelayedSteps() { cancelAll(); }

    std::shared_ptr<platform::DelayedCall> add(std::function<void()> fn, double seconds);
    void cancelAll();
    std::size_t pendingCount() const;

private:
    std::vector<std::shared_ptr<platform::DelayedCall>> calls_;
};

} // namespace com::teenpatti::view
