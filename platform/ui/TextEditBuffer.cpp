/*
 * Keeps an editor's text within its rules by passing new text through admit() before storing it.
 * Limits are applied after that filtering, so dropped characters use up no room. The mutators that
 * return bool report a real change, which callers can use to decide whether to notify.
 */
#include "platform/ui/TextEditBuffer.h"

#include "platform/text/Utf8.h"

namespace platform {

size_t TextEditBuffer::length() const {
    return utf8::length(text_);
}

std::string TextEditBuffer::clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = utf8::next(text, pos);
        // Skips the CR of a CR LF pair so that the LF alone makes one space.
        if (cp == '\r' && pos < text.size() && text[pos] == '\n') continue;
        if (cp == '\n' || cp == '\r' || cp == '\t') cp = ' ';
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) continue;
        utf8::append(out, cp);
    }
    return out;
}

std::string TextEditBuffer::admit(std::string_view text) const {
    std::string t = clean(text);
    // Filtering by byte is sound because the bytes of multi-byte characters lie outside "0" to
    // "9".
    if (digitsOnly_) std::erase_if(t, [](char c) { return c < '0' || c > '9'; });
    return t;
}

void TextEditBuffer::setDigitsOnly(bool on) {
    digitsOnly_ = on;
    if (on) text_ = admit(text_);
}

void TextEditBuffer::setMaxChars(size_t n) {
    maxChars_ = n;
    if (n && length() > n) text_ = utf8::prefix(text_, n);
}

bool TextEditBuffer::set(std::string_view text) {
    std::string t = admit(text);
    if (maxChars_ && utf8::length(t) > maxChars_) t = utf8::prefix(t, maxChars_);
    if (t == text_) return false;
    text_ = std::move(t);
    return true;
}

bool TextEditBuffer::insert(std::string_view typed) {
    std::string t = admit(typed);
    if (maxChars_) {
        size_t have = length();
        // Also keeps the subtraction below from wrapping. With a limit of 5 and 3 held, "abcd"
        // adds "ab".
        if (have >= maxChars_) return false;
        t = utf8::prefix(t, maxChars_ - have);
    }
    if (t.empty()) return false;
    text_ += t;
    return true;
}

bool TextEditBuffer::backspace() {
    if (text_.empty()) return false;
    utf8::popBack(text_);
    return true;
}

} // namespace platform
