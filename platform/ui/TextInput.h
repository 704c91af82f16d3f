#pragma once

#include "platform/Export.h"

#include "platform/display/DisplayObject.h"
#include "platform/text/TextContent.h"
#include "platform/text/TextFormat.h"
#include "platform/ui/TextEditBuffer.h"

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace PLATFORM_API platform {

// A single-line editable text on SDL's text input. A tap gives it the focus (when it is
// editable); typing appends, Backspace removes the last character, Ctrl+V pastes, a
// tap elsewhere or Escape takes the focus away. At most one input has the focus. The
// maximum length counts characters, not bytes. "change" is sent whenever the text
// changes (typing or setText); "enter" when Return is pressed.
//
// The editor's format (colour, size, font, alignment) draws the text; the prompt, in its
// own format, shows while the text is empty. A digits-only input drops every other
// character, typed, pasted or set; a masked input draws a bullet per character and never
// its text.
class TextInput : public DisplayObject {
public:
    static constexpr const char* ENTER = "enter";

    TextInput(float width, float height);
    ~TextInput() override;

    const std::string& text() const { return buffer_.text(); }
    void setText(const std::string& text);
    size_t maxChars() const { return buffer_.maxChars(); }
    void setMaxChars(size_t n); // 0: no limit

    bool digitsOnly() const { return buffer_.digitsOnly(); }
    void setDigitsOnly(bool on);
    bool displayAsPassword() const { return masked_; }
    void setDisplayAsPassword(bool on);

    bool isEditable() const { return editable_; }
    void setEditable(bool on);

    bool hasFocus() const;
    // Taking the focus starts SDL text input (the on-screen keyboard on phones).
    void setFocus(bool focus = true);
    static std::shared_ptr<TextInput> focused();

    const std::string& prompt() const { return prompt_.text(); }
    void setPrompt(const std::string& text) { prompt_.setText(text); }

    const TextFormat& editorFormat() const { return editor_.format(); }
    void setEditorFormat(const TextFormat& f) { editor_.setFormat(f); }
    void setTextColor(uint32_t rgb);
    void setFontSize(float size);
    const TextFormat& promptFormat() const { return prompt_.format(); }
    void setPromptFormat(const TextFormat& f) { prompt_.setFormat(f); }
    // Style factories: called at once, their format is copied.
    void setTextEditorFactory(const std::function<TextFormat()>& factory);
    void setPromptFactory(const std::function<TextFormat()>& factory);

    float boxWidth() const { return editor_.boxWidth(); }
    float boxHeight() const { return editor_.fixedHeight(); }
    void setWidth(float v) override;
    void setHeight(float v) override;

    // Keys and text for the focused input; Application calls this through its SDL
    // handler. Returns true when the event was used.
    bool handleSdlEvent(const SDL_Event& e);

    void render(Renderer& r) override;
    void dispose() override;

protected:
    Rect contentBounds() const override { return {0, 0, editor_.boxWidth(), editor_.fixedHeight()}; }
    bool hasContent() const override { return true; }

private:
    void changed();
    void listenForTaps();
    void setBox(float w, float h);
    bool pointOutside(float deviceX, float deviceY) const;

    std::string shown() const; // what the editor draws
    TextEditBuffer buffer_;
    mutable TextContent editor_, prompt_;
    bool editable_ = true;
    bool masked_ = false;
    int touchListener_ = 0;
};

} // namespace platform
