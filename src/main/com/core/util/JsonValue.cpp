/*
 * Reads loosely typed JSON values as text, whole numbers or coin amounts. The text and integer
 * readers turn whatever they cannot use into "" or 0 and clamp what is too large, while the amount
 * readers answer nullopt, so a caller can tell a bad value from a real zero. The member readers
 * look the key up through findMember and pass what they find to the matching value reader. Narrow
 * readers build on wider ones: toInt32 clamps the result of toInt64, and toAmount truncates that
 * of jsonAmount.
 */
#include "com/core/util/JsonValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace com::core::util {

namespace {
// The pointer leads into `obj`, so it is good only while `obj` lives unchanged. Null means the key
// is absent; a member holding JSON null still gives a pointer.
const Json* findMember(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}
} // namespace

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also equals 0, so it reads "0" here and not "-0".
    if (value == 0) return "0";
    // Below 1e21 a whole value has at most 21 digits and a sign, which fits the 32 bytes; from
    // 1e21 on the shortest form is used, such as "1e+21".
    if (std::trunc(value) == value && std::fabs(value) < 1e21) {
        char buf[32];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
        return std::string(buf, ptr);
    }
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ptr);
}

std::string toText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return value.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return numberText(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    default:
        // The replace handler swaps invalid UTF-8 for the replacement character; the default
        // handler would throw.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string memberText(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toText(*v) : std::string();
}

std::int64_t truncToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it clamps.
    constexpr double limit = 9223372036854775808.0;
    // Clamping must come before the cast, because converting a double outside the target range is
    // undefined.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t toInt64(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        // Compared while still unsigned: 18446744073709551615 gives the int64 maximum, where a
        // plain cast would give -1.
        auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float:
        return truncToInt64(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string: {
        std::string_view s = trimSpace(value.get_ref<const std::string&>());
        // Whole digit texts beyond double precision are read exactly.
        std::int64_t exact = 0;
        // The integer reading counts only if it uses up the text. "12.7" stops at the point and
        // goes on to parseDecimal, as does a digit text too long for 64 bits.
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), exact);
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return exact;
        double d = 0;
        return parseDecimal(s, d) ? truncToInt64(d) : 0;
    }
    default:
        return 0;
    }
}

std::int32_t toInt32(const Json& value) {
    // Narrowed by clamping, not wrapping: 3000000000 becomes 2147483647.
    std::int64_t v = toInt64(value);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int64_t memberInt64(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toInt64(*v) : 0;
}

std::int32_t memberInt32(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toInt32(*v) : 0;
}

std::optional<double> readAmount(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars takes no leading "+", so it is dropped here. Blanks after it are not trimmed, so
    // "+ 5" is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    auto digitsOnly = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Checked before from_chars, which would itself accept "-5", "inf" and "nan". "5." passes with
    // an empty fraction; ".5" fails for want of a whole part.
    if (whole.empty() || !digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value > kMaxAmount) return std::nullopt;
    if (value == kMaxAmount) {
        // Text just above 2^53 rounds down to it: only 2^53 itself is taken.
        while (whole.size() > 1 && whole.front() == '0')
            whole.remove_prefix(1);
        // "9007199254740993" and "9007199254740992.5" both parse to exactly 2^53, so the digits
        // decide: both are refused, while "09007199254740992.00" passes.
        if (whole != "9007199254740992" || fraction.find_first_not_of('0') != std::string_view::npos)
            return std::nullopt;
    }
    return value;
}

std::optional<double> jsonAmount(const Json& value) {
    constexpr std::uint64_t maxWhole = 9007199254740992ull;
    switch (value.type()) {
    case Json::value_t::string:
        return readAmount(value.get_ref<const std::string&>());
    case Json::value_t::number_integer: {
        const auto v = value.get<std::int64_t>();
        // Compared as an integer, since 2^53 + 1 turned into a double first would round to 2^53
        // and pass.
        if (v < 0 || std::uint64_t(v) > maxWhole) return std::nullopt;
        return double(v);
    }
    case Json::value_t::number_unsigned: {
        const auto v = value.get<std::uint64_t>();
        if (v > maxWhole) return std::nullopt;
        return double(v);
    }
    case Json::value_t::number_float: {
        const double v = value.get<double>();
        if (!std::isfinite(v) || v < 0 || v > kMaxAmount) return std::nullopt;
        return v + 0.0; // -0 reads as 0
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> toAmount(const Json& value) {
    auto amount = jsonAmount(value);
    if (!amount) return std::nullopt;
    // jsonAmount has already limited the value to 0 through 2^53, so the cast cannot overflow;
    // "11.7" gives 11.
    return static_cast<std::int64_t>(std::trunc(*amount));
}

std::optional<std::int64_t> memberAmount(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toAmount(*v) : std::nullopt;
}

} // namespace com::core::util
