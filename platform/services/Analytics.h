#pragma once

#include "platform/Export.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace PLATFORM_API platform {

// The analytics service: a session opened with the app's key, named events (optionally
// with parameters), timed events and errors. Fire and forget: nothing answers.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void startSession(const std::string& apiKey) = 0;
    virtual void endSession() = 0;
    virtual void logEvent(const std::string& name,
                          const std::optional<nlohmann::ordered_json>& params = std::nullopt) = 0;
    virtual void startTimedEvent(const std::string& name,
                                 const std::optional<nlohmann::ordered_json>& params = std::nullopt) = 0;
    virtual void endTimedEvent(const std::string& name) = 0;
    virtual void logError(const std::string& errorId, const std::string& message) = 0;
};

struct AnalyticsCall {
    enum class Kind { StartSession, EndSession, Event, TimedStart, TimedEnd, Error };
    Kind kind;
    std::string name;                             // event name or error id (never the key)
    std::optional<nlohmann::ordered_json> params; // event parameters as given
    std::string message;                          // error message
    bool inSession = false;                       // a session was open at the time
    bool wasOpen = false;                         // TimedEnd: the timed event had been started
};

// The desktop stand-in: records every call and traces it (without the key). Like the
// real service, it does nothing on a system that is neither iOS nor Android.
class DesktopAnalytics : public Analytics {
public:
    void startSession(const std::string& apiKey) override;
    void endSession() override;
    void logEvent(const std::string& name,
                  const std::optional<nlohmann::ordered_json>& params = std::nullopt) override;
    void startTimedEvent(const std::string& name,
                         const std::optional<nlohmann::ordered_json>& params = std::nullopt) override;
    void endTimedEvent(const std::string& name) override;
    void logError(const std::string& errorId, const std::string& message) override;

    const std::vector<AnalyticsCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    bool inSession() const { return inSession_; }
    // Tests compare rather than read the key back.
    bool sessionKeyIs(const std::string& key) const { return inSession_ && key == key_; }
    const std::set<std::string>& openTimedEvents() const { return open_; }
    // Only these event names (and their counts) matter to most tests.
    std::vector<std::string> eventNames() const;

private:
    bool add(AnalyticsCall call);
    std::vector<AnalyticsCall> calls_;
    std::set<std::string> open_;
    std::string key_;
    bool inSession_ = false;
};

} // namespace platform
