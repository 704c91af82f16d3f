#include "platform/SoftwareRenderer.h"
#include "platform/render/Texture.h"
#include "platform/text/Fonts.h"
#include "platform/text/TextContent.h"
#include "platform/text/TextLayout.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

TextFormat fmt(float size = 20, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
    return TextFormat("Verdana", size, 0xFFFFFF, h, v);
}

// Counts pixels more than half opaque, reading alpha from the top byte of each 32-bit pixel. A
// null surface, as from a layout that draws nothing, counts as 0.
int opaquePixels(const SurfacePtr& s) {
    if (!s) return 0;
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may exceed the width times 4, so the row is found on a byte
        // pointer before the cast.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            n += (row[x] >> 24) > 128;
    }
    return n;
}

// Leftmost and rightmost columns holding ink.
std::pair<int, int> inkColumns(const SurfacePtr& s) {
    // A surface without ink leaves these start values, so the first of the pair is then larger
    // than the second. The surface must not be null.
    int lo = s->w, hi = -1;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) > 64) lo = std::min(lo, x), hi = std::max(hi, x);
    }
    return {lo, hi};
}

} // namespace

TEST(Fonts, FallbackPicksAFontThatHasTheCharacter) {
    EXPECT_FALSE(Fonts::file(Fonts::General, false).empty());
    EXPECT_FALSE(Fonts::file(Fonts::General, true).empty());
    EXPECT_NE(Fonts::file(Fonts::General, true), Fonts::file(Fonts::General, false));
    EXPECT_EQ(Fonts::slotFor("Verdana", false, U'A'), Fonts::General);
    // An unknown face name falls back to the general font.
    EXPECT_EQ(Fonts::slotFor("NoSuchFont", false, U'A'), Fonts::General);
    EXPECT_EQ(Fonts::slotFor("Verdana", false, U'未'), Fonts::Cjk);
    EXPECT_EQ(Fonts::slotFor("Verdana", true, U'न'), Fonts::Devanagari);
    // A face name is a key, never a path.
    EXPECT_EQ(Fonts::chain("/etc/passwd").front(), Fonts::General);
}

TEST(Fonts, CjkAndDevanagariTextRendersRealGlyphs) {
    for (const char* text : {"未登录", "नमस्ते", "Ab 未登录 नमस्ते"}) {
        auto layout = TextLayout::plain(text, fmt(32), {400, 60});
        ASSERT_EQ(layout.numLines(), 1u) << text;
        EXPECT_GT(layout.textWidth(), 40) << text;
        auto s = layout.render();
        EXPECT_GT(opaquePixels(s), 60) << text;
    }
    // Each script is drawn with its own font, and not with the general font's missing-glyph box.
    auto mixed = TextLayout::plain("Ab未登录नमस्ते", fmt(32), {400, 60});
    std::vector<Fonts::Slot> slots;
    // A line is split into pieces that each use one font, so the slots show in text order which
    // font draws which script.
    for (auto& p : mixed.lines()[0].pieces)
        slots.push_back(p.slot);
    EXPECT_EQ(slots, (std::vector<Fonts::Slot>{Fonts::General, Fonts::Cjk, Fonts::Devanagari}));
    // The general font's missing-glyph box would be the same for every character; real CJK glyphs differ.
    auto a = TextLayout::plain("未", fmt(32), {60, 60}).render();
    auto b = TextLayout::plain("录", fmt(32), {60, 60}).render();
    EXPECT_NE(opaquePixels(a), opaquePixels(b));
}

