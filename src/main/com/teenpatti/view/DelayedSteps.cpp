/*
 * Keeps a handle to each call it schedules, so that the owner can count the unfinished ones or
 * stop them together.
 */
#include "com/teenpatti/view/DelayedSteps.h"

#include <algorithm>

namespace com::teenpatti::view {

std::shared_ptr<platform::DelayedCall> DelayedSteps::add(std::function<void()> fn, double seconds) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const auto& c) { return !c->pending(); }),
                 calls_.end());
    auto call = platform::Juggler::main().delayCall(std::move(fn), seconds);
    calls_.push_back(call);
    return call;
}

void DelayedSteps::cancelAll() {
    // The list is emptied before cancelling, so a step added meanwhile lands in a fresh list and
    // the loop's own stays intact.
    auto calls = std::move(calls_);
    calls_.clear();
    for (auto& c : calls) {
        c->cancel();
        platform::Juggler::main().remove(c.get());
    }
}

std::size_t DelayedSteps::pendingCount() const {
    return std::size_t(
        std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return c->pending(); }));
}

} // namespace com::teenpatti::view
