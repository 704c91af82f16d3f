/*
 * Checks the parser that turns a small set of HTML into runs of formatted text, and the UTF-8
 * helpers beneath it. The tests pass markup and a base format to parseHtml, then compare the
 * joined text or look at the format of single runs. Bad markup and bad bytes must come out as
 * plain, valid text, and large input must still finish.
 */
#include "platform/text/Html.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Size and colour are set to values of their own, so a run that inherits them can be told from one
// whose tag sets them.
TextFormat base() {
    TextFormat f;
    f.size = 20;
    f.color = 0x123456;
    return f;
}
} // namespace

TEST(Html, OnlyTheInertSubsetSurvives) {
    // Pairs markup with the text that should remain. Unknown tags go but their content stays, even
    // that of a script. In "<<b>>" only the inner <b> is a tag, which leaves "<>". Character
    // numbers that are zero, a surrogate or past U+10FFFF (1114112 is the first too large) become
    // U+FFFD.
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<script>alert(1)</script>hi", "alert(1)hi"},
        {"<img src=\"http://example.invalid/x.png\">a<img src='y'/>", "a"},
        {"<a href=\"http://example.invalid\">link</a> <A HREF=x>up</A>", "link up"},
        {"<iframe src=x></iframe><object data=x>o</object><style>p{}</style>", "op{}"},
        {"a<br>b<br/>c<BR />d", "a\nb\nc\nd"},
        {"line1\nline2\r\nline3\rline4", "line1\nline2\nline3\nline4"},
        {"<!-- <b>hidden</b> -->shown<!-- unterminated", "shown"},
        {"<p>one</p><p align=\"right\">two</p>", "one\ntwo"},
        {"x<p>y", "x\ny"},
        // Malformed markup degrades to text.
        {"a < b and c<d", "a < b and c<d"},
        {"<b", "<b"},
        {"</b></font></p>x", "x"},
        {"<>", "<>"},
        {"<<b>>", "<>"},
        {"<font color=>x</font>", "x"},
        // Entities.
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#X43;&eacute;&euro;", "ABC\xC3\xA9\xE2\x82\xAC"},
        {"&#0;&#xD800;&#1114112;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&bogus; & &#xZZ; &amp", "&bogus; & &#xZZ; &amp"},
        {"&nbsp;", "\xC2\xA0"},
    };
    for (auto& c : cases)
        EXPECT_EQ(runsText(parseHtml(c.html, base())), c.text) << c.html;
}

TEST(Html, StylesNestAndUnbalancedTagsCloseSafely) {
    auto runs = parseHtml("<b>B<i>BI</b>plain<u>U</u><font color='#ff0000' size='30' face='Arial'>F</font>"
                          "<font size='+4'>R</font><font size='99999' color='#0f0'>H</font>",
                          base());
    // The runs are B, BI, plain, U, F, R and H; the test stops here on another count, as the
    // indexes below would then be wrong.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, "B");
    EXPECT_TRUE(runs[0].format.bold);
    EXPECT_FALSE(runs[0].format.italic);
    EXPECT_EQ(runs[1].text, "BI");
    EXPECT_TRUE(runs[1].format.bold && runs[1].format.italic);
    // </b> also closed the <i> opened inside it.
    EXPECT_EQ(runs[2].text, "plain");
    EXPECT_FALSE(runs[2].format.bold || runs[2].format.italic);
    EXPECT_TRUE(runs[3].format.underline);
    EXPECT_EQ(runs[4].format.color, 0xFF0000u);
    EXPECT_EQ(runs[4].format.size, 30);
    EXPECT_EQ(runs[4].format.font, "Arial");
    // A signed size is relative to the base: 20 + 4 = 24.
    EXPECT_EQ(runs[5].format.size, 24);
    EXPECT_EQ(runs[6].format.size, 256); // clamped
    // The short form #0f0 doubles each digit.
    EXPECT_EQ(runs[6].format.color, 0x00FF00u);
    EXPECT_EQ(runs[2].format.color, 0x123456u);
}