TEST(Layout, LinesBreakAtLineFeedsAndWrapOnlyWhenAsked) {
    std::string text = "The quick brown fox jumps over the lazy dog again and again";
    // The box takes width, height, word wrap, auto-height and pixel scale, in this order.
    auto noWrap = TextLayout::plain(text, fmt(), {200, 300, false});
    EXPECT_EQ(noWrap.numLines(), 1u);
    // Without wrapping the line may run past the box; its measured width is the full one.
    EXPECT_GT(noWrap.textWidth(), 200);

    auto wrapped = TextLayout::plain(text, fmt(), {200, 300, true});
    EXPECT_GT(wrapped.numLines(), 2u);
    // The gutter is kept free on both sides, so lines have 200 minus two gutters to fill.
    EXPECT_LE(wrapped.textWidth(), 200 - 2 * TextLayout::kGutter);
    // Words stay whole and the spaces at the wrap points vanish.
    std::string joined = wrapped.visibleText();
    // Each wrap point swallows one space, so putting a space back for each line feed must restore
    // the text exactly.
    for (auto& c : joined)
        if (c == '\n') c = ' ';
    EXPECT_EQ(joined, text);
    for (auto& line : wrapped.lines()) {
        // Taking the front of an empty list is undefined, so a line without pieces stops the test.
        ASSERT_FALSE(line.pieces.empty());
        EXPECT_NE(line.pieces.front().text.front(), ' ');
    }
    // Lines are equally high: the height is the number of lines times that of the unwrapped single
    // line.
    EXPECT_NEAR(wrapped.textHeight(), wrapped.numLines() * noWrap.textHeight(), 1.0);

    EXPECT_EQ(TextLayout::plain("You are in the game.\nAre you sure to exit?", fmt(), {500, 100}).numLines(),
              2u);
    // The empty line counts, and the final line feed opens one more: "a", empty, "b", empty.
    EXPECT_EQ(TextLayout::plain("a\n\nb\n", fmt(), {500, 100}).numLines(), 4u);
    EXPECT_EQ(TextLayout::html("a<br>b", fmt(), {500, 100}).numLines(), 2u);

    // Text without spaces: CJK wraps between characters, a long word is cut.
    EXPECT_GT(TextLayout::plain("未登录未登录未登录未登录未登录", fmt(), {80, 300, true}).numLines(), 2u);
    auto cut = TextLayout::plain(std::string(80, 'W'), fmt(), {100, 300, true});
    EXPECT_GT(cut.numLines(), 3u);
    EXPECT_LE(cut.textWidth(), 100 - 2 * TextLayout::kGutter + 1);
}

namespace {

std::vector<std::string> linesOf(const TextLayout& l) {
    std::vector<std::string> out;
    std::string text = l.visibleText();
    for (size_t at = 0;;) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        if (nl == std::string::npos) return out;
        at = nl + 1;
    }
}

} // namespace

// Lines break where the Unicode line-breaking rules allow: after hyphens, dashes and slashes (not
// before digits), around CJK characters, never after an opening bracket or before a closing one or
// "!" "?" ":"; only a word with no such place that is wider than its line is cut.
TEST(Layout, LinesBreakAtTheOpportunitiesTheLineBreakingRulesGive) {
    struct Case {
        float width;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {70, "state-of-the-art", {"state-of-", "the-art"}},
        {90, "https://example.com/a/b/c", {"https://", "example.com/", "a/b/c"}},
        {50, "Wait—really?", {"Wait—", "really?"}},
        {50, "你好「世界」", {"你好", "「世", "界」"}},
        {60, "你好「世界」", {"你好「世", "界」"}},
        {80, "未登录未登录未登录未登录未登录", {"未登录未登录", "未登录未登录", "未登录"}},
        {70, "(see here) now", {"(see here)", "now"}},
        {60, "“Hello” world", {"“Hello”", "world"}},
        {120, "Call +91-98765-43210 now", {"Call", "+91-98765-43210", "now"}},
        {40, "1/2 3/4", {"1/2", "3/4"}},
        {60, "a -5 b", {"a -5 b"}},
        {30, "WWWWWWWWWWWW", {"WW", "WW", "WW", "WW", "WW", "WW"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(TextLayout::plain(c.text, fmt(12), {c.width, 300, true})), c.lines)
            << c.text << " at " << c.width;
}

// A word wider than its line is cut only between grapheme clusters: a base keeps its marks
// (Bengali and Thai vowel signs, tone marks), an emoji its skin tone, a flag both its letters, a
// family its joined members, a conjunct its virama and the letter after it.
TEST(Layout, ALongWordIsCutOnlyBetweenGraphemeClusters) {
    const std::vector<std::vector<std::string>> words = {
        {"কি", "কু", "কৌ", "কং", "মে", "শ্রী"},
        {"กิ", "กั้", "ก่", "น้ำ", "ที่", "สุ"},
        {"👍🏽", "👋🏿", "🇮🇳", "👨‍👩‍👧", "❤️", "🇯🇵"},
        {"क्ष", "त्र", "कि", "र्म", "न्दी", "स्ते"},
        {"가", "각", "e\u0301", "n\u0303", "a\u0308\u0301", "o"},
    };
    for (const auto& clusters : words) {
        std::string word;
        std::set<size_t> ends;
        for (int round = 0; round < 4; ++round)
            for (const std::string& c : clusters)
                ends.insert((word += c).size());
        auto layout = TextLayout::plain(word, fmt(16), {40, 600, true});
        std::vector<std::string> lines = linesOf(layout);
        EXPECT_GT(lines.size(), 2u) << word;
        size_t at = 0;
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty()) << word;
            at += line.size();
            EXPECT_TRUE(ends.count(at)) << "cut inside a cluster: " << line << " in " << word;
        }
        EXPECT_EQ(at, word.size()) << word;
    }
}

