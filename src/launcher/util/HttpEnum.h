#pragma once

namespace launcher::util {

// The game-server methods the launcher calls.
struct HttpEnum {
    static constexpr const char* GETUPDATE = "getUpdate";
};

} // namespace launcher::util
