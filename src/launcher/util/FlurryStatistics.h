#pragma once

#include <optional>
#include <string>

#include "platform/io/Json.h"

namespace launcher::util {

// The analytics bridge: one call each to the analytics service of the platform.
class FlurryStatistics {
public:
    static constexpr const char* STARTAPPACTIVITY = "游戏启动界面";
    static constexpr const char* STARTTIMED_GAME = "app启动";

    static FlurryStatistics& getInstance();

    // The session with the analytics key on iOS and Android; then the launch event and the
    // launch timed event (the service does nothing on other systems).
    void initFlurry();
    void startTimedEventFlurry(const std::string& name);
    void endTimedEventFlurry(const std::string& name);
    void flurryLogEvent(const std::string& name, const std::optional<platform::Json>& params = std::nullopt);
    void flurryLogError(const std::string& errorId, const std::string& message);
    void endFlurry();
};

} // namespace launcher::util
