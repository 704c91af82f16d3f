/*
 * Builds wire frames, cuts received bytes back into messages, and parses and cleans the fields
 * inside payloads. FrameReader::feed keeps an unfinished frame in its buffer between calls and
 * reads each code with parseInt. Field texts must pass through safeField or safeHead before they
 * reach frame, which escapes nothing.
 */
#include "devserver/table/Wire.h"

#include <charconv>

namespace devserver::wire {

std::string frame(int code, std::string_view payload) {
    std::string s = std::to_string(code);
    s += '@';
    s += payload;
    s += "@&\n";
    return s;
}

bool FrameReader::feed(std::string_view bytes, std::vector<Message>& out) {
    buf_.append(bytes);
    if (buf_.find("@&") == std::string::npos) {
        if (buf_.size() > max_) {
            buf_.clear();
            return false;
        }
        return true;
    }
    size_t start = 0;
    for (size_t amp; (amp = buf_.find('&', start)) != std::string::npos; start = amp + 1) {
        std::string_view piece(buf_.data() + start, amp - start);
        // The LF ending a frame follows its "&", so it heads the next piece: "5@a@&\n6@b@&" cuts
        // into "5@a@" and "\n6@b@", and "\n6" would not parse as a code.
        if (!piece.empty() && piece.front() == '\n') piece.remove_prefix(1);
        const size_t at = piece.find('@');
        if (at == std::string_view::npos) continue;
        Message m;
        if (!parseInt(piece.substr(0, at), m.code)) continue;
        std::string_view rest = piece.substr(at + 1);
        m.payload = std::string(rest.substr(0, rest.find('@')));
        out.push_back(std::move(m));
    }
    buf_.erase(0, start);
    // The limit applies to the tail alone; messages cut before it stay in out even when this
    // returns false.
    if (buf_.size() > max_) {
        buf_.clear();
        return false;
    }
    return true;
}

namespace {
template <typename T> bool parseSigned(std::string_view s, T& out) {
    if (s.empty() || (s[0] == '-' && s.size() == 1)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end pointer must reach the end of the text, so "12x" fails although from_chars reads 12.
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

bool parseInt(std::string_view s, int& out) {
    return parseSigned(s, out);
}
bool parseInt64(std::string_view s, int64_t& out) {
    return parseSigned(s, out);
}

// "200.00" gives 200; "200.5", "200." and "-3" fail. Use out only on true, since "200.5" has
// already set it to 200.
bool parseWholeAmount(std::string_view s, int64_t& out) {
    const size_t dot = s.find('.');
    std::string_view whole = s.substr(0, dot);
    if (whole.empty() || whole[0] == '-' || !parseInt64(whole, out)) return false;
    if (dot == std::string_view::npos) return true;
    std::string_view frac = s.substr(dot + 1);
    if (frac.empty()) return false;
    for (char c : frac)
        if (c != '0') return false;
    return true;
}

// Empty parts are kept, so "a##b" gives three and an empty text gives one. The parts point into s
// and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::string safeField(std::string_view s) {
    std::string r;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '@' || c == '&' || c == '#' || c == ';' || c == ',' || u < 0x20 || u == 0x7f) continue;
        r += c;
    }
    return r;
}

std::string safeHead(std::string_view s) {
    std::string r;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            r += "%$";
            break;
        case '@':
            r += "%40";
            break;
        case '#':
            r += "%23";
            break;
        case ';':
            r += "%3B";
            break;
        case ',':
            r += "%2C";
            break;
        default:
            if (u >= 0x20 && u != 0x7f) r += c;
        }
    }
    return r;
}

} // namespace devserver::wire
