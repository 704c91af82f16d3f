/*
 * Decides whether a server reply counts as a success. replyPasses picks the member "status" out of
 * an object and hands it to statusPasses, which tests it by its JSON type. Texts go through
 * trimSpace and then parseDecimal, so "0", " 0.0 " and the number 0 are judged alike. The
 * functions keep no state.
 */
#include "com/core/ReplyStatus.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace com::core::util {

using platform::Json;

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::string_view trimSpace(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool parseDecimal(std::string_view s, double& out) {
    if (s.empty()) return false;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars takes no plus sign, so the sign is stripped by hand. This test then refuses a
    // second sign as in "+-5", and the words "inf" and "nan" that from_chars would accept.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ptr != s.data() + s.size()) return false;
    // from_chars leaves v unchanged here, so the value is chosen by hand: 1e400 gives infinity,
    // 1e-400 gives 0.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small: keep the sign of the magnitude.
        bool tiny = s.find_first_of("123456789") == std::string_view::npos ||
                    s.find("e-") != std::string_view::npos || s.find("E-") != std::string_view::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return false;
    }
    out = negative ? -v : v;
    return true;
}

bool statusPasses(const Json& status) {
    switch (status.type()) {
    case Json::value_t::number_integer:
        return status.get<std::int64_t>() == 0;
    case Json::value_t::number_unsigned:
        return status.get<std::uint64_t>() == 0;
    case Json::value_t::number_float:
        return status.get<double>() == 0.0;
    case Json::value_t::boolean:
        return !status.get<bool>();
    case Json::value_t::string: {
        std::string_view s = trimSpace(status.get_ref<const std::string&>());
        if (s.empty()) return true;
        // Starts away from zero; "0.0" passes, while "1" and "ok" fail.
        double d = 1;
        return parseDecimal(s, d) && d == 0.0;
    }
    default:
        return false;
    }
}

bool replyPasses(const Json& reply) {
    if (!reply.is_object()) return false;
    auto it = reply.find("status");
    return it != reply.end() && statusPasses(*it);
}

} // namespace com::core::util
