/*
 * Keeps a non-owning pointer to the current clock; while null, a lazily built SystemClock answers.
 */
#include "platform/app/Clock.h"

namespace platform {
namespace {
Clock* gCurrent = nullptr;
}

Clock& Clock::current() {
    static SystemClock fallback;
    return gCurrent ? *gCurrent : fallback;
}

void Clock::setCurrent(Clock* c) {
    gCurrent = c;
}

} // namespace platform
