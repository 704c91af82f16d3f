#pragma once

// Where text may be broken into lines (internal to TextLayout): the opportunities of the Unicode
// line-breaking rules that matter to the client's texts, on whole grapheme clusters (utf8proc).

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::detail {

// The characters TextLayout treats as blanks between words: they end a line without counting.
constexpr bool isLineSpace(char32_t c) {
    return c == ' ' || c == 0x3000;
}

enum BreakFlags : std::uint8_t {
    kClusterStart = 1, // the character begins a grapheme cluster: a word too long for its line may
                       // be cut before it
    kLineStart = 2,    // a line may begin at the character (after the blanks before it)
};

// The flags of each character of `text` ("\n" is a break of its own, handled by the caller; blanks
// carry no kLineStart).
std::vector<std::uint8_t> breakFlags(std::u32string_view text);

} // namespace platform::detail
