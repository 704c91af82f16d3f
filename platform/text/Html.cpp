/*
 * Turns a small subset of HTML into runs of text that each carry one format. The Parser walks the
 * source once and sends each piece to tag, to entity or straight to text. An opening tag pushes a
 * changed copy of the current format on a stack and a closing tag pops it, so the top of the stack
 * formats whatever text comes next. Bad markup does not fail: unknown tags vanish while their text
 * stays, and a stray '<' or '&' is kept as text. plainRuns applies the same line break rule to
 * text without markup.
 */
#include "platform/text/Html.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// Sizes from markup are clamped: a hostile size must not make a huge bitmap.
constexpr float kMinSize = 1, kMaxSize = 256;

// The cast matters here and in isAlnum: bytes of UTF-8 text can be negative as char, which the C
// functions do not accept.
bool isAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

struct Entity {
    const char* name;
    char32_t cp;
};

// Names are matched exactly, including case, by a linear search.
constexpr Entity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},      {"trade", 0x2122},  {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"laquo", 0xAB},   {"raquo", 0xBB},    {"bull", 0x2022},   {"middot", 0xB7},
    {"euro", 0x20AC},  {"pound", 0xA3},   {"yen", 0xA5},      {"cent", 0xA2},     {"deg", 0xB0},
    {"times", 0xD7},   {"divide", 0xF7},  {"plusmn", 0xB1},   {"sect", 0xA7},     {"para", 0xB6},
    {"iexcl", 0xA1},   {"iquest", 0xBF},  {"rupee", 0x20B9},  {"larr", 0x2190},   {"rarr", 0x2192},
    {"uarr", 0x2191},  {"darr", 0x2193},  {"hearts", 0x2665}, {"spades", 0x2660}, {"clubs", 0x2663},
    {"diams", 0x2666}, {"star", 0x2606},  {"eacute", 0xE9},   {"egrave", 0xE8},   {"agrave", 0xE0},
    {"aacute", 0xE1},  {"ccedil", 0xE7},  {"ouml", 0xF6},     {"uuml", 0xFC},     {"auml", 0xE4},
    {"szlig", 0xDF},   {"ntilde", 0xF1},  {"shy", 0xAD},      {"zwj", 0x200D},    {"zwnj", 0x200C},
};

// Takes three or six hex digits, with or without "#" or "0x". On failure out is left untouched, so
// the caller keeps the colour it had.
bool parseColor(std::string_view v, uint32_t& out) {
    std::string s = lower(v);
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return isSpace(c); }), s.end());
    if (s.starts_with("#"))
        s.erase(0, 1);
    else if (s.starts_with("0x"))
        s.erase(0, 2);
    // Each digit is doubled: "f80" becomes "ff8800".
    if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
    // Digits are checked first because strtoul would also take a sign, or stop at the first bad
    // character and return a partial value.
    if (s.size() != 6 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit((unsigned char)c); }))
        return false;
    out = uint32_t(std::strtoul(s.c_str(), nullptr, 16));
    return true;
}

bool parseNumber(std::string_view v, float& out) {
    std::string s(v);
    char* end = nullptr;
    // strtod reads the number at the front and ignores what follows, so "12px" gives 12. Text
    // without a number fails, and so does NaN, the one value unequal to itself. Infinity is
    // clamped to 1e6.
    double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !(d == d)) return false;
    out = float(std::clamp(d, -1e6, 1e6));
    return true;
}

struct Attr {
    std::string name, value;
};

