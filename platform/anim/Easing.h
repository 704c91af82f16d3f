#pragma once

#include "platform/Export.h"

namespace PLATFORM_API platform {

// Progress curves for tweens: t and the result run from 0 to 1 (back curves overshoot).
enum class Easing {
    Linear,
    EaseIn,    // quadratic
    EaseOut,   // quadratic; the default of every tween
    EaseInOut, // quadratic
    BackIn,
    BackOut,
    BackInOut, // back-in on the first half, back-out on the second, overshoot 1.70158 in both
    QuinticIn,
    QuinticOut,
    QuinticInOut,
    CubicOut,
};

double ease(Easing easing, double t);

} // namespace platform
