#pragma once

#include "platform/Export.h"

#include "platform/display/DisplayObject.h"
#include "platform/text/TextContent.h"
#include "platform/text/TextFormat.h"

#include <string>

namespace PLATFORM_API platform {

// A text in a fixed box: plain text or the inert HTML subset, with a format of its own
// (a copy of the one it is given). The box never grows, unless auto-height is on; a size too
// large for one line of the box is brought down to fit, and more lines than fit are clipped.
// Not touchable unless made so. The text is rendered to a
// texture at the pixel scale it is drawn at, and rendered again only when the text, the
// format or the box change (scaling the field down, as a pop-in tween does, reuses it).
class TextField : public DisplayObject {
public:
    TextField(float width, float height, const std::string& text = {}, const TextFormat& format = {});

    const std::string& text() const { return content_.text(); }
    void setText(const std::string& text) { content_.setText(text); }
    bool isHtmlText() const { return content_.isHtml(); }
    void setIsHtmlText(bool on) { content_.setHtml(on); }
    const TextFormat& format() const { return content_.format(); }
    void setFormat(const TextFormat& format) { content_.setFormat(format); }
    bool wordWrap() const { return content_.wordWrap(); }
    void setWordWrap(bool on) { content_.setWordWrap(on); }
    // The height follows the text (the width stays fixed).
    bool autoHeight() const { return content_.autoHeight(); }
    void setAutoHeight(bool on) { content_.setAutoHeight(on); }

    // The box's own size, unscaled.
    float boxWidth() const { return content_.boxWidth(); }
    float boxHeight() const { return content_.boxHeight(); }
    // The size of the text itself, in the field's units.
    float textWidth() const { return content_.textWidth(); }
    float textHeight() const { return content_.textHeight(); }

    // Setting the width or height resizes the box (with auto-height, the height follows the text).
    void setWidth(float v) override;
    void setHeight(float v) override;

    void render(Renderer& r) override;
    // Lets go of the rendered texture; text and format stay, so it can be shown again.
    void dispose() override;

    // How many times the text was laid out and rendered (tests watch the cache).
    int renderCount() const { return content_.renderCount(); }

    // The pixel scale for an object drawn with `toDevice` whose transform to its stage is
    // `toStage`: the stage's scale, times the object's own scale only when that enlarges.
    static float pixelScale(const Matrix& toDevice, const Matrix& toStage);

protected:
    Rect contentBounds() const override { return {0, 0, content_.boxWidth(), content_.boxHeight()}; }
    bool hasContent() const override { return true; }

private:
    mutable TextContent content_;
    float scale_ = 1; // the pixel scale it was last drawn at
};

} // namespace platform
