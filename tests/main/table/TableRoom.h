#pragma once

// What every table test sets up around the client: the room "11" pointing at a local table
// server, and the peer's io_context polled in the client's network phase.

#include "com/core/datas/RoomConditionData.h"
#include "platform/app/FrameHooks.h"

#include <asio.hpp>

#include <cstdint>
#include <string>

namespace table_test {

inline void setRoom(int port, int64_t basicBit = 100, const std::string& host = "127.0.0.1") {
    com::core::Json reply = {{"status", 0},
                             {"data",
                              {{{"roomId", "11"},
                                {"roomName", "Basic"},
                                {"blanceSort", "coins"},
                                {"limitJoinNum", 0},
                                {"maxJoinNum", -1},
                                {"basicBit", basicBit},
                                {"url", host},
                                {"port", port}}}}};
    com::core::datas::RoomConditionData::instance().updateConditionVec(reply);
}

// Runs the peer's ready handlers every frame, before the client's socket is polled.
inline platform::FrameHookHandle pollEveryFrame(asio::io_context& io) {
    return platform::FrameHookHandle(platform::FramePhase::Network, [&io] {
        io.restart();
        io.poll();
    });
}

} // namespace table_test
