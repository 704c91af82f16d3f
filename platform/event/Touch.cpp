/*
 * Answers questions about touches: where one is in a given object's space, how far it moved, and
 * which touches of an event fall on an object. The event queries filter by phase and rely on
 * isTouching, which climbs from the touch's target through its parents.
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

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    Point p{previousGlobalX, previousGlobalY};
    return space ? space->globalToLocal(p) : p;
}

// Converts both points and then subtracts, so the offset of the space cancels out and only its
// scale and rotation count. In a space scaled by 2, a global move from 120 to 140 gives 10.
Point Touch::getMovement(const DisplayObject* space) const {
    Point a = getLocation(space), b = getPreviousLocation(space);
    return {a.x - b.x, a.y - b.y};
}

bool Touch::isTouching(const DisplayObject* obj) const {
    // The touch holds its target weakly; once that object is gone, the walk has no start and the
    // answer is false.
    auto t = target();
    for (const DisplayObject* o = t.get(); o; o = o->parent())
        if (o == obj) return true;
    return false;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase) const {
    // The result points into touches_, so it is valid only as long as the event.
    for (auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) return &t;
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target)) out.push_back(&t);
    return out;
}

} // namespace platform
