/*
 * Sends each line to standard error, then to the capture list, then to the sinks; the first two
 * can be switched off. All of it works on one shared state made at first use.
 */
#include "platform/app/Trace.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

struct TraceState {
    std::vector<std::pair<int, Trace::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
    bool capturing = false;
    std::vector<std::string> captured;
};

// Never destroyed, so destructors running at exit can still trace.
TraceState& state() {
    static auto* s = new TraceState();
    return *s;
}

} // namespace

void Trace::line(std::string_view text) {
    auto& s = state();
    if (s.echo) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.capturing) s.captured.emplace_back(text);
    // A sink may remove itself while it runs, so walk a copy.
    auto sinks = s.sinks;
    // Because of the copy, a sink removed by an earlier one still gets the current line.
    for (auto& [id, sink] : sinks)
        sink(text);
}

int Trace::addSink(Sink sink) {
    auto& s = state();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer sink.
    return s.nextId++;
}

void Trace::removeSink(int id) {
    auto& v = state().sinks;
    std::erase_if(v, [id](const auto& p) { return p.first == id; });
}

void Trace::setEcho(bool echo) {
    state().echo = echo;
}

void Trace::startCapture() {
    state().captured.clear();
    state().capturing = true;
}

std::vector<std::string> Trace::stopCapture() {
    state().capturing = false;
    // Hands over the lines and leaves the list empty.
    return std::exchange(state().captured, {});
}

const std::vector<std::string>& Trace::captured() {
    return state().captured;
}

} // namespace platform
