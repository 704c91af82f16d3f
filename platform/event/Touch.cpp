/*
 * Answers questions about touches by converting their stage position into an object's space and by
 * walking up the parents from the target.
 */
#include "platform/event/Touch.h"

#include "platform/display/Sprite.h"
#include "platform/event/TouchEvent.h"

namespace platform {

const char* toString(TouchPhase p) {
    switch (p) {
    case TouchPhase::Hover:
        return "hover";
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Stationary:
        return "stationary";
    case TouchPhase::Ended:
        return "ended";
    }
    return "";
}

Point Touch::getLocation(const DisplayObject* space) const {
    Point p{globalX, globalY};
    return space ? space->globalToLocal(p) : p;
}

bool Touch::isTouching(const DisplayObject* obj) const {
    // The lock keeps the target alive during the walk; a target already freed gives false.
    auto t = target();
    for (const DisplayObject* o = t.get(); o; o = o->parent())
        if (o == obj) return true;
    return false;
}

// The result points into this event's own list, so it must not outlive the event.
const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    for (auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) return &t;
    return nullptr;
}

} // namespace platform
