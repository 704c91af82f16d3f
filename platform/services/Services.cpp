#include "platform/services/Services.h"

namespace platform {
namespace {

struct State {
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<SocialLogin> social;
    std::shared_ptr<StoreBilling> billing;
};

State& state() {
    // The stand-ins remove their frame hooks when they go; the hook table must outlive
    // this state at exit, so make sure it exists first.
    static bool hooksFirst = (FrameHooks::remove(0), true);
    (void)hooksFirst;
    static State s;
    return s;
}

// The reference does not keep the service alive: once a setter or reset replaces the slot, it is
// valid only while someone else holds the service.
template <class T, class Desktop> T& orDesktop(std::shared_ptr<T>& slot) {
    if (!slot) slot = std::make_shared<Desktop>();
    return *slot;
}

} // namespace

Analytics& Services::analytics() {
    return orDesktop<Analytics, DesktopAnalytics>(state().analytics);
}
SocialLogin& Services::socialLogin() {
    return orDesktop<SocialLogin, DesktopSocialLogin>(state().social);
}
StoreBilling& Services::storeBilling() {
    return orDesktop<StoreBilling, DesktopStoreBilling>(state().billing);
}

std::shared_ptr<DesktopAnalytics> Services::desktopAnalytics() {
    // Fills an empty slot first, so a null result means another implementation is installed, not
    // that nothing was asked for yet.
    analytics();
    return std::dynamic_pointer_cast<DesktopAnalytics>(state().analytics);
}
std::shared_ptr<DesktopSocialLogin> Services::desktopSocialLogin() {
    socialLogin();
    return std::dynamic_pointer_cast<DesktopSocialLogin>(state().social);
}
std::shared_ptr<DesktopStoreBilling> Services::desktopStoreBilling() {
    storeBilling();
    return std::dynamic_pointer_cast<DesktopStoreBilling>(state().billing);
}

void Services::reset() {
    auto& s = state();
    s.analytics = std::make_shared<DesktopAnalytics>();
    s.social = std::make_shared<DesktopSocialLogin>();
    s.billing = std::make_shared<DesktopStoreBilling>();
}

} // namespace platform
