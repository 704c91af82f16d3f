#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

// Standard alphabet (RFC 4648) with "=" padding.
std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Strict: only the standard alphabet, padding only at the end (it may be left out),
// no white space, no stray bits in the last character. Anything else is no value.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace platform