TEST(Html, ParagraphAlignmentAppliesToItsText) {
    TextFormat f = base();
    f.horizontalAlign = HAlign::Left;
    auto runs = parseHtml("a<p align='right'>r<b>b</b></p>c", f);
    ASSERT_GE(runs.size(), 4u);
    // The break before a paragraph belongs to the run in front of it and so keeps the outer
    // alignment.
    EXPECT_EQ(runs[0].text, "a\n");
    EXPECT_EQ(runs[0].format.horizontalAlign, HAlign::Left);
    EXPECT_EQ(runs[1].text, "r");
    EXPECT_EQ(runs[1].format.horizontalAlign, HAlign::Right);
    // The bold run takes over the alignment of the paragraph around it.
    EXPECT_EQ(runs[2].format.horizontalAlign, HAlign::Right);
    EXPECT_EQ(runsText(runs), "a\nrb\nc");
}

TEST(Html, HostileInputNeverBreaksTheParser) {
    std::string deep;
    // Opens 40,000 tags, each font adding 1 to the size, which would pass 20,000 without the upper
    // limit of 256.
    for (int i = 0; i < 20000; ++i)
        deep += "<b><font size='+1'>";
    deep += "x";
    // Closes more tags than were opened, among them an <i> that never was.
    for (int i = 0; i < 30000; ++i)
        deep += "</font></b></i>";
    auto runs = parseHtml(deep, base());
    EXPECT_EQ(runsText(runs), "x");
    EXPECT_LE(runs[0].format.size, 256);

    // Holds stray bytes, a lead byte cut off by a tag, and two bytes of a three-byte character
    // just before an entity. The entity must still come out as the whole character U+4E00.
    std::string junk = "\xff\xfe<b>\xc3</b>\xe4\xb8&#x4e00;";
    auto text = runsText(parseHtml(junk, base()));
    // Cleaning the result again changes nothing, which shows that it is already valid UTF-8.
    EXPECT_EQ(text, utf8::sanitize(text));
    EXPECT_NE(text.find("\xE4\xB8\x80"), std::string::npos);

    std::string s;
    // Rising and then falling order gives each byte, the zero byte included, different neighbours.
    // The parser only has to return.
    for (int i = 0; i < 256; ++i)
        s += char(i);
    for (int i = 0; i < 256; ++i)
        s += char(255 - i);
    EXPECT_NO_FATAL_FAILURE(parseHtml(s, base()));
}

TEST(Html, UnclosedTagsAndBareAmpersandsStayText) {
    // Each '<' without a later '>' and each '&' without a near ';' once scanned to the end of
    // the text: a few megabytes of them froze the frame thread for minutes.
    std::string lt;
    for (int i = 0; i < 500000; ++i)
        lt += "<a";
    // Only the last '&' forms an entity with "amp;" and turns into one '&', so a million
    // characters come out.
    std::string amp(1000000, '&');
    amp += "amp;";
    EXPECT_EQ(runsText(parseHtml(lt, base())), lt);
    std::string expect(1000000, '&');
    EXPECT_EQ(runsText(parseHtml(amp, base())), expect);
    // A tag before the unclosed tail still works, and a far ';' is no entity.
    EXPECT_EQ(runsText(parseHtml("<b>x</b><a<b", base())), "x<a<b");
    EXPECT_EQ(runsText(parseHtml("&aaaaaaaaaaaaaaaaaaaa;&lt;", base())), "&aaaaaaaaaaaaaaaaaaaa;<");
}

TEST(Utf8, InvalidInputIsReplacedAndEditsKeepWholeCharacters) {
    EXPECT_EQ(utf8::sanitize("a\xffz"), "a\xEF\xBF\xBDz");
    // Each byte of a bad sequence is replaced by a mark of its own, so a surrogate gives three.
    EXPECT_EQ(utf8::sanitize("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong
    EXPECT_EQ(utf8::sanitize("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
    EXPECT_EQ(utf8::sanitize("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // truncated
    EXPECT_EQ(utf8::length("未登录ab"), 5u);
    EXPECT_EQ(utf8::prefix("未登录ab", 2), "未登");
    std::string s = "aनम未";
    utf8::popBack(s);
    EXPECT_EQ(s, "aनम");
    utf8::popBack(s);
    EXPECT_EQ(s, "aन");
    // A stray continuation byte counts as one character, so removing it must not take the "a" as
    // well.
    std::string bad = "a\x80";
    utf8::popBack(bad);
    EXPECT_EQ(bad, "a");
}
