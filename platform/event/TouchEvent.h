#pragma once

#include "platform/Export.h"

#include "platform/event/Event.h"
#include "platform/event/Touch.h"

#include <optional>

namespace PLATFORM_API platform {

// A "touch" event: bubbles from the touch's target. `touches()` holds the touch that
// changed first, then the other touches of the same stage, in phase Stationary.
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches)
        : Event(Event::TOUCH, true), touches_(std::move(touches)) {}

    const std::vector<Touch>& touches() const { return touches_; }

    // The first touch on `target` (or inside it), optionally only in `phase`; null if none.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = {}) const;

private:
    std::vector<Touch> touches_;
};

} // namespace platform
