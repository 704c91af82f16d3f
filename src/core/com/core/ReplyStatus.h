#pragma once

#include <cstddef>
#include <string_view>

#include "platform/io/Json.h"

namespace com::core::util {

// One status test for every request base, the launcher's and the main module's, so that a reply
// that one of them takes the other takes as well.

// The largest game-server reply either request base reads: the longest lists are a few hundred
// KiB. A larger one is an unreadable reply, never held whole.
constexpr std::size_t kMaxReplyBytes = 4u << 20;

// The reply envelope's status test: the number 0, false, and a text that (surrounding white space
// ignored) is empty or a decimal number equal to zero pass; everything else fails, arrays and
// objects included.
bool statusPasses(const platform::Json& status);
// statusPasses of the member "status" of a reply (a missing one, or a reply that is no object,
// fails).
bool replyPasses(const platform::Json& reply);

// The text without surrounding white space (space, tab, line feed, carriage return, form feed,
// vertical tab).
std::string_view trimSpace(std::string_view s);
// A decimal number text: optional sign, digits with an optional fraction, optional exponent. A
// magnitude too large for a double reads as infinity, one too small as 0.
bool parseDecimal(std::string_view s, double& out);

} // namespace com::core::util
