#include "platform/services/Analytics.h"

#include "platform/app/Trace.h"

namespace platform {
namespace {
constexpr std::size_t kMaxCalls = 20000;

std::string dumpParams(const std::optional<nlohmann::json>& params) {
    if (!params) return {};
    return " " + params->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

void DesktopAnalytics::add(AnalyticsCall call) {
    call.inSession = inSession_;
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(std::move(call));
}

void DesktopAnalytics::startSession(const std::string& apiKey) {
    key_ = apiKey;
    inSession_ = true;
    add({AnalyticsCall::Kind::StartSession, {}, {}, {}});
    trace(apiKey.empty() ? "analytics: session started without a key" : "analytics: session started");
}

void DesktopAnalytics::endSession() {
    add({AnalyticsCall::Kind::EndSession, {}, {}, {}});
    inSession_ = false;
    key_.clear();
    open_.clear();
    trace("analytics: session ended");
}

void DesktopAnalytics::logEvent(const std::string& name, const std::optional<nlohmann::json>& params) {
    add({AnalyticsCall::Kind::Event, name, params, {}});
    trace("analytics: event " + name + dumpParams(params));
}

void DesktopAnalytics::startTimedEvent(const std::string& name, const std::optional<nlohmann::json>& params) {
    open_.insert(name);
    add({AnalyticsCall::Kind::TimedStart, name, params, {}});
    trace("analytics: timed event started " + name + dumpParams(params));
}

void DesktopAnalytics::endTimedEvent(const std::string& name) {
    AnalyticsCall call{AnalyticsCall::Kind::TimedEnd, name, {}, {}};
    bool wasOpen = open_.erase(name) > 0;
    call.wasOpen = wasOpen;
    add(std::move(call));
    trace("analytics: timed event ended " + name + (wasOpen ? "" : " (not started)"));
}

void DesktopAnalytics::logError(const std::string& errorId, const std::string& message) {
    add({AnalyticsCall::Kind::Error, errorId, {}, message});
    trace("analytics: error " + errorId + ": " + message);
}

std::vector<std::string> DesktopAnalytics::eventNames() const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.kind == AnalyticsCall::Kind::Event) out.push_back(c.name);
    return out;
}

} // namespace platform