TEST(Layout, AlignmentPlacesLinesInTheBox) {
    const TextBox box{300, 120};
    struct Case {
        HAlign h;
        VAlign v;
    } cases[] = {
        {HAlign::Left, VAlign::Top}, {HAlign::Center, VAlign::Center}, {HAlign::Right, VAlign::Bottom}};
    // Three pairs cover each horizontal and each vertical alignment once, as the two axes are
    // checked separately.
    for (auto c : cases) {
        auto l = TextLayout::plain("Hello", fmt(20, c.h, c.v), box);
        ASSERT_EQ(l.numLines(), 1u);
        const auto& line = l.lines()[0];
        // With a box of 300 by 120, a centred line has its middle at (150, 60), within one unit
        // for rounding, and right or bottom lines end one gutter before the edge.
        int g = int(TextLayout::kGutter), W = 300, H = 120;
        switch (c.h) {
        case HAlign::Left:
            EXPECT_EQ(line.x, g);
            break;
        case HAlign::Center:
            EXPECT_NEAR(line.x + line.width / 2.0, W / 2.0, 1);
            break;
        case HAlign::Right:
            EXPECT_EQ(line.x + line.width, W - g);
            break;
        }
        switch (c.v) {
        case VAlign::Top:
            EXPECT_EQ(line.y, g);
            break;
        case VAlign::Center:
            EXPECT_NEAR(line.y + line.height / 2.0, H / 2.0, 1);
            break;
        case VAlign::Bottom:
            EXPECT_EQ(line.y + line.height, H - g);
            break;
        }
        // The ink lands where the layout says.
        auto s = l.render();
        auto [lo, hi] = inkColumns(s);
        // One pixel of slack on each side allows for the soft edges of glyphs.
        EXPECT_GE(lo, line.x - 1);
        EXPECT_LE(hi, line.x + line.width + 1);
    }
    // A paragraph's own alignment wins over the field's.
    auto p = TextLayout::html("<p align='right'>r</p>l", fmt(20, HAlign::Left), box);
    ASSERT_EQ(p.numLines(), 2u);
    EXPECT_EQ(p.lines()[0].x + p.lines()[0].width, 300 - int(TextLayout::kGutter));
    EXPECT_EQ(p.lines()[1].x, int(TextLayout::kGutter));
}

TEST(Layout, ScaleAndAutoHeight) {
    std::string text = "Some words to measure at two pixel scales";
    auto one = TextLayout::plain(text, fmt(), {1000, 100});
    auto two = TextLayout::plain(text, fmt(), {1000, 100, false, false, 2});
    // Widths are in box units at both scales. They may differ by 5 percent, as glyph widths do not
    // double exactly when the font size does.
    EXPECT_NEAR(two.textWidth(), one.textWidth(), one.textWidth() * 0.05);
    auto s = two.render();
    ASSERT_TRUE(s);
    // The surface is in device pixels: 1000 by 100 units at scale 2.
    EXPECT_EQ(s->w, 2000);
    EXPECT_EQ(s->h, 200);

    // A fixed box keeps its height; auto-height follows the text.
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "word ";
    auto fixed = TextLayout::plain(longText, fmt(), {200, 50, true});
    EXPECT_EQ(fixed.boxHeight(), 50);
    auto grown = TextLayout::plain(longText, fmt(), {200, 50, true, true});
    // The given height of 50 is replaced by the text's own height plus a gutter above and below.
    EXPECT_FLOAT_EQ(grown.boxHeight(), grown.textHeight() + 2 * TextLayout::kGutter);
    EXPECT_GT(grown.boxHeight(), 100);
    auto shortOne = TextLayout::plain("w", fmt(), {200, 50, true, true});
    EXPECT_LT(shortOne.boxHeight(), grown.boxHeight());

    // A very long line draws only what shows, the same as a short one.
    std::string longLine(200000, 'M');
    auto clipped = TextLayout::plain(longLine, fmt(20, HAlign::Left), {300, 40}).render();
    auto shortLine = TextLayout::plain(std::string(40, 'M'), fmt(20, HAlign::Left), {300, 40}).render();
    ASSERT_TRUE(clipped && shortLine);
    // Both lines run past the 300 units of the box, so what is left to see is the same part of
    // each.
    EXPECT_EQ(opaquePixels(clipped), opaquePixels(shortLine));

    // Huge boxes are clipped, not allocated whole.
    auto huge = TextLayout::plain("x", fmt(), {100000, 100000});
    auto hs = huge.render();
    ASSERT_TRUE(hs);
    EXPECT_LE(hs->w, TextLayout::kMaxPixels);
    EXPECT_LE(hs->h, TextLayout::kMaxPixels);
}

