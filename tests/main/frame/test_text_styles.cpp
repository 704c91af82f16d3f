/*
 * Checks the font, size, colour and alignment that the style functions give to plain fields and to
 * inputs. The plain styles are held by reference and tested for identity and for state carried
 * between calls; the input styles are taken by value and also read back through a TextInput. As a
 * plain style keeps its last alignment, a check of its defaults needs a style that nothing earlier
 * in the process has aligned.
 */
#include "com/core/util/InputTextFormatStyle.h"
#include "com/core/util/TextFormatStyle.h"
#include "platform/display/TextField.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

using com::core::util::TextFormatStyle;
using platform::HAlign;
using platform::VAlign;

TEST(TextFormatStyle, SizesAndColoursOfTheStyles) {
    struct Case {
        // Default arguments are lost through a function pointer, so the loop has to pass both
        // alignments itself.
        platform::TextFormat& (*style)(const std::string&, const std::string&);
        float size;
        uint32_t colour;
    } cases[] = {
        {TextFormatStyle::format_12_ffffff, 12, 0xFFFFFF}, {TextFormatStyle::format_26_FB94C9, 26, 0xFB94C9},
        {TextFormatStyle::format_18_3AA9F1, 18, 0x3AA9F1}, {TextFormatStyle::format_20_139af2, 20, 0x139AF2},
        {TextFormatStyle::format_24_333333, 24, 0x333333}, {TextFormatStyle::format_26_b15c36, 26, 0xB15C36},
        {TextFormatStyle::format_24_10f7ff, 24, 0x10F7FF}, {TextFormatStyle::format_38_ffffff, 38, 0xFFFFFF},
    };
    for (auto& c : cases) {
        auto& f = c.style("", "");
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.color, c.colour);
        EXPECT_EQ(f.font, "Verdana");
        EXPECT_FALSE(f.bold);
    }
}

// One shared object per style; an alignment argument changes it for every later caller that
// passes none, while fields already made keep their own copy.
TEST(TextFormatStyle, AlignmentPassesFromOneCallerToTheNext) {
    auto& first = TextFormatStyle::format_30_D6D6D6();
    EXPECT_EQ(first.horizontalAlign, HAlign::Center);
    EXPECT_EQ(first.verticalAlign, VAlign::Center);
    EXPECT_EQ(&TextFormatStyle::format_30_D6D6D6(), &first);

    auto& f = TextFormatStyle::format_36_ffffff("left", "top");
    platform::TextField field(100, 40, "x", f);
    // Only the horizontal name is passed, so the vertical alignment stays at the Top set two
    // statements earlier. f is the same object and now reads Center too, which is why the field's
    // Left below proves a copy.
    auto& again = TextFormatStyle::format_36_ffffff("center");
    EXPECT_EQ(&again, &f);
    EXPECT_EQ(again.horizontalAlign, HAlign::Center);
    EXPECT_EQ(again.verticalAlign, VAlign::Top);
    EXPECT_EQ(field.format().horizontalAlign, HAlign::Left);
    EXPECT_EQ(field.format().verticalAlign, VAlign::Top);
    // An unknown name leaves the alignment alone.
    EXPECT_EQ(TextFormatStyle::format_36_ffffff("sideways", "").horizontalAlign, HAlign::Center);
}

// The input factories make a new format on each call, so one input's style never leaks to another.
TEST(InputTextFormatStyle, FactoriesStyleTheEditorAndThePrompt) {
    using com::core::util::InputTextFormatStyle;
    auto editor = InputTextFormatStyle::textFormat_20_ffffff();
    auto prompt = InputTextFormatStyle::textFormat_20_cccccc("right");
    EXPECT_EQ(editor.size, 20);
    EXPECT_EQ(editor.color, 0xFFFFFFu);
    // With no argument an input style starts at Left, where the plain style above starts at
    // Center.
    EXPECT_EQ(editor.horizontalAlign, HAlign::Left);
    EXPECT_EQ(prompt.color, 0xCCCCCCu);
    EXPECT_EQ(prompt.horizontalAlign, HAlign::Right);

    platform::TextInput input(300, 40);
    input.setTextEditorFactory([] { return InputTextFormatStyle::textFormat_20_ffffff(); });
    input.setPromptFactory([] { return InputTextFormatStyle::textFormat_20_cccccc(); });
    // Editor and prompt share size 20, so only the colours would show the two factories swapped.
    EXPECT_EQ(input.editorFormat().color, 0xFFFFFFu);
    EXPECT_EQ(input.promptFormat().color, 0xCCCCCCu);
    EXPECT_EQ(input.promptFormat().size, 20);
}
