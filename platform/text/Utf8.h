#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {
namespace utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances it. Invalid, overlong or truncated sequences
// and surrogates give U+FFFD and skip one byte, so decoding always makes progress.
char32_t next(std::string_view s, size_t& pos);

void append(std::string& out, char32_t cp);

std::u32string decode(std::string_view s);
std::string encode(std::u32string_view s);

// The same text with every invalid sequence replaced by U+FFFD.
std::string sanitize(std::string_view s);

// Counts code points (characters), invalid bytes counting one each.
size_t length(std::string_view s);

// The first `count` characters.
std::string prefix(std::string_view s, size_t count);

// Removes the last character (a whole code point, never half of one).
void popBack(std::string& s);

} // namespace utf8
} // namespace platform
