/*
 * Formats numbers and UTF-8 text for display and splits URL queries, keeping no state between
 * calls. The routines that count or cut first turn the text into a list of characters, each with
 * its byte offset, byte length and UTF-16 width. They count on that list and copy whole byte
 * ranges back out, so a character is not split.
 */
#include "com/core/util/Util.h"

#include <cmath>
#include <vector>

#include "com/core/util/JsonValue.h"
#include "platform/text/Utf8.h"

namespace com::core::util {

namespace {
struct Char {
    std::size_t offset, bytes, units;
};

// The text as characters; an invalid byte stands for itself, one unit wide.
std::vector<Char> characters(std::string_view s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        // next moves i past the character it reads, so i - start is that character's length in
        // bytes.
        const char32_t cp = platform::utf8::next(s, i);
        out.push_back({start, i - start, cp >= 0x10000 ? 2u : 1u});
    }
    return out;
}
} // namespace

std::string Util::transStrAddBreakStr(std::string_view text, std::string_view separator, std::uint32_t step) {
    if (step == 0 || text.empty()) return std::string(text);
    std::string sign;
    if (text.front() == '-' || text.front() == '+') {
        sign = text.front();
        text.remove_prefix(1);
    }
    auto chars = characters(text);
    if (chars.size() <= step) return sign + std::string(text);
    std::string out = sign;
    // The leftmost group takes the remainder: 7 characters in steps of 3 give first = 1, so
    // separators go before indexes 1 and 4. A remainder of 0 becomes a full group, or a separator
    // would land before the first character.
    std::size_t first = chars.size() % step;
    if (first == 0) first = step;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i >= first && (i - first) % step == 0) out += separator;
        out.append(text.substr(chars[i].offset, chars[i].bytes));
    }
    return out;
}

std::string Util::cuteStrByLength(std::string_view text, std::uint32_t length) {
    auto chars = characters(text);
    std::size_t units = 0;
    for (const auto& c : chars)
        units += c.units;
    if (units <= length) return std::string(text);
    std::size_t taken = 0, end = 0;
    for (const auto& c : chars) {
        // With a length of 10 and 9 units taken, a 2-unit character is left out and the kept part
        // is 9 units.
        if (taken + c.units > length) break;
        taken += c.units;
        end = c.offset + c.bytes;
    }
    return std::string(text.substr(0, end)) + "\u2026";
}

std::string Util::cuteNum(std::int64_t amount) {
    // Negative amounts of any size also end here and keep their digits. Below, the division drops
    // the rest: 1999999 gives 19 and "Lakh".
    if (amount < 100000) return std::to_string(amount);
    if (amount < 10000000) return std::to_string(amount / 100000) + "\nLakh";
    return std::to_string(amount / 10000000) + "\nCrore";
}

std::string Util::cuteNum(double amount) {
    return cuteNum(truncToInt64(amount));
}

std::string Util::transNumToWan(double num, bool isCut) {
    // Exactly 10000 keeps its digits; 25000 becomes 2 when cut and 2.5 when not.
    if (num > 10000) {
        double wan = num / 10000;
        return numberText(isCut ? std::trunc(wan) : wan) + "万";
    }
    return numberText(num);
}

std::map<std::string, std::string> Util::parseQueryString(std::string_view url) {
    std::map<std::string, std::string> out;
    auto q = url.find('?');
    if (q == std::string_view::npos) return out;
    std::string_view rest = url.substr(q + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        // Skips the empty pieces that "a=1&&b=2" or a leading "&" would give.
        if (pair.empty()) continue;
        auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            out[std::string(pair)] = "";
        else
            out[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
    }
    return out;
}

std::size_t Util::utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const auto& c : characters(text))
        units += c.units;
    return units;
}

} // namespace com::core::util
