#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/text/TextContent.h"

#include <string>

namespace com::component {

// A fixed box of text (plain or the inert HTML subset) in one format, drawn from a cached
// texture at the screen's pixel density. The frame's dialogs use it for their messages.
class TextLabel : public platform::DisplayObject {
public:
    TextLabel(float width, float height, const std::string& text = {},
              const platform::TextFormat& format = {});

    const std::string& text() const { return content_.text(); }
    void setText(const std::string& text) { content_.setText(text); }
    bool isHtmlText() const { return content_.isHtml(); }
    void setIsHtmlText(bool html) { content_.setHtml(html); }
    // The label keeps its own copy of the format.
    const platform::TextFormat& format() const { return content_.format(); }
    void setFormat(const platform::TextFormat& format) { content_.setFormat(format); }
    bool wordWrap() const { return content_.wordWrap(); }
    void setWordWrap(bool on) { content_.setWordWrap(on); }

    float width() const override;
    float height() const override;
    // The box keeps its size whatever the text; these resize it.
    void setWidth(float v) override;
    void setHeight(float v) override;
    float textWidth() { return content_.textWidth(); }
    float textHeight() { return content_.textHeight(); }

    void render(platform::Renderer& r) override;
    void dispose() override;

protected:
    platform::Rect contentBounds() const override;
    bool hasContent() const override { return true; }

private:
    platform::TextContent content_;
};

} // namespace com::component
