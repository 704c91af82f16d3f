/*
 * Turns styled text runs into wrapped, aligned lines, paints them onto a transparent ARGB surface
 * and hands out the result as a cached texture. Layout works in whole pixels: characters become
 * glyph records, glyph ranges become lines, and each line is split into pieces that share one run
 * and one font. The constructor must finish laying out before painting, because painting only
 * reads the stored lines and box size. The renderer at the end looks in a process-wide cache
 * first, and lays out and paints only when no live texture matches the same text, format and box.
 */
#include "platform/text/TextLayout.h"

#include "platform/render/Texture.h"
#include "platform/text/LineBreak.h"
#include "platform/text/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

namespace {

// One record per character kept from the runs. Line ranges are indexes into the vector of these,
// so nothing may be inserted or removed once the ranges are being built.
struct Glyph {
    char32_t cp;
    int run;
    Fonts::Slot slot;
    bool isBreak;
    std::uint8_t flags = 0; // detail::BreakFlags
};

using detail::isLineSpace;

// The size is clamped before scaling and the result again after it: 12 at scale 1.5 gives 18 px,
// while 300 at scale 16 becomes 256, then 4096, then 2048.
int pixelSize(const TextFormat& f, float scale) {
    float px = std::round(std::clamp(f.size, 1.0f, 256.0f) * scale);
    return std::clamp(int(px), 1, 2048);
}

// Looked up anew at each use instead of being kept in the piece, because the cache may close a
// font when it opens another.
TTF_Font* fontOf(const TextLayout::Piece& p) {
    return Fonts::get(p.slot, p.pixelSize, p.bold, p.italic);
}

// Measures the string as a whole, so kerning between its letters counts. A missing font or a
// failed measurement gives 0, and the piece then takes no room on its line.
int measure(const TextLayout::Piece& p) {
    TTF_Font* f = fontOf(p);
    int w = 0, h = 0;
    if (!f || p.text.empty() || TTF_SizeUTF8(f, p.text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The pen advance of one character alone, without kerning. It is only an estimate for finding
// where to cut a long word; the line's real width is measured again afterwards.
int advance(const Glyph& g, const std::vector<TextRun>& runs, float scale) {
    const TextFormat& f = runs[g.run].format;
    TTF_Font* font = Fonts::get(g.slot, pixelSize(f, scale), f.bold, f.italic);
    int minx, maxx, miny, maxy, adv = 0;
    if (!font || TTF_GlyphMetrics32(font, uint32_t(g.cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return adv;
}

// Straight-alpha "over" of src onto dst at (dx, dy).
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    SDL_Surface* conv = nullptr;
    // The loop below reads each pixel as one 32-bit word with alpha in the top byte, so any other
    // layout is converted first.
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!conv) return;
        src = conv;
    }
    // Clips to the overlap of the two surfaces, so the offset may be negative: with dx = -3 the
    // first column drawn is x = 0, read from source column 3.
    int x0 = std::max(0, dx), y0 = std::max(0, dy);
    int x1 = std::min(dst->w, dx + src->w), y1 = std::min(dst->h, dy + src->h);
    for (int y = y0; y < y1; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
        auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                    (y - dy) * src->pitch);
        for (int x = x0; x < x1; ++x) {
            uint32_t sp = s[x - dx];
            uint32_t sa = sp >> 24;
            if (!sa) continue;
            uint32_t dp = d[x];
            uint32_t da = dp >> 24;
            // An opaque source hides what is below, and an empty destination adds nothing, so the
            // pixel is copied exactly. Past this point both alphas are above zero, so the division
            // by oa is never by zero.
            if (sa == 255 || da == 0) {
                d[x] = sp;
                continue;
            }
            // out = s*sa + d*da*(1-sa), divided by the new alpha.
            uint32_t dw = da * (255 - sa) / 255;
            // Half-covered white (sa 128) over opaque black: dw = 255 * 127 / 255 = 127, oa = 255,
            // and each channel becomes 255 * 128 / 255 = 128.
            uint32_t oa = sa + dw;
            auto ch = [&](int shift) {
                uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                return ((sc * sa + dc * dw) / oa) & 0xFF;
            };
            d[x] = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    if (conv) SDL_FreeSurface(conv);
}

// Draws an opaque bar through blendOver, which does the clipping. Width and height are raised to
// at least 1, so a zero-width piece still gets a one-pixel bar.
void fillOver(SDL_Surface* dst, int x, int y, int w, int h, uint32_t rgb) {
    SDL_Surface* bar =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!bar) return;
    SDL_FillRect(bar, nullptr, 0xFF000000u | rgb);
    blendOver(dst, bar, x, y);
    SDL_FreeSurface(bar);
}

} // namespace

// The first pass uses the sizes asked for and also sets boxH_ and scale_, which the fitting below
// needs. With auto-height the box grows to the text, so nothing has to shrink.
TextLayout::TextLayout(const std::vector<TextRun>& runs, const TextFormat& base, const TextBox& box) {
    layOut(runs, base, box);
    if (box.autoHeight) return;
    // A fixed box is never outgrown by one line: a size no line of the box's height can hold
    // (markup may ask for 256) comes down until the tallest line fits between the gutters.
    const int room = int(std::round(boxH_ * scale_)) - 2 * int(std::round(kGutter * scale_));
    // Reads the lines of the latest pass, so the loop must call it again after each new layout.
    auto tallest = [this] {
        int h = 0;
        for (const auto& l : lines_)
            h = std::max(h, l.height);
        return h;
    };
    // Starts at the largest size in use, clamped as pixelSize does it; otherwise a request for
    // 1000 would waste tries coming down to 256. Without runs it stays 0 and the loop is skipped.
    float cap = 0;
    for (const auto& r : runs)
        cap = std::max(cap, std::clamp(r.format.size, 1.0f, 256.0f));
    std::vector<TextRun> capped = runs;
    TextFormat cappedBase = base;
    for (int tries = 0; tries < 8 && room > 0 && cap > 1 && tallest() > room; ++tries) {
        // Line heights follow the size nearly in proportion; a whole pixel less each time at least.
        cap = std::max(1.0f, std::min(cap * float(room) / float(tallest()), cap - 1 / scale_));
        // Only runs above the cap shrink, so small text beside an oversized word keeps its size.
        for (auto& r : capped)
            r.format.size = std::min(r.format.size, cap);
        cappedBase.size = std::min(cappedBase.size, cap);
        layOut(capped, cappedBase, box);
    }
}

// Rebuilds all results from its arguments, so the constructor can run it repeatedly with smaller
// sizes.
void TextLayout::layOut(const std::vector<TextRun>& runs, const TextFormat& base, const TextBox& box) {
    lines_.clear();
    textW_ = textH_ = 0;
    // Zero, negative, NaN and infinite scales all fall back to 1, which keeps the later divisions
    // by scale_ valid.
    scale_ = box.scale > 0 && std::isfinite(box.scale) ? std::clamp(box.scale, 0.01f, 16.0f) : 1;
    boxW_ = std::isfinite(box.width) ? std::max(0.0f, box.width) : 0;
    boxH_ = std::isfinite(box.height) ? std::max(0.0f, box.height) : 0;
    const int gutter = int(std::round(kGutter * scale_));
    // At least 1, so a box narrower than its gutters still wraps, one cluster to a line.
    const int wrapWidth = std::max(1, int(std::floor(boxW_ * scale_)) - 2 * gutter);

    // 1. Characters, where lines may break and words be cut (their classes and grapheme clusters),
    // and the font slot that draws each: a mark, a joiner or a blank is drawn with the character
    // before it.
    std::vector<Glyph> glyphs;
    for (int r = 0; r < int(runs.size()); ++r) {
        const std::string& t = runs[r].text;
        for (size_t pos = 0; pos < t.size();) {
            char32_t cp = utf8::next(t, pos);
            if (cp == '\t') cp = ' ';
            // Control characters are dropped, carriage return among them, so "a\r\nb" leaves a
            // single line break.
            if (cp != '\n' && (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))) continue;
            glyphs.push_back({cp, r, Fonts::General, cp == '\n'});
        }
    }
    {
        // All runs are joined before looking for breaks, so a style change inside a word does not
        // let the line break there. The text has one character per glyph, which is what lets
        // flags[i] belong to glyphs[i].
        std::u32string text;
        text.reserve(glyphs.size());
        for (const Glyph& g : glyphs)
            text.push_back(g.cp);
        const std::vector<std::uint8_t> flags = detail::breakFlags(text);
        std::vector<std::vector<Fonts::Slot>> chains;
        for (const TextRun& run : runs)
            chains.push_back(Fonts::chain(run.format.font));
        for (size_t i = 0; i < glyphs.size(); ++i) {
            Glyph& g = glyphs[i];
            g.flags = flags[i];
            if (g.isBreak) continue;
            const Glyph* prev = i ? &glyphs[i - 1] : nullptr;
            // Keeping a mark in its letter's font leaves both in one piece, so they are drawn
            // together. Blanks follow too, so two Devanagari words and the space between them stay
            // one piece. The run must match, as another run may name another face.
            const bool follow = prev && !prev->isBreak && prev->run == g.run &&
                                (!(g.flags & detail::kClusterStart) || isLineSpace(g.cp) || g.cp == 0xA0);
            g.slot = follow ? prev->slot : Fonts::slotFor(chains[size_t(g.run)], g.cp);
        }
    }

    // Pieces of a glyph range: consecutive glyphs of one run and font.
    auto piecesOf = [&](int a, int b) {
        std::vector<Piece> out;
        for (int i = a; i < b; ++i) {
            const Glyph& g = glyphs[i];
            if (g.isBreak) continue;
            const TextFormat& f = runs[g.run].format;
            // The test for an empty list must come first: it holds at the start of the range,
            // where glyphs[i - 1] may not exist or lies outside the range.
            if (out.empty() || glyphs[i - 1].run != g.run || glyphs[i - 1].slot != g.slot ||
                glyphs[i - 1].isBreak)
                out.push_back({{},
                               g.slot,
                               pixelSize(f, scale_),
                               f.bold,
                               f.italic,
                               f.underline,
                               f.color & 0xFFFFFF,
                               0,
                               0,
                               0});
            utf8::append(out.back().text, g.cp);
        }
        return out;
    };
    // Adds up the same pieces and measurements that the final lines are built from, so wrapping
    // decisions agree with the drawn widths.
    auto widthOf = [&](int a, int b) {
        int w = 0;
        for (auto& p : piecesOf(a, b))
            w += measure(p);
        return w;
    };

    // 2. Lines as glyph ranges. Breaks fall at "\n" and where a line may begin (after blanks, hyphens,
    // dashes and slashes, around CJK characters; never after an opening bracket or before a closing
    // one); a word too long for its line is cut between grapheme clusters.
    struct Range {
        // The range is half-open, [a, b). Blanks dropped at a wrap fall between one line's b and
        // the next line's a, and belong to neither.
        int a, b, breakGlyph; // breakGlyph: the "\n" that ends it, or -1
    };
    std::vector<Range> ranges;
    {
        const int n = int(glyphs.size());
        int lineStart = 0;
        int lineEnd = 0;   // end of the last word placed; spaces after it are pending
        int lineWidth = 0; // of [lineStart, lineEnd)
        bool lineHasWord = false;
        auto endLine = [&](int end, int brk, int nextStart) {
            ranges.push_back({lineStart, end, brk});
            lineStart = lineEnd = nextStart;
            lineWidth = 0;
            lineHasWord = false;
        };
        // Places [lineEnd, w1) on the current line, cutting the word [w0, w1) between
        // clusters wherever it overflows.
        auto placeCut = [&](int w0, int w1) {
            // Counts blanks already pending at the start of the line, since the word is placed
            // after them.
            int acc = widthOf(lineStart, w0);
            for (int k = w0; k < w1; ++k) {
                int adv = advance(glyphs[k], runs, scale_);
                // A line takes at least one glyph before it can be cut, so a cluster wider than
                // the box is placed anyway and the loop moves on. With wrapWidth 50 and clusters
                // of 20 px, the sum would reach 60 at the third, so the cut falls before it.
                bool canBreak = k > lineStart && (glyphs[k].flags & detail::kClusterStart);
                if (canBreak && acc > 0 && acc + adv > wrapWidth) {
                    endLine(k, -1, k);
                    acc = 0;
                }
                acc += adv;
            }
            lineEnd = w1;
            // Replaces the sum of single advances with the measured width, so that following words
            // are tested against the true one.
            lineWidth = widthOf(lineStart, w1);
            lineHasWord = true;
        };
        int i = 0;
        while (i < n) {
            const Glyph& g = glyphs[i];
            if (g.isBreak) {
                // Spaces before a line feed do not count, unless the line has nothing else.
                endLine(lineHasWord ? lineEnd : i, i, i + 1);
                ++i;
                continue;
            }
            if (isLineSpace(g.cp)) {
                ++i; // measured with the next word
                continue;
            }
            // A word runs to the next place a line may begin, without the blanks before it (blanks
            // after which no line may begin stay inside it).
            int w0 = i, w1 = i + 1;
            for (int j = i + 1; j < n && !glyphs[j].isBreak; ++j) {
                if (isLineSpace(glyphs[j].cp)) continue;
                if (glyphs[j].flags & detail::kLineStart) break;
                w1 = j + 1;
            }
            // In "ab cd", lineEnd is 2 after the first word, so this measures " cd". If the word
            // moves to the next line, it is measured again without the blank.
            int add = widthOf(lineEnd, w1); // pending spaces and the word
            // With word wrap off each word is accepted whatever its width, and only "\n" ends a
            // line.
            if (!box.wordWrap || lineWidth + add <= wrapWidth) {
                lineWidth += add;
                lineEnd = w1;
                lineHasWord = true;
            } else if (!lineHasWord) {
                placeCut(w0, w1);
            } else {
                endLine(lineEnd, -1, w0); // soft wrap: the spaces before the word vanish
                int ww = widthOf(w0, w1);
                if (ww <= wrapWidth) {
                    lineWidth = ww;
                    lineEnd = w1;
                    lineHasWord = true;
                } else {
                    placeCut(w0, w1);
                }
            }
            i = w1;
        }
        // Closes the last line. "a\n" therefore gives two lines, the second empty; text of blanks
        // alone keeps its blanks, and empty text gives no line.
        if (n > 0) ranges.push_back({lineStart, lineHasWord ? lineEnd : n, -1});
    }

    // 3. Pieces, metrics and positions.
    int y = 0;
    // Leading comes from the base format alone; a run's own value has no effect.
    const int leadingPx = int(std::round(std::clamp(base.leading, -100.0f, 1000.0f) * scale_));
    for (size_t li = 0; li < ranges.size(); ++li) {
        const Range& r = ranges[li];
        Line line;
        const int b = r.b;
        line.pieces = piecesOf(r.a, b);
        int x = 0, asc = 0, desc = 0;
        for (auto& p : line.pieces) {
            // Relative to the start of the line; the line's own x is added when painting.
            p.x = x;
            p.width = measure(p);
            x += p.width;
            if (TTF_Font* f = fontOf(p)) {
                p.ascent = TTF_FontAscent(f);
                // The tallest ascent and the deepest descent may come from different pieces:
                // ascents 12 and 20 with descents 4 and 3 give a line of 20 + 4 = 24 px.
                // TTF_FontDescent is negative below the baseline, hence the sign change.
                asc = std::max(asc, p.ascent);
                desc = std::max(desc, -TTF_FontDescent(f));
            }
        }
        int runForMetrics =
            r.a < int(glyphs.size()) ? glyphs[r.a].run : (runs.empty() ? -1 : int(runs.size()) - 1);
        if (r.breakGlyph >= 0 && r.a == r.b) runForMetrics = glyphs[r.breakGlyph].run;
        // A line with nothing on it still takes the height of its run's font, so consecutive line
        // feeds leave visible gaps.
        if (line.pieces.empty()) {
            const TextFormat& f = runForMetrics >= 0 ? runs[runForMetrics].format : base;
            if (TTF_Font* font =
                    Fonts::get(Fonts::chain(f.font).front(), pixelSize(f, scale_), f.bold, f.italic)) {
                asc = TTF_FontAscent(font);
                desc = -TTF_FontDescent(font);
            }
        }
        line.width = x;
        line.ascent = asc;
        line.height = asc + desc;
        line.align = runForMetrics >= 0 ? runs[runForMetrics].format.horizontalAlign : base.horizontalAlign;
        if (!line.pieces.empty()) {
            for (int k = r.a; k < b; ++k)
                if (!glyphs[k].isBreak) {
                    line.align = runs[glyphs[k].run].format.horizontalAlign;
                    break;
                }
        }
        line.y = y;
        y += line.height + leadingPx;
        textW_ = std::max(textW_, line.width);
        lines_.push_back(std::move(line));
    }
    // Leading belongs between lines, not after the last: three 16 px lines with leading 2 reach
    // 54, less 2 is 52.
    if (!lines_.empty()) y -= leadingPx;
    textH_ = std::max(0, y);
    // Must come before the alignment step, which reads boxH_. The height goes back to unscaled
    // units here, with a gutter above and below.
    if (box.autoHeight) boxH_ = textH_ / scale_ + 2 * kGutter;

    // 4. Alignment in the box.
    const int boxWpx = int(std::round(boxW_ * scale_));
    const int boxHpx = int(std::round(boxH_ * scale_));
    int top;
    // The block moves as a whole by the base format, while horizontal alignment below is decided
    // for each line.
    switch (base.verticalAlign) {
    case VAlign::Top:
        top = gutter;
        break;
    case VAlign::Bottom:
        top = boxHpx - gutter - textH_;
        break;
    default:
        top = (boxHpx - textH_) / 2;
        break;
    }
    if (textH_ > boxHpx - 2 * gutter) top = gutter; // too tall: show the top
    for (auto& l : lines_) {
        int left;
        switch (l.align) {
        case HAlign::Left:
            left = gutter;
            break;
        case HAlign::Right:
            left = boxWpx - gutter - l.width;
            break;
        default:
            left = (boxWpx - l.width) / 2;
            break;
        }
        if (l.width > boxWpx - 2 * gutter) left = gutter; // too wide: show the beginning
        l.x = left;
        // Until here y counted from the top of the text; now it counts from the top of the box, as
        // painting expects.
        l.y += top;
    }
}

// Text of line feeds alone has lines but no pieces and counts as empty. Blanks do form pieces, so
// a string of spaces does not.
bool TextLayout::empty() const {
    for (auto& l : lines_)
        if (!l.pieces.empty()) return false;
    return true;
}

// Gives the lines as laid out: soft wraps appear as "\n", and the blanks dropped at them are gone.
std::string TextLayout::visibleText() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        for (auto& p : lines_[i].pieces)
            out += p.text;
    }
    return out;
}

