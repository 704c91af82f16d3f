#pragma once

#include "platform/Export.h"

#include "platform/render/SurfacePtr.h"
#include "platform/text/Fonts.h"
#include "platform/text/Html.h"
#include "platform/text/TextFormat.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace PLATFORM_API platform {

class Texture;

struct TextBox {
    float width = 0, height = 0; // the field's box, in its own units
    bool wordWrap = false;
    bool autoHeight = false; // the box's height follows the text
    float scale = 1;         // pixels per unit the text is rendered at
    bool operator==(const TextBox&) const = default;
};

// Text laid out in a box: lines, alignment and measures. Metrics are in the box's units;
// the layout itself is done in pixels at `box.scale`, so measures match what is drawn. In a
// fixed box no line is taller than the box: larger sizes are brought down until each line fits
// (more lines than fit are still clipped, showing the top).
class TextLayout {
public:
    // The text sits this far inside the box on every side.
    static constexpr float kGutter = 2;
    // Rendered bitmaps are clipped to this many pixels per side.
    static constexpr int kMaxPixels = 4096;

    struct Piece {
        std::string text; // UTF-8, no line breaks
        Fonts::Slot slot;
        int pixelSize;
        bool bold, italic, underline;
        uint32_t color;
        int x;     // from the line's left edge, pixels
        int width; // pixels
        int ascent;
    };
    struct Line {
        std::vector<Piece> pieces;
        int x = 0, y = 0; // top-left in the box, pixels
        int width = 0, height = 0, ascent = 0;
        HAlign align = HAlign::Left;
    };

    TextLayout() = default;
    TextLayout(const std::vector<TextRun>& runs, const TextFormat& base, const TextBox& box);

    static TextLayout plain(std::string_view text, const TextFormat& f, const TextBox& box) {
        return TextLayout(plainRuns(text, f), f, box);
    }
    static TextLayout html(std::string_view text, const TextFormat& f, const TextBox& box) {
        return TextLayout(parseHtml(text, f), f, box);
    }

    float textWidth() const { return textW_ / scale_; }  // widest line
    float textHeight() const { return textH_ / scale_; } // all lines with their leading
    float boxWidth() const { return boxW_; }
    float boxHeight() const { return boxH_; } // the box's height after auto-height
    float scale() const { return scale_; }
    const std::vector<Line>& lines() const { return lines_; }
    size_t numLines() const { return lines_.size(); }
    bool empty() const;
    // Every character laid out, lines joined by "\n" (soft wraps too).
    std::string visibleText() const;

    // The box as an ARGB bitmap (straight alpha), ceil(box * scale) pixels, clipped to
    // kMaxPixels. Null for an empty box.
    SurfacePtr render() const;

private:
    void layOut(const std::vector<TextRun>& runs, const TextFormat& base, const TextBox& box);
    std::vector<Line> lines_;
    int textW_ = 0, textH_ = 0;
    float boxW_ = 0, boxH_ = 0, scale_ = 1;
};

// Lays out, renders and uploads text, sharing the texture of identical requests while any
// holder keeps it alive.
class TextRenderer {
public:
    struct Result {
        std::shared_ptr<Texture> texture; // null for empty text or without a renderer
        float boxWidth = 0, boxHeight = 0;
        float textWidth = 0, textHeight = 0;
        float scale = 1;
    };
    static Result render(const std::string& text, bool html, const TextFormat& format, const TextBox& box);

    // How many times text was actually rasterised (tests watch the cache with it).
    static int rasterCount();
};

} // namespace platform
