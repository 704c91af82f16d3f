#pragma once

#include "platform/Export.h"

#include "platform/text/TextFormat.h"
#include "platform/text/TextLayout.h"

#include <string>

namespace PLATFORM_API platform {

// What a text field shows, and its rendered texture. The texture is made again only
// when the text, the format, the box or the pixel scale change.
class TextContent {
public:
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    bool isHtml() const { return html_; }
    void setHtml(bool html);
    // The field keeps its own copy: later changes to `format` do not reach it.
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);

    float boxWidth() const { return box_.width; }
    // The fixed height, or the text's height with auto-height on.
    float boxHeight();
    float fixedHeight() const { return box_.height; } // the height set, whatever auto-height says
    void setBox(float width, float height);
    bool wordWrap() const { return box_.wordWrap; }
    void setWordWrap(bool on);
    bool autoHeight() const { return box_.autoHeight; }
    void setAutoHeight(bool on);

    // Size of the text itself (widest line; all lines).
    float textWidth();
    float textHeight();

    // The texture for drawing at `scale` pixels per unit (null for empty text).
    const TextRenderer::Result& rendered(float scale);
    // Changes each time the text is rendered anew.
    int renderCount() const { return renders_; }
    // The pixel scale measures use until the text is drawn (then: the scale drawn at).
    void setScale(float scale);
    // Drops the texture (it is made again when next drawn).
    void release();

private:
    void touch() { dirty_ = true; }
    std::string text_;
    bool html_ = false;
    TextFormat format_;
    TextBox box_;
    TextRenderer::Result result_;
    bool dirty_ = true;
    int renders_ = 0;
};

} // namespace platform
