#include "platform/text/LineBreak.h"

#include <utf8proc.h>

namespace platform::detail {
namespace {

// Line-breaking classes, as the Unicode rules (UAX #14) name them, for what the client shows:
// Latin, Devanagari and CJK text, numbers, URLs, punctuation, emoji. Scripts that need a
// dictionary to find words (Thai, Lao, Khmer) stay whole words, cut between clusters when too long.
enum class Lb {
    AL, // letters, symbols: no break between two
    NU, // digits
    ID, // ideographs, kana, hangul, emoji: a break may fall on either side
    OP, // opening brackets: never a break after
    CL, // closing brackets, CJK commas and stops: never a break before
    QU, // quotation marks: no break on either side, but after a blank
    EX, // "!" "?": never a break before
    IS, // ", . : ;": never a break before
    SY, // "/": never a break before; after, unless a digit follows
    HY, // "-": never a break before; after, between letters
    BA, // hyphen, en dash, soft hyphen, zero-width space: a break after
    B2, // em dash: a break before and after
    NS, // small kana, iteration marks, CJK colons: never a break before
    IN, // ellipsis: never a break before
    GL, // no-break space, word joiner: never a break on either side
    SP, // blanks
    BK, // "\n"
};

bool cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x1F000 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

Lb classOf(char32_t c) {
    switch (c) {
    case '\n':
        return Lb::BK;
    case '-':
        return Lb::HY;
    case '/':
        return Lb::SY;
    case '!':
    case '?':
    case 0xFF01:
    case 0xFF1F:
    case 0x203C:
    case 0x2047:
    case 0x2048:
    case 0x2049:
        return Lb::EX;
    case ',':
    case '.':
    case ':':
    case ';':
    case 0x037E:
    case 0x0589:
    case 0x060C:
    case 0x060D:
    case 0x07F8:
    case 0x2044:
    case 0xFE10:
    case 0xFE13:
    case 0xFE14:
        return Lb::IS;
    case '"':
    case '\'':
        return Lb::QU;
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFE50:
    case 0xFE52:
        return Lb::CL;
    case 0x2010:
    case 0x2012:
    case 0x2013:
    case 0x00AD:
    case 0x200B:
    case 0x0964: // danda
    case 0x0965:
        return Lb::BA;
    case 0x2014:
    case 0x2E3A:
    case 0x2E3B:
        return Lb::B2;
    case 0x2024:
    case 0x2025:
    case 0x2026:
        return Lb::IN;
    case 0x00A0:
    case 0x202F:
    case 0x2007:
    case 0x2011:
    case 0x2060:
    case 0xFEFF:
        return Lb::GL;
    case 0x3005:
    case 0x303B:
    case 0x309D:
    case 0x309E:
    case 0x30A0:
    case 0x30FB:
    case 0x30FC:
    case 0x30FD:
    case 0x30FE:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF65:
    case 0xFF70:
        return Lb::NS;
    default:
        break;
    }
    if (isLineSpace(c)) return Lb::SP;
    // Small kana: つ is ID, っ is NS.
    if ((c >= 0x3041 && c <= 0x30FA) &&
        (c == 0x3041 || c == 0x3043 || c == 0x3045 || c == 0x3047 || c == 0x3049 || c == 0x3063 ||
         c == 0x3083 || c == 0x3085 || c == 0x3087 || c == 0x308E || c == 0x3095 || c == 0x3096 ||
         c == 0x30A1 || c == 0x30A3 || c == 0x30A5 || c == 0x30A7 || c == 0x30A9 || c == 0x30C3 ||
         c == 0x30E3 || c == 0x30E5 || c == 0x30E7 || c == 0x30EE || c == 0x30F5 || c == 0x30F6))
        return Lb::NS;
    switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_PS:
        return Lb::OP;
    case UTF8PROC_CATEGORY_PE:
        return Lb::CL;
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
        return Lb::QU;
    case UTF8PROC_CATEGORY_ND:
        return Lb::NU;
    default:
        return cjk(c) ? Lb::ID : Lb::AL;
    }
}

// Whether a line may begin at a character of class `b`, after a cluster of class `a` (the base of
// the last cluster before it, past any blanks: `blanks`). `aBefore` is the class before `a`'s
// cluster (a hyphen that starts a word keeps to it).
bool mayBreak(Lb aBefore, Lb a, bool blanks, Lb b) {
    if (b == Lb::CL || b == Lb::EX || b == Lb::IS || b == Lb::SY) return false; // even after blanks
    if (a == Lb::OP) return false;                                              // even after blanks
    if (a == Lb::B2 && b == Lb::B2) return false;
    if (blanks) return true;
    if (a == Lb::GL || b == Lb::GL || a == Lb::QU || b == Lb::QU) return false;
    if (b == Lb::HY || b == Lb::BA || b == Lb::NS || b == Lb::IN) return false;
    if (a == Lb::HY) return b != Lb::NU && aBefore != Lb::SP && aBefore != Lb::BK;
    if (a == Lb::BA || a == Lb::B2 || b == Lb::B2) return true;
    if (a == Lb::SY) return b != Lb::NU;
    return a == Lb::ID || b == Lb::ID;
}

} // namespace

std::vector<std::uint8_t> breakFlags(std::u32string_view text) {
    std::vector<std::uint8_t> flags(text.size(), 0);
    utf8proc_int32_t state = 0;
    Lb base = Lb::BK, beforeBase = Lb::BK; // the last cluster's class and the one before it
    bool blanks = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        bool cluster =
            i == 0 || text[i - 1] == '\n' || c == '\n' ||
            utf8proc_grapheme_break_stateful(utf8proc_int32_t(text[i - 1]), utf8proc_int32_t(c), &state);
        // A virama joins the next letter into a conjunct: cutting there would split what is drawn
        // as one sign.
        if (cluster && i > 0 && utf8proc_get_property(utf8proc_int32_t(text[i - 1]))->combining_class == 9 &&
            utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_LO)
            cluster = false;
        if (cluster) state = 0;
        if (!cluster) continue; // a mark or joiner: part of the cluster before it
        flags[i] = kClusterStart;
        const Lb cls = classOf(c);
        if (cls == Lb::SP) {
            blanks = true;
            continue;
        }
        if (cls != Lb::BK && base != Lb::BK && mayBreak(beforeBase, base, blanks, cls))
            flags[i] |= kLineStart;
        beforeBase = blanks ? Lb::SP : base;
        base = cls;
        blanks = false;
    }
    return flags;
}

} // namespace platform::detail
