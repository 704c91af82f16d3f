/*
 * Draws a text as a row of glyph pictures and bakes that row into one new texture. The overload
 * with an atlas name only finds the shared asset manager and passes on to the one that takes a
 * manager. That one lines up a picture per character in a temporary sprite, appends the trailing
 * pictures, shifts the row down if needed and renders it at its measured size. The sprite is
 * disposed on each path that made it.
 */
#include "com/core/util/SharedAssets.h"
#include "com/core/util/Util.h"

#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace com::core::util {

namespace {
// The text split into UTF-8 characters (an invalid byte stands for itself).
std::vector<std::string> splitCharacters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        platform::utf8::next(s, i);
        out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::string glyphName(const std::string& prefix, const std::string& ch) {
    if (ch == "万") return prefix + "wan";
    if (ch == "x") return prefix + "X";
    if (ch == "/") return prefix + "slash";
    if (ch == ".") return prefix + "point";
    return prefix + ch;
}

ImageString fallback(const platform::AssetManager& assets) {
    return {assets.texture("defaultWhite"), false};
}
} // namespace

ImageString Util::getImageByString(const std::string& /*atlasName*/, const std::string& text,
                                   const std::string& prefix, int spacing,
                                   const std::vector<std::string>& suffixTextures,
                                   const std::string& /*valign*/) {
    if (text.empty()) return {};
    auto assets = SharedAssets::manager();
    if (!assets) return {};
    return getImageByString(*assets, text, prefix, spacing, suffixTextures);
}

ImageString Util::getImageByString(const platform::AssetManager& assets, const std::string& text,
                                   const std::string& prefix, int spacing,
                                   const std::vector<std::string>& suffixTextures) {
    if (text.empty()) return {};
    auto row = platform::make<platform::Sprite>();
    auto chars = splitCharacters(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        auto tex = assets.texture(glyphName(prefix, chars[i]));
        // One missing glyph gives up the whole row, so the half-built sprite is disposed before
        // the shared picture is returned.
        if (!tex) {
            row->dispose();
            return fallback(assets);
        }
        auto glyph = platform::make<platform::Image>(tex);
        // The step is fixed and ignores glyph widths: with a spacing of 10 the third character
        // sits at x 20, or at 24 when it is "万".
        glyph->setX(float(i) * spacing + (chars[i] == "万" ? 4 : 0));
        row->addChild(glyph);
    }
    float lift = 0;
    for (const auto& name : suffixTextures) {
        auto tex = assets.texture(name);
        if (!tex) continue; // a missing trailing picture is left out
        auto pic = platform::make<platform::Image>(tex);
        // Measured again for each trailing picture, so each one starts where the row now ends and
        // is centred on the height reached so far.
        platform::Rect b = row->getBounds(row.get());
        pic->setX(b.x + b.width);
        float y = std::trunc((b.height - pic->height()) / 2);
        pic->setY(y);
        // A picture taller than the row gets a negative y: 40 high in a row of 30 gives -5, and
        // the row is later moved down by 5.
        lift = std::min(lift, y);
        row->addChild(pic);
    }
    row->setY(-lift); // nothing above 0
    platform::Rect b = row->getBounds(nullptr);
    // Rounded up so that a fractional edge is not cut off, and at least 1 so that neither side is
    // zero.
    int w = std::max(1, int(std::ceil(b.x + b.width)));
    int h = std::max(1, int(std::ceil(b.y + b.height)));
    auto tex = platform::RenderTexture::fromObject(*row, w, h);
    row->dispose();
    if (!tex) return {};
    return {tex, true};
}

} // namespace com::core::util