TEST(Layout, LeadingAddsSpaceBetweenLines) {
    TextFormat f = fmt();
    auto plain = TextLayout::plain("a\nb\nc", f, {200, 200});
    f.leading = 10;
    auto led = TextLayout::plain("a\nb\nc", f, {200, 200});
    // Three lines have two gaps, so a leading of 10 adds 20.
    EXPECT_NEAR(led.textHeight(), plain.textHeight() + 20, 0.5);
}

// Every size up to the markup's cap, plain and as markup among smaller words, in fixed boxes at
// two pixel scales: no line reaches past the box, sizes that fit are drawn as asked, and the
// capped text still draws. Auto-height boxes grow instead.
TEST(Layout, AFixedBoxIsNeverOutgrownByItsText) {
    struct Box {
        float w, h, scale;
        bool wrap;
    } boxes[] = {{500, 100, 1, true}, {300, 40, 1, false}, {200, 30, 2, true}};
    for (const auto& b : boxes)
        for (int size = 4; size <= 256; size += size < 40 ? 3 : 21) {
            SCOPED_TRACE(std::to_string(int(b.h)) + "-high box at scale " + std::to_string(int(b.scale)) +
                         ", size " + std::to_string(size));
            const TextBox box{b.w, b.h, b.wrap, false, b.scale};
            const std::string markup = "<font size=\"" + std::to_string(size) + "\">HUGE</font> text";
            for (const auto& l :
                 {TextLayout::plain("HUGE", fmt(float(size)), box), TextLayout::html(markup, fmt(20), box)}) {
                ASSERT_FALSE(l.lines().empty());
                const int boxPx = int(std::round(b.h * b.scale));
                for (const auto& line : l.lines()) {
                    EXPECT_GE(line.y, 0);
                    EXPECT_LE(line.y + line.height, boxPx);
                }
                EXPECT_LE(l.textHeight(), b.h);
                EXPECT_GT(opaquePixels(l.render()), 0);
            }
            auto asked = TextLayout::plain("HUGE", fmt(float(size)), {b.w, 1000, b.wrap, false, b.scale});
            auto fitted = TextLayout::plain("HUGE", fmt(float(size)), box);
            if (asked.textHeight() <= b.h - 2 * TextLayout::kGutter) {
                EXPECT_EQ(fitted.lines()[0].pieces[0].pixelSize, asked.lines()[0].pieces[0].pixelSize);
            }
        }
    // Only the outsize run comes down: the words beside it keep their size.
    auto mixed = TextLayout::html("<font size=\"256\">HUGE</font> text", fmt(20), {500, 100, true});
    ASSERT_EQ(mixed.numLines(), 1u);
    ASSERT_EQ(mixed.lines()[0].pieces.size(), 2u);
    EXPECT_LT(mixed.lines()[0].pieces[0].pixelSize, 100);
    EXPECT_EQ(mixed.lines()[0].pieces[1].pixelSize, 20);
    auto grown = TextLayout::html("<font size=\"256\">HUGE</font>", fmt(20), {500, 100, true, true});
    EXPECT_EQ(grown.lines()[0].pieces[0].pixelSize, 256);
    EXPECT_GT(grown.boxHeight(), 256);
}

TEST(Layout, EmptyAndHostileTextIsSafe) {
    auto e = TextLayout::plain("", fmt(), {100, 40});
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(e.textWidth(), 0);
    // Empty text has no lines at all, so it is not even one line high.
    EXPECT_EQ(e.textHeight(), 0);
    std::string junk = "\xff\xfe\x01\x02\t\x7f\xc3";
    auto j = TextLayout::plain(junk, fmt(), {100, 40, true});
    EXPECT_NO_FATAL_FAILURE(j.render());
    EXPECT_NO_FATAL_FAILURE(TextLayout::plain("x", fmt(), {0, 0}).render());
    // A negative width, a height no int can hold and a pixel scale of zero: converting such values
    // unchecked to int would be undefined. The call only has to return.
    EXPECT_NO_FATAL_FAILURE(TextLayout::plain("x", fmt(), {-5, 1e30f, true, true, 0}).render());
}

// Runs on the renderer fixture, since these tests create textures and the layout tests above need
// only surfaces.
class TextRendererTest : public SoftwareRendererTest {};