// Reads attributes from the inside of a tag, after its name. Tolerates anything.
std::vector<Attr> parseAttrs(std::string_view s) {
    // Repeated names are all kept, in source order, so the caller applies them one after another.
    std::vector<Attr> attrs;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (isSpace(s[i]) || s[i] == '/'))
            ++i;
        size_t n0 = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '/')
            ++i;
        // No name here means a stray '=' or the end of the text. Stepping over one character keeps
        // the loop moving.
        if (i == n0) {
            ++i;
            continue;
        }
        // An attribute without '=' is kept with an empty value.
        Attr a{lower(s.substr(n0, i - n0)), {}};
        while (i < s.size() && isSpace(s[i]))
            ++i;
        if (i < s.size() && s[i] == '=') {
            ++i;
            while (i < s.size() && isSpace(s[i]))
                ++i;
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                char q = s[i++];
                size_t v0 = i;
                // A quote that is not closed takes the rest of the tag as its value.
                while (i < s.size() && s[i] != q)
                    ++i;
                a.value = std::string(s.substr(v0, i - v0));
                if (i < s.size()) ++i;
            } else {
                size_t v0 = i;
                // An unquoted value ends at a space and nothing else, so a '/' inside it is kept.
                while (i < s.size() && !isSpace(s[i]))
                    ++i;
                a.value = std::string(s.substr(v0, i - v0));
            }
        }
        attrs.push_back(std::move(a));
    }
    return attrs;
}

// Holds a view of the source and a reference to the base format, so both must outlive it. It is
// good for one run, which moves the result out.
class Parser {
public:
    Parser(std::string_view src, const TextFormat& base) : src_(src), base_(base) {}

    std::vector<TextRun> run() {
        size_t i = 0;
        // Each branch moves i forward by at least one, which is what ends the loop.
        while (i < src_.size()) {
            char c = src_[i];
            if (c == '<') {
                size_t used = tag(i);
                if (used) {
                    i += used;
                    continue;
                }
                text("<");
                ++i;
            } else if (c == '&') {
                i += entity(i);
            } else if (c == '\r') {
                text("\n");
                // "\r\n" counts as one break and a lone '\r' as one too.
                i += (i + 1 < src_.size() && src_[i + 1] == '\n') ? 2 : 1;
            } else {
                // Takes a whole stretch at once. The stop characters are ASCII, which do not occur
                // inside a multi-byte UTF-8 character, so none is split.
                size_t j = i;
                while (j < src_.size() && src_[j] != '<' && src_[j] != '&' && src_[j] != '\r')
                    ++j;
                text(src_.substr(i, j - i));
                i = j;
            }
        }
        return std::move(runs_);
    }

private:
    // Each entry holds the complete format, not just the change, so closing a tag needs no undo.
    struct Open {
        std::string tag;
        TextFormat format;
    };

    const TextFormat& current() const { return stack_.empty() ? base_ : stack_.back().format; }

    void text(std::string_view t) {
        if (t.empty()) return;
        // The break owed by a closing p is written only when more text comes, so a final one
        // leaves no empty line. "<p>a</p>b" gives "a", a break, then "b".
        if (pendingBreak_) {
            pendingBreak_ = false;
            append("\n");
        }
        append(t);
    }

    void append(std::string_view t) {
        const TextFormat& f = current();
        // Text with the same format as the last run joins it: "a<i></i>b" is a single run "ab".
        if (runs_.empty() || !(runs_.back().format == f)) runs_.push_back({{}, f});
        runs_.back().text += utf8::sanitize(t);
    }

    bool endsWithBreak() const {
        // Skips runs without text to find the last real character.
        for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
            if (!it->text.empty()) return it->text.back() == '\n';
        return true; // nothing yet: no break needed
    }

