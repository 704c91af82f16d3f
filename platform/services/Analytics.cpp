/*
 * Records analytics calls in memory and traces them instead of sending them. The public methods
 * build a record and hand it to add, which refuses it on platforms of kind Other, stamps it with
 * the session state and appends it. A refused call changes no state and traces nothing.
 */
#include "platform/services/Analytics.h"

#include "platform/app/Device.h"
#include "platform/app/Trace.h"

namespace platform {
namespace {
constexpr std::size_t kMaxCalls = 20000;

std::string dumpParams(const std::optional<nlohmann::ordered_json>& params) {
    if (!params) return {};
    std::string out = " ";
    // Invalid UTF-8 in a parameter is replaced, where the default handler would throw.
    out += params->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return out;
}
} // namespace

bool DesktopAnalytics::add(AnalyticsCall call) {
    if (Device::platformKind() == PlatformKind::Other) return false;
    // Stamped before the caller flips the flag: the first StartSession is recorded as outside a
    // session, its EndSession as inside.
    call.inSession = inSession_;
    // At 20000 records the oldest 10000 are dropped, so the new one becomes number 10001 and
    // earlier indexes into calls() shift.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(std::move(call));
    return true;
}

void DesktopAnalytics::startSession(const std::string& apiKey) {
    if (!add({AnalyticsCall::Kind::StartSession, {}, {}, {}})) return;
    key_ = apiKey;
    inSession_ = true;
    trace(apiKey.empty() ? "analytics: session started without a key" : "analytics: session started");
}

void DesktopAnalytics::endSession() {
    if (!add({AnalyticsCall::Kind::EndSession, {}, {}, {}})) return;
    inSession_ = false;
    key_.clear();
    // Events still open are forgotten, so ending one later is recorded as not started.
    open_.clear();
    trace("analytics: session ended");
}

void DesktopAnalytics::logEvent(const std::string& name,
                                const std::optional<nlohmann::ordered_json>& params) {
    if (!add({AnalyticsCall::Kind::Event, name, params, {}})) return;
    trace("analytics: event " + name + dumpParams(params));
}

void DesktopAnalytics::startTimedEvent(const std::string& name,
                                       const std::optional<nlohmann::ordered_json>& params) {
    if (!add({AnalyticsCall::Kind::TimedStart, name, params, {}})) return;
    open_.insert(name);
    trace("analytics: timed event started " + name + dumpParams(params));
}

void DesktopAnalytics::endTimedEvent(const std::string& name) {
    // Checked here as well as in add, because the erase below would otherwise change open_ for a
    // call that is not recorded.
    if (Device::platformKind() == PlatformKind::Other) return;
    AnalyticsCall call{AnalyticsCall::Kind::TimedEnd, name, {}, {}};
    bool wasOpen = open_.erase(name) > 0;
    call.wasOpen = wasOpen;
    add(std::move(call));
    trace("analytics: timed event ended " + name + (wasOpen ? "" : " (not started)"));
}

void DesktopAnalytics::logError(const std::string& errorId, const std::string& message) {
    if (!add({AnalyticsCall::Kind::Error, errorId, {}, message})) return;
    trace("analytics: error " + errorId + ": " + message);
}

// Repeats stay, in call order; names trimmed away by add are missing, and timed events are not
// included.
std::vector<std::string> DesktopAnalytics::eventNames() const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.kind == AnalyticsCall::Kind::Event) out.push_back(c.name);
    return out;
}

} // namespace platform
