/*
 * Keeps a text field's inputs and lays them out lazily: a setter that sees a real change just
 * marks the result dirty, and the next rendered() call rebuilds it. The text measures go through
 * rendered() at the last scale used, so asking for a size can itself trigger a render.
 */
#include "platform/text/TextContent.h"

#include "platform/render/Texture.h"

#include <cmath>

namespace platform {

void TextContent::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    touch();
}

void TextContent::setHtml(bool html) {
    if (html == html_) return;
    html_ = html;
    touch();
}

void TextContent::setFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    touch();
}

void TextContent::setBox(float width, float height) {
    // Bad sizes become 0 before the comparison below; a NaN never equals itself and would mark the
    // content dirty on each call.
    if (!std::isfinite(width) || width < 0) width = 0;
    if (!std::isfinite(height) || height < 0) height = 0;
    if (width == box_.width && height == box_.height) return;
    box_.width = width;
    box_.height = height;
    touch();
}

void TextContent::setWordWrap(bool on) {
    if (on == box_.wordWrap) return;
    box_.wordWrap = on;
    touch();
}

void TextContent::setAutoHeight(bool on) {
    if (on == box_.autoHeight) return;
    box_.autoHeight = on;
    touch();
}

const TextRenderer::Result& TextContent::rendered(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // A null texture does not count as emptied, so empty text is not rendered again on each call.
    bool emptied = result_.texture && !result_.texture->sdl(); // its renderer went away
    if (dirty_ || scale != box_.scale || emptied) {
        box_.scale = scale;
        result_ = TextRenderer::render(text_, html_, format_, box_);
        dirty_ = false;
        ++renders_;
    }
    return result_;
}

float TextContent::boxHeight() {
    // A fixed height is returned without any layout.
    return box_.autoHeight ? rendered(box_.scale).boxHeight : box_.height;
}
float TextContent::textWidth() {
    return rendered(box_.scale).textWidth;
}
float TextContent::textHeight() {
    return rendered(box_.scale).textHeight;
}

void TextContent::setScale(float scale) {
    if (!(scale > 0) || !std::isfinite(scale) || scale == box_.scale) return;
    box_.scale = scale;
    touch();
}

void TextContent::release() {
    result_ = {};
    dirty_ = true;
}

} // namespace platform
