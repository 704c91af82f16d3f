/*
 * Turns received bytes into messages, reads the fields inside them, and writes outgoing messages
 * in the same form. Numbers go through one strict decimal check, so a bad field gives no value
 * instead of a partial one. Only the splitter keeps state between calls: the bytes of a message
 * still incomplete.
 */
#include "com/teenpatti/service/TableWire.h"

#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace com::teenpatti::service {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits "digits[.digits]" into its whole and fraction parts; false for anything else.
bool decimalParts(std::string_view s, std::string_view& whole, std::string_view& fraction) {
    const size_t dot = s.find('.');
    whole = s.substr(0, dot);
    fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    // ".5" fails here, while "5." passes with an empty fraction.
    if (whole.empty()) return false;
    for (char c : whole)
        if (!isDigit(c)) return false;
    for (char c : fraction)
        if (!isDigit(c)) return false;
    return true;
}

} // namespace

std::optional<std::int32_t> readInt(std::string_view text) {
    std::string_view s = trimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::string_view whole, fraction;
    if (!decimalParts(s, whole, fraction)) return std::nullopt;
    std::int64_t value = 0;
    for (char c : whole) {
        value = value * 10 + (c - '0');
        // Checked at each digit so that a long run of digits cannot overflow the 64-bit value. The
        // limit is one above the 32-bit maximum because "-2147483648" is negated only after the
        // loop.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<int> readSeat(std::string_view text) {
    auto v = readInt(text);
    if (!v || *v < 0 || *v > 4) return std::nullopt;
    return *v;
}

std::string amountText(double amount) {
    if (!std::isfinite(amount)) return "0";
    // Catches negative zero too, which would otherwise be written as "-0".
    if (amount == 0) return "0";
    char buf[512];
    std::to_chars_result r;
    if (std::trunc(amount) == amount && std::fabs(amount) < 1e300)
        r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed, 0);
    else
        r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

// Suits are copied as they stand and values are normalised: "1, 14.0;2,3;3,5" becomes
// "1,14;2,3;3,5".
std::string readCards(std::string_view text) {
    auto cards = splitFields(text, ';');
    if (cards.size() != 3) return {};
    std::string out;
    for (size_t i = 0; i < cards.size(); ++i) {
        auto parts = splitFields(cards[i], ',');
        if (parts.size() != 2 || parts[0].empty()) return {};
        auto value = readInt(parts[1]);
        if (!value) return {};
        if (i) out += ';';
        out.append(parts[0]);
        out += ',';
        out += std::to_string(*value);
    }
    return out;
}

// Empty fields are kept, so n separators give n + 1 parts and an empty text gives one empty part.
// The parts are views into the text, which must outlive them.
std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t p = text.find(separator, start);
        if (p == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, p - start));
        start = p + 1;
    }
}

// An empty payload is allowed: code 7 gives "7@@&" and a line feed.
std::optional<std::string> frameText(int code, std::string_view payload) {
    if (payload.find_first_of("@&\r\n") != std::string_view::npos) return std::nullopt;
    std::string s = std::to_string(code);
    s += '@';
    s += payload;
    s += "@&\n";
    return s;
}

// After "7@a@&\n9@b" one message is out, with code "7" and payload "a", and "\n9@b" stays buffered
// until its "&" arrives.
bool MessageSplitter::feed(std::string_view bytes, std::vector<RawMessage>& out) {
    buffer_.append(bytes);
    if (buffer_.find("@&") == std::string::npos) {
        if (buffer_.size() <= kMaxMessage) return true;
        buffer_.clear();
        return false;
    }
    size_t start = 0;
    for (size_t amp; (amp = buffer_.find('&', start)) != std::string::npos; start = amp + 1) {
        std::string_view piece(buffer_.data() + start, amp - start);
        // Measured before the leading line feed is dropped, so that byte counts towards the cap.
        if (piece.size() > kMaxMessage) {
            buffer_.clear();
            return false;
        }
        if (!piece.empty() && piece.front() == '\n') piece.remove_prefix(1);
        const size_t at = piece.find('@');
        if (at == std::string_view::npos) continue;
        std::string_view rest = piece.substr(at + 1);
        RawMessage m;
        m.code = platform::utf8::sanitize(piece.substr(0, at));
        // Without a second "@" the whole rest is the payload; with one, whatever follows it is
        // ignored.
        m.payload = platform::utf8::sanitize(rest.substr(0, rest.find('@')));
        m.length = piece.size() + 1; // with its "&"
        out.push_back(std::move(m));
    }
    // Erased only after the loop, as the pieces are views into the buffer and the offsets count
    // from its old start.
    buffer_.erase(0, start);
    // The unfinished tail has to obey the cap as well; messages already cut from this read stay in
    // the output.
    if (buffer_.size() <= kMaxMessage) return true;
    buffer_.clear();
    return false;
}

} // namespace com::teenpatti::service
