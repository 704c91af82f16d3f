#pragma once

#include "platform/Export.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

// The debug trace: plain lines, no levels. Lines go to standard error and to any
// sink a test has installed. Never pass secrets, tokens or device ids here.
class Trace {
public:
    using Sink = std::function<void(std::string_view)>;

    static void line(std::string_view text);

    // Installs a sink and returns its id; lines reach every sink in order.
    static int addSink(Sink sink);
    static void removeSink(int id);

    // Standard error output can be silenced (benchmarks, noisy tests).
    static void setEcho(bool echo);

    // Keeps every line from now on until stopCapture(); for tests.
    static void startCapture();
    static std::vector<std::string> stopCapture();
    static const std::vector<std::string>& captured();
};

inline void trace(std::string_view text) {
    Trace::line(text);
}

} // namespace platform
