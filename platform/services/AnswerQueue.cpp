#include "platform/services/AnswerQueue.h"

#include <algorithm>

namespace platform {

AnswerQueue::AnswerQueue()
    : items_(std::make_shared<std::vector<Item>>()), alive_(std::make_shared<bool>(true)) {
    // The hook goes with the queue, so `this` is valid whenever it runs.
    hook_ = FrameHookHandle(FramePhase::Network, [this] { run(); });
}

AnswerQueue::~AnswerQueue() {
    *alive_ = false;
}

void AnswerQueue::post(std::function<void()> answer) {
    items_->push_back({delay_, std::move(answer)});
}

void AnswerQueue::setDelayFrames(int frames) {
    delay_ = std::max(1, frames);
}

std::size_t AnswerQueue::pending() const {
    return items_->size();
}

void AnswerQueue::run() {
    // Only what was posted before this frame counts down; answers posted by an answer
    // wait for the next frames. The queue may go away inside an answer: hold the items.
    auto items = items_;
    auto alive = alive_;
    std::vector<std::function<void()>> due;
    std::vector<Item> keep;
    for (auto& item : *items) {
        if (--item.framesLeft <= 0)
            due.push_back(std::move(item.answer));
        else
            keep.push_back(std::move(item));
    }
    *items = std::move(keep);
    // An answer may take the service (and this queue) down: the rest then go unanswered
    // with it, never into a dead service.
    for (auto& answer : due) {
        if (!*alive) return;
        answer();
    }
}

} // namespace platform
