/*
 * Checks the text buffer behind input fields: its character limit, backspace, cleaning of typed
 * text and digits-only mode. The edits return whether the text changed, and the tests read that
 * result together with the text.
 */
#include "platform/ui/TextEditBuffer.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextEditBuffer, MaximumLengthCountsCharactersNotBytes) {
    TextEditBuffer b;
    b.setMaxChars(4);
    EXPECT_TRUE(b.insert("未登"));
    EXPECT_TRUE(b.insert("录abc")); // only what fits
    EXPECT_EQ(b.text(), "未登录a");
    EXPECT_FALSE(b.insert("z"));
    EXPECT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "未登录");
    // Three of four places are taken, so only the first character goes in.
    EXPECT_TRUE(b.insert("नम"));
    EXPECT_EQ(b.text(), "未登录न");
    b.setMaxChars(2);
    EXPECT_EQ(b.text(), "未登");
    // Zero lifts the limit: 2 + 1000 characters are kept.
    b.setMaxChars(0);
    EXPECT_TRUE(b.insert(std::string(1000, 'x')));
    EXPECT_EQ(b.length(), 1002u);
}

TEST(TextEditBuffer, BackspaceRemovesWholeCharacters) {
    TextEditBuffer b;
    b.set("aé😀");
    EXPECT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "aé");
    EXPECT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "a");
    EXPECT_TRUE(b.backspace());
    EXPECT_FALSE(b.backspace());
    EXPECT_EQ(b.text(), "");
}

TEST(TextEditBuffer, TypedTextIsCleaned) {
    TextEditBuffer b;
    // Control bytes vanish, a line break of either kind or a tab becomes one space, and the
    // invalid byte becomes U+FFFD. The escape byte goes but its "[31m" stays as plain text.
    EXPECT_TRUE(b.insert("a\x01\x1b[31m\nb\r\nc\td\xff"));
    EXPECT_EQ(b.text(), "a[31m b c d\xEF\xBF\xBD");
    EXPECT_FALSE(b.insert("\x02\x03"));
    EXPECT_FALSE(b.set(b.text()));
}

TEST(TextEditBuffer, DigitsOnlyKeepsDigitsOfTypedPastedAndSetText) {
    TextEditBuffer b;
    b.set("ab12");
    // The filter also applies at once to text already held.
    b.setDigitsOnly(true);
    EXPECT_EQ(b.text(), "12");
    b.setMaxChars(5);
    EXPECT_FALSE(b.insert("x"));
    EXPECT_FALSE(b.insert("٣"));      // a digit of another script is no 0 to 9
    EXPECT_TRUE(b.insert("3a4-5 6")); // a paste: the digits, as far as they fit
    EXPECT_EQ(b.text(), "12345");
    EXPECT_FALSE(b.insert("7"));
    EXPECT_TRUE(b.set("+91 98"));
    EXPECT_EQ(b.text(), "9198");
}
