#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Small helpers the lobby's screens share.
namespace com::hall::util {

// The most rows a lobby list builds from one reply. Servers send a few dozen at most; every row is
// built at once (pictures, texts), so a reply of thousands of entries would take the frame thread
// for seconds and a gigabyte of memory. Entries past it are not shown.
constexpr std::size_t kMaxListRows = 100;

// Thousands separators for a balance: a comma after every digit that is followed, up to the end of
// the text, by digits only and by a non-zero multiple of three of them. Only the trailing digits are
// grouped: "1234567" -> "1,234,567", "-1234" -> "-1,234"; "12.345", "abc" and "" stay as they are.
std::string groupDigits(std::string_view text);

// Seconds as HH:MM:SS, each part with a leading "0" below 10; hours keep all their digits
// (360000 -> "100:00:00"). Negative values count as 0.
std::string clockText(std::int64_t seconds);

// A balance of the player record as decimal text, fraction cut ("0" for none).
std::string amountText(double amount);

// Logs an analytics event through the launcher bridge.
void logEvent(const char* name);

} // namespace com::hall::util
