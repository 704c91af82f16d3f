#pragma once

#include "platform/app/FrameHooks.h"
#include "platform/net/HttpClient.h"

#include <chrono>

namespace testnet {

// Runs the Network phase as the frame loop would, until cond() or a generous limit; between
// turns it waits on the HTTP client's sockets rather than spinning.
template <class F> bool pumpUntil(F cond, int maxMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < end) {
        platform::FrameHooks::run(platform::FramePhase::Network);
        if (cond()) return true;
        platform::HttpClient::wait(5);
    }
    return cond();
}

} // namespace testnet