TEST_F(TextRendererTest, IdenticalTextSharesOneRasterWhileHeld) {
    TextFormat f = fmt();
    // The count runs on across tests in the same process, so only differences from this value mean
    // something.
    int before = TextRenderer::rasterCount();
    auto a = TextRenderer::render("Loading...", false, f, {200, 40});
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(a.texture->width(), 200);
    EXPECT_EQ(a.texture->height(), 40);
    // The same text, markup flag, format and box give the texture that a still holds, and no new
    // raster.
    auto b = TextRenderer::render("Loading...", false, f, {200, 40});
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(TextRenderer::rasterCount(), before + 1);

    f.color = 0xFF0000;
    auto c = TextRenderer::render("Loading...", false, f, {200, 40});
    EXPECT_NE(c.texture, a.texture);
    // Differs from the first call only in the HTML flag, which is enough for a raster of its own
    // even though the text has no tags. With the new colour that makes three since the start.
    auto d = TextRenderer::render("Loading...", true, fmt(), {200, 40});
    EXPECT_NE(d.texture, a.texture);
    EXPECT_EQ(TextRenderer::rasterCount(), before + 3);

    // Empty text draws nothing.
    EXPECT_FALSE(TextRenderer::render("", false, f, {200, 40}).texture);
    // Auto-height reports the grown box.
    auto g = TextRenderer::render("a\nb\nc\nd", false, f, {200, 10, false, true});
    EXPECT_GT(g.boxHeight, 10);
    // Textures have whole pixels, so a fractional box height is rounded up and the last row is not
    // lost.
    EXPECT_EQ(g.texture->height(), std::ceil(g.boxHeight));
}

TEST(Fonts, AddedFoldersComeBeforeTheSystemFonts) {
    namespace fs = std::filesystem;
    // Looked up before the folder is added, so the check below also shows that an earlier answer
    // is not kept.
    std::string system = Fonts::file(Fonts::General, false);
    ASSERT_FALSE(system.empty());
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    fs::path dir = fs::path(build ? build : fs::temp_directory_path().string()) / "test-tmp" / "fonts";
    fs::create_directories(dir);
    // Overwriting lets the test run again over the copy from an earlier run.
    fs::copy_file(system, dir / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
    // Nothing here takes the folder out again, so later tests in the same process may get the
    // general font from it; it is a copy of the same file, so their text looks the same.
    Fonts::addFolder(dir.string());
    EXPECT_EQ(Fonts::file(Fonts::General, false), (dir / "DejaVuSans.ttf").string());
    // The bold cut is not in the folder: it still comes from the system.
    EXPECT_NE(Fonts::file(Fonts::General, true).find("/usr/share/fonts"), std::string::npos);
    EXPECT_GT(TextLayout::plain("still draws", fmt(), {200, 40}).textWidth(), 20);
}

TEST_F(TextRendererTest, ContentKeepsItsOwnFormatAndRendersOnlyOnChange) {
    auto shared = std::make_shared<TextFormat>("Verdana", 36, 0xFFFFFF, HAlign::Left, VAlign::Top);
    TextContent c;
    c.setBox(300, 60);
    c.setFormat(*shared);
    c.setText("Coins");
    // The content took its copy of the format above, so it must keep left and 36.
    shared->setHorizontalAlign("center"); // a later change of the shared style
    shared->size = 10;
    EXPECT_EQ(c.format().horizontalAlign, HAlign::Left);
    EXPECT_EQ(c.format().size, 36);

    auto first = c.rendered(1).texture;
    ASSERT_TRUE(first);
    int renders = c.renderCount();
    c.rendered(1);
    // Setting the values already held must leave the finished picture in place.
    c.setText("Coins");
    c.setFormat(c.format());
    c.setBox(300, 60);
    EXPECT_EQ(c.rendered(1).texture, first);
    EXPECT_EQ(c.renderCount(), renders);

    c.setText("More coins");
    EXPECT_NE(c.rendered(1).texture, first);
    EXPECT_EQ(c.renderCount(), renders + 1);
    c.rendered(2); // a new pixel scale renders again
    EXPECT_EQ(c.renderCount(), renders + 2);
    // 300 units at scale 2.
    EXPECT_EQ(c.rendered(2).texture->width(), 600);

    // Fixed size: a long text does not grow the box; auto-height does.
    c.setWordWrap(true);
    // With wrapping on, the text needs more height than the box has: the text height shows it,
    // while the box keeps its 60 until auto-height is turned on.
    c.setText("A message much longer than the field can hold on one line or even two lines of it");
    EXPECT_EQ(c.boxHeight(), 60);
    EXPECT_GT(c.textHeight(), 60);
    c.setAutoHeight(true);
    EXPECT_GT(c.boxHeight(), 60);
}