SurfacePtr TextLayout::render() const {
    // The small subtraction stops float error from adding a pixel: 30.0004 gives 30, not 31.
    // Anything beyond kMaxPixels is cut off.
    int w = std::min(kMaxPixels, int(std::ceil(boxW_ * scale_ - 0.001f)));
    int h = std::min(kMaxPixels, int(std::ceil(boxH_ * scale_ - 0.001f)));
    if (w <= 0 || h <= 0) return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    for (auto& line : lines_) {
        if (line.y >= h || line.y + line.height <= 0) continue;
        int baseline = line.y + line.ascent;
        for (auto& p : line.pieces) {
            if (line.x + p.x >= w || line.x + p.x + p.width <= 0) continue;
            TTF_Font* f = fontOf(p);
            if (!f) continue;
            // Blanks need no glyphs, but the underline below is still drawn for them, so it runs
            // unbroken between words.
            bool blank = std::all_of(p.text.begin(), p.text.end(), [](char c) { return c == ' '; });
            if (!blank) {
                SDL_Color c{Uint8(p.color >> 16), Uint8(p.color >> 8), Uint8(p.color), 255};
                // Only what can show: a very long line must not become a huge bitmap.
                const std::string* text = &p.text;
                std::string visible;
                int room = w - (line.x + p.x);
                if (p.width > room) {
                    int extent = 0, count = 0;
                    if (TTF_MeasureUTF8(f, p.text.c_str(), room, &extent, &count) == 0) {
                        // The count covers the characters that fit in full; asking for two more
                        // lets the one crossing the right edge show its visible part.
                        visible = utf8::prefix(p.text, size_t(count) + 2);
                        text = &visible;
                    }
                }
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text->c_str(), c)) {
                    // Each piece is raised by its own ascent, so sizes mixed on one line share a
                    // baseline: at baseline 20, a piece with ascent 12 starts at y = 8.
                    blendOver(out.get(), s, line.x + p.x, baseline - p.ascent);
                    SDL_FreeSurface(s);
                }
            }
            if (p.underline) {
                // Thickness and distance grow with the font: 32 px text gets a bar 2 px thick, 3
                // px below the baseline, and 12 px text gets 1 and 1.
                int thick = std::max(1, int(std::round(p.pixelSize / 16.0)));
                int uy = baseline + std::max(1, int(std::round(p.pixelSize * 0.1)));
                fillOver(out.get(), line.x + p.x, uy, p.width, thick, p.color);
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------

namespace {

// The weak pointer lets a texture die with its last user; the cache alone never keeps one alive.
struct CacheEntry {
    std::weak_ptr<Texture> texture;
    TextRenderer::Result metrics;
};

// Shared by all calls and not locked, so rendering has to stay on one thread.
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}
int gRasterCount = 0;

// Has to contain every input that changes the picture or its measures. A new field in TextFormat
// or TextBox that affects drawing must be added here, or two different texts would share one
// texture.
std::string cacheKey(const std::string& text, bool html, const TextFormat& f, const TextBox& b) {
    std::string k;
    k.reserve(text.size() + f.font.size() + 96);
    k += html ? 'H' : 'P';
    k += f.font;
    k += '\x1f';
    char buf[160];
    std::snprintf(buf, sizeof buf, "%g|%06x|%d%d%d|%d%d|%g|%g|%g|%d%d|%g|", f.size, unsigned(f.color), f.bold,
                  f.italic, f.underline, int(f.horizontalAlign), int(f.verticalAlign), f.leading, b.width,
                  b.height, b.wordWrap, b.autoHeight, b.scale);
    k += buf;
    k += text;
    return k;
}

} // namespace

TextRenderer::Result TextRenderer::render(const std::string& text, bool html, const TextFormat& format,
                                          const TextBox& box) {
    std::string key = cacheKey(text, html, format, box);
    auto& c = cache();
    if (auto it = c.find(key); it != c.end()) {
        // A texture emptied by a renderer change is made again.
        if (auto tex = it->second.texture.lock(); tex && tex->sdl()) {
            // The stored metrics carry no texture, so the live one is put into the copy that is
            // returned.
            Result r = it->second.metrics;
            r.texture = std::move(tex);
            return r;
        }
    }
    TextLayout layout = html ? TextLayout::html(text, format, box) : TextLayout::plain(text, format, box);
    Result r;
    r.boxWidth = layout.boxWidth();
    r.boxHeight = layout.boxHeight();
    r.textWidth = layout.textWidth();
    r.textHeight = layout.textHeight();
    r.scale = layout.scale();
    // Without a renderer the measures are still returned, with a null texture, so text can be
    // measured before anything can be drawn.
    if (!layout.empty() && Texture::renderer()) {
        ++gRasterCount;
        if (SurfacePtr s = layout.render()) r.texture = Texture::fromSurface(s.get(), true);
    }
    // Results without a texture are not stored, so empty text is laid out again on each call.
    if (r.texture) {
        // Sweeps out only entries whose texture is gone. Those still in use stay, so the map can
        // grow past 512.
        if (c.size() > 512) std::erase_if(c, [](const auto& kv) { return kv.second.texture.expired(); });
        Result stored = r;
        // The copy must give up its strong reference, or the entry would hold its own texture and
        // never expire.
        stored.texture.reset();
        c[key] = {r.texture, stored};
    }
    return r;
}

int TextRenderer::rasterCount() {
    return gRasterCount;
}

} // namespace platform
