#pragma once

#include <string>
#include <string_view>

namespace com::teenpatti {

// The table's amount texts and the flag that its sounds have loaded.
class UtilTeenpatti {
public:
    // True once a load of the table's queued sounds has reported completion; it stays true for
    // the rest of the run, over later visits.
    static bool assetLoadComplete;

    // A seat's coin text: the fraction cut, negatives and NaN as 0, 64-bit throughout; below
    // 100000 the number itself, below 10^9 whole lakhs and "Lakh", else whole crores and
    // "Crore", the digits grouped by "," ("1,234Lakh", "500Crore").
    static std::string cuteNumToSuffix(double amount);

    // An amount as the pot label and the profile popup write it: a whole number grouped by ","
    // ("1,234,567"); a number with a fraction as it stands, without commas.
    static std::string groupedAmount(double amount);

    // The first `units` 16-bit text units of a name, never splitting a character.
    static std::string cutName(std::string_view name, std::size_t units);
};

} // namespace com::teenpatti
