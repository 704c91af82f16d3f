#include "com/hall/util/HallUtil.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/JsonValue.h"

namespace com::hall::util {

std::string groupDigits(std::string_view text) {
    // Walks back over the trailing digits; whatever stands before them, such as a minus sign, is
    // copied as it is.
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    std::string out(text.substr(0, start));
    const std::string_view digits = text.substr(start);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        // Digits still to come. In "1234567" it is 6 after the 1 and 3 after the 4, which places
        // both commas.
        const std::size_t after = digits.size() - i - 1;
        if (after > 0 && after % 3 == 0) out += ',';
    }
    return out;
}

std::string clockText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // 3725 gives 1, 62 % 60 = 2 and 5, so "01:02:05".
    return two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string amountText(double amount) {
    return std::to_string(com::core::util::truncToInt64(amount));
}

void logEvent(const char* name) {
    com::core::ModuleControl::getInstance().Flurry(com::core::FlurryType::FLURRY_LOGEVENT, name);
}

} // namespace com::hall::util