    // Returns the number of bytes consumed, or 0 when this '<' is plain text.
    size_t tag(size_t at) {
        std::string_view rest = src_.substr(at);
        if (rest.starts_with("<!--")) {
            // The search starts after the opening "<!--", so its own dashes cannot serve as the
            // end. A comment that is not closed swallows the rest of the source.
            size_t end = rest.find("-->", 4);
            return end == std::string_view::npos ? rest.size() : end + 3;
        }
        if (rest.size() < 2) return 0;
        char c1 = rest[1];
        bool closing = c1 == '/';
        // A '<' counts as markup only before a letter, '/', '!' or '?', so "a < b" and "x<3" stay
        // text.
        if (!(isAlpha(c1) || closing || c1 == '!' || c1 == '?')) return 0;
        // Once no '>' follows, none follows any later '<' either: remember it, or text full
        // of '<' would be scanned to its end once per '<'.
        if (at >= noCloseFrom_) return 0;
        size_t end = rest.find('>');
        if (end == std::string_view::npos) {
            noCloseFrom_ = at;
            return 0;
        }
        std::string_view inner = rest.substr(1, end - 1);
        if (closing) inner.remove_prefix(1);
        // The name stops at the first other character, such as a space or '/'; the remainder is
        // left for the attributes.
        size_t n = 0;
        while (n < inner.size() && (isAlnum(inner[n]) || inner[n] == ':' || inner[n] == '-'))
            ++n;
        std::string name = lower(inner.substr(0, n));
        // With no name, as in "<!doctype html>" or "</>", the tag is consumed and has no effect.
        if (!name.empty() && !closing)
            openTag(name, inner.substr(n));
        else if (!name.empty())
            closeTag(name);
        return end + 1;
    }

    void openTag(const std::string& name, std::string_view attrText) {
        bool selfClosing = !attrText.empty() && attrText.back() == '/';
        // Handled before the self-closing check, so "<br/>" works as well. Going through text()
        // writes a pending paragraph break first: "<p>a</p><br>b" has two breaks between a and b.
        if (name == "br") {
            text("\n");
            return;
        }
        // A self-closed tag contains nothing and has no closing tag to pop it; pushing it would
        // format all the text after it.
        if (selfClosing) return;
        // Starting from the current format is what makes nested tags add up.
        TextFormat f = current();
        if (name == "b") {
            f.bold = true;
        } else if (name == "i") {
            f.italic = true;
        } else if (name == "u") {
            f.underline = true;
        } else if (name == "font") {
            for (auto& a : parseAttrs(attrText)) {
                if (a.name == "color") {
                    uint32_t col;
                    if (parseColor(a.value, col)) f.color = col;
                } else if (a.name == "size") {
                    float v;
                    std::string_view sv = a.value;
                    while (!sv.empty() && isSpace(sv.front()))
                        sv.remove_prefix(1);
                    // A sign makes the size relative to the current one. At size 12, "+2" gives 14
                    // and "-2" gives 10, as parseNumber reads the sign too; "20" gives 20 and
                    // "300" is clamped to 256.
                    bool rel = !sv.empty() && (sv.front() == '+' || sv.front() == '-');
                    if (parseNumber(sv, v)) f.size = std::clamp(rel ? f.size + v : v, kMinSize, kMaxSize);
                } else if (a.name == "face") {
                    // Only ever a key into the font table, never a path.
                    if (!a.value.empty() && a.value.size() < 100) f.font = utf8::sanitize(a.value);
                }
            }
        } else if (name == "p") {
            // A paragraph starts on a new line. Clearing the pending break here makes "</p><p>"
            // yield one break, not two. The break is written before the push, so it carries the
            // outer format.
            if (!endsWithBreak() || pendingBreak_) {
                pendingBreak_ = false;
                append("\n");
            }
            for (auto& a : parseAttrs(attrText))
                if (a.name == "align") f.setHorizontalAlign(a.value);
        } else {
            return; // anything else: the tag goes, its text stays
        }
        // Beyond kMaxDepth a tag is counted but its format is not stored, so the text inside keeps
        // the format of the deepest stored tag. This bounds the stack for endlessly nested input.
        if (stack_.size() < kMaxDepth)
            stack_.push_back({name, f});
        else
            ++overflow_;
    }

