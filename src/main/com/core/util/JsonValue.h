#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "com/core/LauncherServices.h"
#include "com/core/ReplyStatus.h" // statusPasses, replyPasses

namespace com::core::util {

// Tolerant reading of server values: replies give numbers as numbers or as texts, and some
// members may be missing.

// A number as decimal text: whole values without a fraction ("11"), others in their shortest
// exact form ("11.7").
std::string numberText(double value);

// A value as text: a text as it stands, a number as decimal text, true/false, none ("") for null
// or missing, and anything else as compact JSON.
std::string toText(const Json& value);
// The member `key` of an object as text; "" when absent or when `obj` is no object.
std::string memberText(const Json& obj, std::string_view key);

// A value as a whole number: 0 for missing, null, or a text that is no number; a digit text reads
// as its number; a real is cut to its whole part; out-of-range values are clamped.
std::int64_t toInt64(const Json& value);
std::int32_t toInt32(const Json& value);
std::int64_t memberInt64(const Json& obj, std::string_view key);
std::int32_t memberInt32(const Json& obj, std::string_view key);

// A real cut to a whole number, clamped to the 64-bit range (NaN gives 0).
std::int64_t truncToInt64(double value);

// The largest amount taken from a server: every whole number up to it is exact in a double, so a
// balance kept as a double and shown as digits always agree.
constexpr double kMaxAmount = 9007199254740992.0; // 2^53

// An amount: optional blanks (space, tab), decimal digits with an optional fraction (no sign but
// "+", no exponent), from 0 to 2^53. "NaN", "-5" and "1e3" are no amounts.
std::optional<double> readAmount(std::string_view text);
// An amount in a JSON value: a finite number from 0 to 2^53 (a whole one compared exactly), or a
// text readAmount takes.
std::optional<double> jsonAmount(const Json& value);

// A coin amount that may become a balance, read as the table reads its amounts (jsonAmount) and
// cut to its whole part. Anything else (missing, null, "abc", negative, past 2^53, arrays,
// objects, true/false) is no amount, so a bad reply never turns a balance into 0 or a value the
// card and the record would show differently.
std::optional<std::int64_t> toAmount(const Json& value);
std::optional<std::int64_t> memberAmount(const Json& obj, std::string_view key);

} // namespace com::core::util
