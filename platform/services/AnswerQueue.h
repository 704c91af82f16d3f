#pragma once

#include "platform/Export.h"

#include "platform/app/FrameHooks.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace PLATFORM_API platform {

// Answers of the desktop service stand-ins: each is posted during a call and delivered
// on a later frame (network phase), never inside the call that asked.
class AnswerQueue {
public:
    AnswerQueue();
    ~AnswerQueue();
    AnswerQueue(const AnswerQueue&) = delete;
    AnswerQueue& operator=(const AnswerQueue&) = delete;

    // Runs `answer` once the network phase has run `frames` more times (at least 1).
    void post(std::function<void()> answer);
    // How many frames an answer waits; tests use more to overlap requests.
    void setDelayFrames(int frames);
    std::size_t pending() const;

private:
    struct Item {
        int framesLeft;
        std::function<void()> answer;
    };
    void run();
    std::shared_ptr<std::vector<Item>> items_;
    std::shared_ptr<bool> alive_; // cleared when the queue goes, even inside an answer
    FrameHookHandle hook_;
    int delay_ = 1;
};

} // namespace platform
