/*
 * Turns amounts and player names into the short texts the table shows, leaving digit grouping and
 * length counting to Util.
 */
#include "com/teenpatti/UtilTeenpatti.h"

#include "com/core/util/JsonValue.h"
#include "com/core/util/Util.h"

#include <cmath>
#include <cstdint>

namespace com::teenpatti {

using com::core::util::Util;

bool UtilTeenpatti::assetLoadComplete = false;

std::string UtilTeenpatti::cuteNumToSuffix(double amount) {
    std::int64_t n = (std::isnan(amount) || amount < 0) ? 0 : com::core::util::truncToInt64(amount);
    std::string suffix;
    // Crores start at 10^9, not at one crore: 999999999 still gives "9,999Lakh", and 1000000000
    // gives "100Crore". Integer division drops the remainder.
    if (n >= 1000000000) {
        n /= 10000000;
        suffix = "Crore";
    } else if (n >= 100000) {
        n /= 100000;
        suffix = "Lakh";
    }
    return Util::transStrAddBreakStr(std::to_string(n)) + suffix;
}

std::string UtilTeenpatti::groupedAmount(double amount) {
    if (!std::isfinite(amount)) return "0";
    std::string text = com::core::util::numberText(amount);
    // A character other than a digit or minus, such as a decimal point or an exponent, means the
    // text is not a plain integer and is returned ungrouped.
    if (text.find_first_not_of("-0123456789") != std::string::npos) return text;
    return Util::transStrAddBreakStr(text);
}

std::string UtilTeenpatti::cutName(std::string_view name, std::size_t units) {
    if (Util::utf16Length(name) <= units) return std::string(name);
    std::string cut = Util::cuteStrByLength(name, std::uint32_t(units));
    static const std::string ellipsis = "\u2026";
    // Strips an ellipsis ending the cut text; the size test keeps the subtraction from wrapping on
    // shorter text.
    if (cut.size() >= ellipsis.size() &&
        cut.compare(cut.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
        cut.resize(cut.size() - ellipsis.size());
    return cut;
}

} // namespace com::teenpatti
