/*
 * Hands out text formats that are made once per name and then shared. Each public method passes
 * its own name, size and colour to style, which creates the entry on first use and afterwards
 * returns the same object. Alignment is the only part a later call changes, and it changes the
 * shared entry, so it carries over to the next caller of that style.
 */
#include "com/core/util/TextFormatStyle.h"

#include <map>
#include <memory>

namespace com::core::util {

platform::TextFormat& TextFormatStyle::style(const std::string& name, float size, unsigned colour,
                                             const std::string& h, const std::string& v) {
    // Node-based map: references handed out stay valid for the run.
    static std::map<std::string, platform::TextFormat> styles;
    auto it = styles.find(name);
    // Size and colour count only when the name is new. Another call under the same name with a
    // different size would get the first size back.
    if (it == styles.end()) {
        platform::TextFormat f;
        f.size = size;
        f.color = colour;
        // The map stores a copy of f, so the alignments below must be set through the iterator;
        // setting them on f afterwards would be lost.
        it = styles.emplace(name, f).first;
    }
    // An empty text means "leave as it is", not "reset". After a call with "center", a call with
    // an empty h still returns a centred format.
    if (!h.empty()) it->second.setHorizontalAlign(h);
    // Handled apart from h, so a call that gives only one of the two keeps the other as last set.
    if (!v.empty()) it->second.setVerticalAlign(v);
    // A reference to the stored entry, not a copy: whatever a caller writes to it is what later
    // callers of this style receive. Copy it first for a private variation.
    return it->second;
}

// The name must be unique among these methods. If two shared one, whichever ran first would fix
// the size and colour for both.
platform::TextFormat& TextFormatStyle::format_12_ffffff(const std::string& h, const std::string& v) {
    return style("format_12_ffffff", 12, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_16_ffffff(const std::string& h, const std::string& v) {
    return style("format_16_ffffff", 16, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_38_ffffff(const std::string& h, const std::string& v) {
    return style("format_38_ffffff", 38, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_26_FB94C9(const std::string& h, const std::string& v) {
    return style("format_26_FB94C9", 26, 0xFB94C9, h, v);
}

platform::TextFormat& TextFormatStyle::format_18_3AA9F1(const std::string& h, const std::string& v) {
    return style("format_18_3AA9F1", 18, 0x3AA9F1, h, v);
}

// Colour 0 is plain black and is stored like the others; style gives it no special meaning.
platform::TextFormat& TextFormatStyle::format_18_000000(const std::string& h, const std::string& v) {
    return style("format_18_000000", 18, 0x000000, h, v);
}

platform::TextFormat& TextFormatStyle::format_14_000000(const std::string& h, const std::string& v) {
    return style("format_14_000000", 14, 0x000000, h, v);
}

platform::TextFormat& TextFormatStyle::format_24_000000(const std::string& h, const std::string& v) {
    return style("format_24_000000", 24, 0x000000, h, v);
}

// Names are compared with case, so the spelling here must stay the same wherever this entry is
// meant. The case of the digits in the colour number makes no difference.
platform::TextFormat& TextFormatStyle::format_20_139af2(const std::string& h, const std::string& v) {
    return style("format_20_139af2", 20, 0x139AF2, h, v);
}

platform::TextFormat& TextFormatStyle::format_16_139af2(const std::string& h, const std::string& v) {
    return style("format_16_139af2", 16, 0x139AF2, h, v);
}

// Shares its size with other styles but not its entry, so aligning this one leaves those
// untouched.
platform::TextFormat& TextFormatStyle::format_24_ffffff(const std::string& h, const std::string& v) {
    return style("format_24_ffffff", 24, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_24_333333(const std::string& h, const std::string& v) {
    return style("format_24_333333", 24, 0x333333, h, v);
}

platform::TextFormat& TextFormatStyle::format_36_ffffff(const std::string& h, const std::string& v) {
    return style("format_36_ffffff", 36, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_18_ffffff(const std::string& h, const std::string& v) {
    return style("format_18_ffffff", 18, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_30_ffffff(const std::string& h, const std::string& v) {
    return style("format_30_ffffff", 30, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_26_FFC822(const std::string& h, const std::string& v) {
    return style("format_26_FFC822", 26, 0xFFC822, h, v);
}

// FFC55F and D6D6D6 both come in sizes 28, 30, 18, 22 and 24. They are separate entries, so a
// label that switches between the two colours needs its alignment given for both.
platform::TextFormat& TextFormatStyle::format_28_FFC55F(const std::string& h, const std::string& v) {
    return style("format_28_FFC55F", 28, 0xFFC55F, h, v);
}

platform::TextFormat& TextFormatStyle::format_28_D6D6D6(const std::string& h, const std::string& v) {
    return style("format_28_D6D6D6", 28, 0xD6D6D6, h, v);
}

platform::TextFormat& TextFormatStyle::format_30_FFC55F(const std::string& h, const std::string& v) {
    return style("format_30_FFC55F", 30, 0xFFC55F, h, v);
}

platform::TextFormat& TextFormatStyle::format_30_D6D6D6(const std::string& h, const std::string& v) {
    return style("format_30_D6D6D6", 30, 0xD6D6D6, h, v);
}

platform::TextFormat& TextFormatStyle::format_18_FFC55F(const std::string& h, const std::string& v) {
    return style("format_18_FFC55F", 18, 0xFFC55F, h, v);
}

platform::TextFormat& TextFormatStyle::format_18_D6D6D6(const std::string& h, const std::string& v) {
    return style("format_18_D6D6D6", 18, 0xD6D6D6, h, v);
}

platform::TextFormat& TextFormatStyle::format_22_FFC55F(const std::string& h, const std::string& v) {
    return style("format_22_FFC55F", 22, 0xFFC55F, h, v);
}

platform::TextFormat& TextFormatStyle::format_22_D6D6D6(const std::string& h, const std::string& v) {
    return style("format_22_D6D6D6", 22, 0xD6D6D6, h, v);
}

platform::TextFormat& TextFormatStyle::format_24_FFC55F(const std::string& h, const std::string& v) {
    return style("format_24_FFC55F", 24, 0xFFC55F, h, v);
}

platform::TextFormat& TextFormatStyle::format_24_D6D6D6(const std::string& h, const std::string& v) {
    return style("format_24_D6D6D6", 24, 0xD6D6D6, h, v);
}

platform::TextFormat& TextFormatStyle::format_26_ffffff(const std::string& h, const std::string& v) {
    return style("format_26_ffffff", 26, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_26_ffde5a(const std::string& h, const std::string& v) {
    return style("format_26_ffde5a", 26, 0xFFDE5A, h, v);
}

platform::TextFormat& TextFormatStyle::format_26_ffb912(const std::string& h, const std::string& v) {
    return style("format_26_ffb912", 26, 0xFFB912, h, v);
}

platform::TextFormat& TextFormatStyle::format_26_b15c36(const std::string& h, const std::string& v) {
    return style("format_26_b15c36", 26, 0xB15C36, h, v);
}

platform::TextFormat& TextFormatStyle::format_28_ffffff(const std::string& h, const std::string& v) {
    return style("format_28_ffffff", 28, 0xFFFFFF, h, v);
}

platform::TextFormat& TextFormatStyle::format_24_0adc32(const std::string& h, const std::string& v) {
    return style("format_24_0adc32", 24, 0x0ADC32, h, v);
}

platform::TextFormat& TextFormatStyle::format_24_ffca10(const std::string& h, const std::string& v) {
    return style("format_24_ffca10", 24, 0xFFCA10, h, v);
}

// To add a style, follow this pattern with a new name; the entry appears at the first call, with
// nothing to register beforehand.
platform::TextFormat& TextFormatStyle::format_24_10f7ff(const std::string& h, const std::string& v) {
    return style("format_24_10f7ff", 24, 0x10F7FF, h, v);
}

} // namespace com::core::util
