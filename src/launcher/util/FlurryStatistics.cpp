/*
 * Forwards analytics calls to the platform's service and holds no state of its own. initFlurry
 * opens the session and records the launch, the event methods follow, and endFlurry closes the
 * session.
 */
#include "util/FlurryStatistics.h"

#include "com/core/BaseConfig.h"
#include "platform/app/Device.h"
#include "platform/services/Services.h"

namespace launcher::util {

FlurryStatistics& FlurryStatistics::getInstance() {
    static FlurryStatistics instance;
    return instance;
}

// The session is started before the two launch events are sent. On a platform other than iOS or
// Android no session is started here, yet both event calls are still made.
void FlurryStatistics::initFlurry() {
    auto kind = platform::Device::platformKind();
    auto& a = platform::Services::analytics();
    if (kind == platform::PlatformKind::iOS)
        a.startSession(com::core::BaseConfig::flurryIosId);
    else if (kind == platform::PlatformKind::Android)
        a.startSession(com::core::BaseConfig::flurrAndroidyId);
    a.logEvent(STARTAPPACTIVITY);
    a.startTimedEvent(STARTTIMED_GAME);
}

void FlurryStatistics::startTimedEventFlurry(const std::string& name) {
    platform::Services::analytics().startTimedEvent(name);
}

// The name is the only link to the started event, so it must be the same string that was passed to
// startTimedEventFlurry.
void FlurryStatistics::endTimedEventFlurry(const std::string& name) {
    platform::Services::analytics().endTimedEvent(name);
}

void FlurryStatistics::flurryLogEvent(const std::string& name, const std::optional<platform::Json>& params) {
    platform::Services::analytics().logEvent(name, params);
}

void FlurryStatistics::flurryLogError(const std::string& errorId, const std::string& message) {
    platform::Services::analytics().logError(errorId, message);
}

void FlurryStatistics::endFlurry() {
    platform::Services::analytics().endSession();
}

} // namespace launcher::util
