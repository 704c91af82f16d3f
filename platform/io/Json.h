#pragma once

#include "platform/Export.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// Objects keep their members in insertion order.
using Json = nlohmann::ordered_json;

// Compact text, exactly as signed requests need it: members in insertion order, no white
// space; in strings `"` and `\` escaped, \b \f \n \r \t, other characters below U+0020 as
// \u00xx (lower-case hex), everything else raw ("/" and non-ASCII unescaped); invalid
// UTF-8 replaced by U+FFFD (never throws); NaN and infinities as null; a floating value
// with no fraction written like an integer (3.0 -> 3).
std::string jsonStringify(const Json& value);

// Exactly one UTF-8 JSON value, optionally after a byte-order mark, followed only by
// white space. Anything else (empty input, trailing text, invalid UTF-8, nesting deeper
// than 512) gives nullopt. Never throws.
std::optional<Json> jsonParse(std::string_view text);

// What a member is, so that callers can tell a missing member from a null one.
enum class JsonKind { Missing, Null, Bool, Number, Text, Array, Object };
JsonKind jsonKind(const Json& value);
JsonKind jsonMemberKind(const Json& object, std::string_view key); // Missing unless object has key

// Loose reads of a member of an object (nothing for a non-object or a missing member).
// jsonText: text as is, numbers as jsonStringify writes them, true/false, "" otherwise.
std::string jsonText(const Json& object, std::string_view key);
// jsonNumber: a number, or a text that holds a decimal number (white space around it
// ignored); nullopt otherwise.
std::optional<double> jsonNumber(const Json& object, std::string_view key);
// The same tests on a value itself.
std::string jsonToText(const Json& value);
std::optional<double> jsonToNumber(const Json& value);

} // namespace platform
