#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace PLATFORM_API platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// How a text is drawn. A plain value: whoever is given one keeps a copy, so changing the
// original later changes nothing that was already made from it.
struct TextFormat {
    std::string font = "Verdana"; // unknown names draw with the substitute font
    float size = 12;              // em size in the field's own units
    uint32_t color = 0x000000;    // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign horizontalAlign = HAlign::Center;
    VAlign verticalAlign = VAlign::Center;
    float leading = 0; // extra space between lines

    TextFormat() = default;
    TextFormat(std::string font, float size, uint32_t color, HAlign h = HAlign::Center,
               VAlign v = VAlign::Center)
        : font(std::move(font)), size(size), color(color), horizontalAlign(h), verticalAlign(v) {}

    // "left", "center", "right" / "top", "center", "bottom" (any case; "centre" too).
    // Anything else leaves the alignment unchanged and returns false.
    bool setHorizontalAlign(std::string_view name);
    bool setVerticalAlign(std::string_view name);
    static const char* name(HAlign a);
    static const char* name(VAlign a);

    bool operator==(const TextFormat&) const = default;
};

} // namespace platform
