#pragma once

#include "platform/Export.h"

#include "platform/render/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PLATFORM_API platform {

class DisplayObject;

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };
const char* toString(TouchPhase phase); // "hover", "began", "moved", "stationary", "ended"

// One finger (or the mouse) on one stage. Locations are in that stage's coordinates:
// design units on the game stage, device pixels on the overlay.
class Touch {
public:
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    int64_t timestampMs = 0; // the application clock's monotonic milliseconds
    int tapCount = 0;

    // The object hit at "began" (for hover, the object under the pointer). A touch keeps
    // its target until it ends, wherever the finger goes.
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<DisplayObject>& t) { target_ = t; }

    // Location in the space of `space` (null: stage coordinates).
    Point getLocation(const DisplayObject* space = nullptr) const;
    // Whether the target is `obj` or lies inside it.
    bool isTouching(const DisplayObject* obj) const;

private:
    std::weak_ptr<DisplayObject> target_;
};

} // namespace platform
