#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <string>

namespace PLATFORM_API platform {

// Bytes as hexadecimal digits, two a byte (digests).
inline std::string hexText(const unsigned char* bytes, std::size_t n, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace platform
