#pragma once

#include "platform/Export.h"

#include "platform/services/Analytics.h"
#include "platform/services/SocialLogin.h"
#include "platform/services/StoreBilling.h"

#include <memory>

namespace PLATFORM_API platform {

// The device services of this build. The desktop build uses the stand-ins; a port
// installs its own. The desktop accessors give the stand-in (for scripting in tests),
// or null when another implementation is installed.
class Services {
public:
    static Analytics& analytics();
    static SocialLogin& socialLogin();
    static StoreBilling& storeBilling();

    static std::shared_ptr<DesktopAnalytics> desktopAnalytics();
    static std::shared_ptr<DesktopSocialLogin> desktopSocialLogin();
    static std::shared_ptr<DesktopStoreBilling> desktopStoreBilling();

    // Fresh stand-ins for all three (tests); answers still pending are dropped.
    static void reset();
};

} // namespace platform
