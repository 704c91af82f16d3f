/*
 * Reads loosely typed JSON values as text, whole numbers or coin amounts. Each member function
 * looks the key up through findMember and passes what it finds to the matching value function. The
 * integer readers always give a number, using 0 or the nearest limit where the value does not fit,
 * while toAmount gives nothing in such cases. Choose between them by whether the caller must tell
 * a bad value from a real 0.
 */
#include "com/core/util/JsonValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace com::core::util {

namespace {
// The pointer leads into obj and holds only while obj lives unchanged. A member that is present
// but null is found, not reported as absent.
const Json* findMember(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}
} // namespace

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0) return "0";
    // Whole values below 1e21 have at most 21 digits, so with a sign they fit the 32 characters.
    // 11.0 gives "11", while 1e21 falls through to the shortest form, "1e+21".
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
        // Indent -1 gives one compact line. The replace handler swaps invalid UTF-8 for a
        // substitute character, where the default would throw.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string memberText(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toText(*v) : std::string();
}

std::int64_t truncToInt64(double value) {
    // Casting NaN or an out-of-range real to an integer is undefined behaviour, so those cases are
    // settled before the cast. 1e19 gives the largest value and -2.9 gives -2.
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it clamps.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t toInt64(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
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
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), exact);
        // The whole text must be used up: "9007199254740993" is returned exactly, where a double
        // would round it to ...992. "12.7" stops at the point and goes on to the decimal reading,
        // which is cut to 12.
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return exact;
        double d = 0;
        return parseDecimal(s, d) ? truncToInt64(d) : 0;
    }
    default:
        return 0;
    }
}

std::int32_t toInt32(const Json& value) {
    // Clamped in two stages, first to 64 bits and then to 32, so 3000000000 gives 2147483647 and
    // does not wrap.
    std::int64_t v = toInt64(value);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int64_t memberInt64(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    // An absent member and a real 0 look the same here; memberAmount tells them apart.
    return v ? toInt64(*v) : 0;
}

std::int32_t memberInt32(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toInt32(*v) : 0;
}

std::optional<std::int64_t> toAmount(const Json& value) {
    // 2^63: the first real outside the 64-bit range.
    constexpr double limit = 9223372036854775808.0;
    auto fromReal = [&](double d) -> std::optional<std::int64_t> {
        // The bounds differ on purpose: -2^63 fits a 64-bit integer, 2^63 does not. The test comes
        // before the cut because the cast is undefined outside the range.
        if (!std::isfinite(d) || d >= limit || d < -limit) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(d));
    };
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        auto u = value.get<std::uint64_t>();
        // Out of range means no amount here, where toInt64 would clamp.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float:
        return fromReal(value.get<double>());
    case Json::value_t::string: {
        std::string_view s = trimSpace(value.get_ref<const std::string&>());
        if (s.empty()) return std::nullopt;
        // from_chars does not accept a leading plus, so it is taken off first: "+250" gives 250.
        std::string_view digits = s.front() == '+' ? s.substr(1) : s;
        std::int64_t exact = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exact);
        bool whole = ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty();
        // Without the sign test "+-5" would lose its plus and pass as -5. It goes to parseDecimal
        // with both signs instead.
        if (whole && !(s.front() == '+' && digits.front() == '-')) return exact;
        double d = 0;
        if (!parseDecimal(s, d)) return std::nullopt;
        return fromReal(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> memberAmount(const Json& obj, std::string_view key) {
    const Json* v = findMember(obj, key);
    return v ? toAmount(*v) : std::nullopt;
}

} // namespace com::core::util
