/*
 * Translates alignment names to enum values and back, ignoring ASCII case on input. The setters
 * write the field only after a match, so a caller can try an untrusted name and keep the old
 * alignment when the result is false.
 */
#include "platform/text/TextFormat.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 0x7F would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
} // namespace

bool TextFormat::setHorizontalAlign(std::string_view name) {
    auto n = lower(name);
    if (n == "left")
        horizontalAlign = HAlign::Left;
    else if (n == "center" || n == "centre")
        horizontalAlign = HAlign::Center;
    else if (n == "right")
        horizontalAlign = HAlign::Right;
    else
        return false;
    return true;
}

bool TextFormat::setVerticalAlign(std::string_view name) {
    auto n = lower(name);
    if (n == "top")
        verticalAlign = VAlign::Top;
    else if (n == "center" || n == "centre" || n == "middle")
        verticalAlign = VAlign::Center;
    else if (n == "bottom")
        verticalAlign = VAlign::Bottom;
    else
        return false;
    return true;
}

const char* TextFormat::name(HAlign a) {
    switch (a) {
    case HAlign::Left:
        return "left";
    case HAlign::Right:
        return "right";
    // Center shares the default branch, so an out-of-range value still yields a valid name.
    default:
        return "center";
    }
}

const char* TextFormat::name(VAlign a) {
    switch (a) {
    case VAlign::Top:
        return "top";
    case VAlign::Bottom:
        return "bottom";
    default:
        return "center";
    }
}

} // namespace platform
