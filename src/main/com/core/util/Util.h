#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AssetManager;
class Texture;
} // namespace platform

namespace com::core::util {

// What getImageByString gives back. `texture` is null for an empty text (or when nothing can be
// drawn). When `owned` is true it is a new texture made for this call alone: the caller may keep
// it, change its smoothing, or let it go. When false it is a shared texture of the asset manager
// (the "defaultWhite" fallback for a missing glyph): show it, never alter it. Textures are
// reference counted, so letting go of either kind never frees what others still use.
struct ImageString {
    std::shared_ptr<platform::Texture> texture;
    bool owned = false;
    explicit operator bool() const { return texture != nullptr; }
};

// Shared text and amount formatting for the lobby, the table and the popups. Texts are UTF-8.
class Util {
public:
    // Inserts `separator` between groups of `step` characters counted from the right, keeping a
    // leading "-" or "+" in front: "1234567" -> "1,234,567", "-1234" -> "-1,234". Any character
    // is grouped, digits or not. A step of 0 leaves the text as it is.
    static std::string transStrAddBreakStr(std::string_view text, std::string_view separator = ",",
                                           std::uint32_t step = 3);

    // The text itself when it has at most `length` characters, else its first `length` characters
    // and "…". Characters are counted as 16-bit text units (a character outside the basic plane
    // counts 2); the cut never falls inside a character.
    static std::string cuteStrByLength(std::string_view text, std::uint32_t length = 10);

    // A chip amount: below 100000 its digits; below 10000000 the whole lakhs, a line break and
    // "Lakh"; beyond that the whole crores, a line break and "Crore". 64-bit: nothing wraps.
    static std::string cuteNum(std::int64_t amount);
    // A real amount is cut to a whole number first (NaN counts as 0).
    static std::string cuteNum(double amount);

    // Above 10000: whole units of ten thousand and "万" (with the fraction when `isCut` is false);
    // smaller amounts as they are.
    static std::string transNumToWan(double num, bool isCut = true);

    // The pairs after "?" of a URL: split on "&", each pair on its first "=" (no "=": empty value).
    // A later pair of the same name wins. Nothing is decoded.
    static std::map<std::string, std::string> parseQueryString(std::string_view url);

    // The text drawn from glyph textures, one row: character i from the texture `prefix` + the
    // character ("万" from prefix + "wan", "x" "X", "/" "slash", "." "point") at i * spacing, then
    // the trailing textures, all drawn into one new texture. A missing glyph gives the shared
    // "defaultWhite" instead. The atlas name and the vertical alignment play no part: every
    // texture comes from the one asset manager (SharedAssets, or the one given).
    static ImageString getImageByString(const std::string& atlasName, const std::string& text,
                                        const std::string& prefix = {}, int spacing = 10,
                                        const std::vector<std::string>& suffixTextures = {},
                                        const std::string& valign = "center");
    static ImageString getImageByString(const platform::AssetManager& assets, const std::string& text,
                                        const std::string& prefix = {}, int spacing = 10,
                                        const std::vector<std::string>& suffixTextures = {});

    // Number of 16-bit text units of a UTF-8 text (an invalid byte counts as one).
    static std::size_t utf16Length(std::string_view text);
};

} // namespace com::core::util
