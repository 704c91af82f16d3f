/*
 * Turns a tween's linear progress into eased progress: ease picks the curve, and the back and
 * quintic in-out cases join the helpers at the halfway point. Nothing here clamps t, so tweens
 * bring it into 0 to 1 first.
 */
#include "platform/anim/Easing.h"

namespace platform {
namespace {
constexpr double kBack = 1.70158;
double backIn(double u) {
    // Negative while u is below kBack / (kBack + 1), about 0.63, which gives the dip before the
    // start: backIn(0.5) is 0.25 * (1.35079 - 1.70158), about -0.088.
    return u * u * ((kBack + 1) * u - kBack);
}
double backOut(double u) {
    return 1 - backIn(1 - u);
}
double quintIn(double u) {
    return u * u * u * u * u;
}
double quintOut(double u) {
    return 1 - quintIn(1 - u);
}
} // namespace

double ease(Easing e, double t) {
    switch (e) {
    case Easing::Linear:
        return t;
    case Easing::EaseIn:
        return t * t;
    case Easing::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Easing::EaseInOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Easing::BackIn:
        return backIn(t);
    case Easing::BackOut:
        return backOut(t);
    case Easing::BackInOut:
        return t < 0.5 ? 0.5 * backIn(2 * t) : 0.5 * (1 + backOut(2 * t - 1));
    case Easing::QuinticIn:
        return quintIn(t);
    case Easing::QuinticOut:
        return quintOut(t);
    case Easing::QuinticInOut:
        return t < 0.5 ? 0.5 * quintIn(2 * t) : 0.5 * (1 + quintOut(2 * t - 1));
    case Easing::CubicOut:
        return 1 - (1 - t) * (1 - t) * (1 - t);
    }
    return t;
}

} // namespace platform
