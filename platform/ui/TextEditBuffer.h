#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace PLATFORM_API platform {

// The text of a single-line editor: valid UTF-8, no control characters, at most
// maxChars characters (code points; 0 = no limit). Edits are whole characters. With the
// digits-only rule, every character but 0 to 9 is dropped from typed, pasted and set text.
class TextEditBuffer {
public:
    const std::string& text() const { return text_; }
    size_t length() const; // in characters

    size_t maxChars() const { return maxChars_; }
    // Lowering the limit cuts the text to it.
    void setMaxChars(size_t n);

    bool digitsOnly() const { return digitsOnly_; }
    // Turning the rule on drops what the text already holds besides digits.
    void setDigitsOnly(bool on);

    // Replaces the text (cleaned and cut to the limit). Returns true when it changed.
    bool set(std::string_view text);
    // Appends typed or pasted text; what does not fit is dropped. Returns true when it changed.
    bool insert(std::string_view typed);
    // Removes the last character. Returns true when it changed.
    bool backspace();

    // Invalid UTF-8 replaced, line breaks and tabs turned into spaces, other controls dropped.
    static std::string clean(std::string_view text);

private:
    std::string admit(std::string_view text) const; // cleaned, then filtered by the rule
    std::string text_;
    size_t maxChars_ = 0;
    bool digitsOnly_ = false;
};

} // namespace platform