    void closeTag(const std::string& name) {
        if (name == "br") return;
        // Counted tags are the innermost, so they are closed first. With 66 nested b tags, 64 are
        // stored; the first two closing tags lower the count and the third pops the stack. The
        // names must match those that openTag pushes.
        if (overflow_ > 0 && (name == "b" || name == "i" || name == "u" || name == "font" || name == "p")) {
            --overflow_;
            return;
        }
        // Close up to the matching open tag; a stray close tag is ignored.
        for (size_t k = stack_.size(); k-- > 0;) {
            if (stack_[k].tag == name) {
                // Tags opened inside the matching one close with it: after "<b><i>x</b>", text is
                // neither bold nor italic.
                stack_.resize(k);
                if (name == "p") pendingBreak_ = true;
                return;
            }
        }
    }

    size_t entity(size_t at) {
        // Names are short: look for the ';' only as far as the longest one reaches.
        std::string_view rest = src_.substr(at + 1, 13);
        // The 13 characters leave room for a name of 12 and the ';'. An '&' at the very end gives
        // an empty view, which finds nothing.
        size_t semi = rest.find(';');
        if (semi != std::string_view::npos && semi > 0 && semi <= 12) {
            std::string out;
            if (decodeEntity(rest.substr(0, semi), out)) {
                text(out);
                // Counts the '&' and the ';' as well: for "&amp;" semi is 3 and 5 characters are
                // consumed.
                return semi + 2;
            }
        }
        // Just the '&' is consumed, so an unknown name after it is read on as ordinary text and
        // "&foo;" appears as written.
        text("&");
        return 1;
    }

    static constexpr size_t kMaxDepth = 64;
    std::string_view src_;
    const TextFormat& base_;
    std::vector<Open> stack_;
    size_t overflow_ = 0;
    // Starts at npos, which no position reaches, so no '<' is ruled out before a search has
    // failed.
    size_t noCloseFrom_ = std::string_view::npos;
    bool pendingBreak_ = false;
    std::vector<TextRun> runs_;
};

} // namespace

// Appends to out on success and leaves it alone on failure, so the caller can keep the source
// text.
bool decodeEntity(std::string_view name, std::string& out) {
    if (name.empty()) return false;
    if (name[0] == '#') {
        std::string_view num = name.substr(1);
        int base = 10;
        // "#x41" is read as 41 in base 16, the letter A; "#65" is the same letter in base 10.
        if (!num.empty() && (num[0] == 'x' || num[0] == 'X')) {
            base = 16;
            num.remove_prefix(1);
        }
        if (num.empty()) return false;
        uint32_t v = 0;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v, base);
        // Stray characters, as in "#12z", make it no entity at all. A number too big for 32 bits
        // still has all its digits consumed, so it passes here and is replaced below through ec.
        if (p != num.data() + num.size()) return false;
        // Out of range, NUL, surrogates and other controls become the replacement character.
        if (ec != std::errc() || v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ||
            (v < 0x20 && v != '\n' && v != '\t'))
            v = utf8::kReplacement;
        utf8::append(out, char32_t(v));
        return true;
    }
    for (const auto& e : kEntities) {
        if (name == e.name) {
            utf8::append(out, e.cp);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> parseHtml(std::string_view html, const TextFormat& base) {
    return Parser(html, base).run();
}

std::vector<TextRun> plainRuns(std::string_view text, const TextFormat& base) {
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Turns "\r\n" and a lone '\r' into '\n', as the Parser does, so both kinds of text break
        // lines alike.
        if (text[i] == '\r') {
            s += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            s += text[i];
        }
    }
    std::vector<TextRun> runs;
    // Empty text gives no runs at all, not one empty run.
    if (!s.empty()) runs.push_back({utf8::sanitize(s), base});
    return runs;
}

// Line breaks are part of the run texts, so joining them gives the whole text.
std::string runsText(const std::vector<TextRun>& runs) {
    std::string out;
    for (auto& r : runs)
        out += r.text;
    return out;
}

} // namespace platform
