/*
 * Converts between UTF-8 bytes and code points one character at a time. next() reads and append()
 * writes; the other functions are loops over these two. A position moves only through next(), so
 * decoding, counting and cutting agree on where a character ends, even in broken input.
 */
#include "platform/text/Utf8.h"

namespace platform::utf8 {

// Needs pos < s.size(), since the first byte is read unchecked. Example: C3 A9 gives cp = 3, then
// (3 << 6) | 0x29 = 0xE9, and pos moves by 2.
char32_t next(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int extra;
    char32_t cp, min;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // The last continuation byte sits at pos + extra and must exist.
    if (pos + extra >= s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char d = byte(pos + i);
        // Skipping only the lead byte keeps what follows: C3 41 gives U+FFFD, then "A".
        if ((d & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // min rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

// Surrogates and values past 0x10FFFF are replaced first, so the bytes written are valid UTF-8.
void append(std::string& out, char32_t cp) {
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

// Cuts at a character boundary but copies the bytes as they are, so invalid ones stay.
std::string prefix(std::string_view s, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < s.size(); ++n)
        next(s, pos);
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
