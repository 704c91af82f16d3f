#include "com/component/TextLabel.h"

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <cmath>

namespace com::component {

TextLabel::TextLabel(float width, float height, const std::string& text, const platform::TextFormat& format) {
    content_.setBox(width, height);
    content_.setFormat(format);
    content_.setText(text);
}

float TextLabel::width() const {
    return content_.boxWidth() * std::abs(scaleX());
}

float TextLabel::height() const {
    // boxHeight() may lay the text out (auto height); the fixed box needs no layout.
    return const_cast<platform::TextContent&>(content_).boxHeight() * std::abs(scaleY());
}

void TextLabel::setWidth(float v) {
    content_.setBox(v, content_.boxHeight());
}

void TextLabel::setHeight(float v) {
    content_.setBox(content_.boxWidth(), v);
}

platform::Rect TextLabel::contentBounds() const {
    return {0, 0, content_.boxWidth(), const_cast<platform::TextContent&>(content_).boxHeight()};
}

void TextLabel::render(platform::Renderer& r) {
    const auto& m = r.matrix();
    // Render at the density the label is drawn at, so scaled stages stay sharp.
    float scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    if (!(scale > 0.01f) || !std::isfinite(scale)) scale = 1;
    scale = std::round(scale * 100) / 100; // small jitter must not re-render the texture
    const auto& res = content_.rendered(scale);
    if (!res.texture || !res.texture->sdl()) return;
    r.drawTexture(*res.texture, {0, 0, res.boxWidth, res.boxHeight});
}

void TextLabel::dispose() {
    content_.release();
    DisplayObject::dispose();
}

} // namespace com::component
