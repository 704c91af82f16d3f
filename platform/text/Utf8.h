#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {
namespace utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the valid UTF-8 sequence at s[i] (1 to 4), or 0 when none starts there: overlong
// forms, surrogates, code points past U+10FFFF and sequences cut short are not valid. The one
// validity rule of the tree (inline, so that the devserver, which links nothing of the platform,
// reads text by it too).
constexpr size_t sequenceLength(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    auto cont = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < s.size() && b(k) >= lo && b(k) <= hi;
    };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c == 0xE0) return cont(i + 1, 0xA0) && cont(i + 2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(i + 1) && cont(i + 2) ? 3 : 0;
    if (c == 0xED) return cont(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0; // no surrogates
    if (c == 0xF0) return cont(i + 1, 0x90) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    if (c == 0xF4) return cont(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    return 0;
}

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
