/*
 * Converts between UTF-8 bytes and code points. Reading goes through next(), which takes its
 * validity rule from sequenceLength(), and writing goes through append(); the other functions loop
 * over these two. Because next() moves at least one byte forward on each call, the loops end on
 * bad input too and agree on what one character is.
 */
#include "platform/text/Utf8.h"

namespace platform::utf8 {

char32_t next(std::string_view s, size_t& pos) {
    const size_t n = sequenceLength(s, pos);
    if (n == 0) {
        ++pos;
        return kReplacement;
    }
    // A lead byte keeps 7, 5, 4 or 3 payload bits for lengths 1 to 4, and each continuation byte
    // adds six. For E2 82 AC: 0x02, then 0x82, then 0x20AC.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(s[pos]) & kLeadBits[n];
    for (size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    pos += n;
    return cp;
}

void append(std::string& out, char32_t cp) {
    // These values have no valid UTF-8 form; replacing them here keeps the output valid whatever
    // the caller passes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();)
        out += next(s, pos);
    return out;
}

std::string encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        append(out, c);
    return out;
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();)
        append(out, next(s, pos));
    return out;
}

size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n)
        next(s, pos);
    return n;
}

std::string prefix(std::string_view s, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < s.size(); ++n)
        next(s, pos);
    // The bytes are copied as they stand, so an invalid byte inside the prefix is not replaced.
    return std::string(s.substr(0, pos));
}

void popBack(std::string& s) {
    if (s.empty()) return;
    // Walk from the start so that a stray continuation byte is removed on its own.
    size_t pos = 0, last = 0;
    while (pos < s.size()) {
        last = pos;
        next(s, pos);
    }
    s.erase(last);
}

} // namespace platform::utf8
