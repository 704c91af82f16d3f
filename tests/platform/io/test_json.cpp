/*
 * Checks the JSON writer, the strict parser and the loose member reads through exact strings and
 * member kinds. Text enters through jsonParse, whose result tests false for bad input, and leaves
 * through jsonStringify, so several cases check one with the help of the other. The loose reads
 * jsonText and jsonNumber work on an object that is already parsed. The tests share no state and
 * may run in any order.
 */
#include "platform/io/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(JsonWriter, EscapeTable) {
    struct Case {
        // Both sides are std::string so that a case can hold a NUL byte; that case passes its
        // length of 3, since a bare literal would end at the first byte. Literals are split after
        // \xff because a following "b" would be read as another hex digit.
        std::string in, out;
    } cases[] = {
        {"plain", R"("plain")"},
        {"q\"b\\", R"("q\"b\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x0b\x1b", R"("\u000b\u001b")"},
        {"\x7f /<>", "\"\x7f /<>\""}, // DEL, "/" and angle brackets raw
        {"राज 😀 é", "\"राज 😀 é\""},   // non-ASCII raw
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                                      // stray byte replaced
        {"\xC3", "\"\xEF\xBF\xBD\""},                                 // truncated sequence
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                 // overlong "/"
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // surrogate
    };
    for (auto& c : cases)
        EXPECT_EQ(jsonStringify(Json(c.in)), c.out) << c.out;
    // Keys follow the same rules.
    Json o;
    o["k\n\xff"] = 1;
    EXPECT_EQ(jsonStringify(o), "{\"k\\n\xEF\xBF\xBD\":1}");
}

TEST(JsonWriter, CompactInInsertionOrderWithNumberRules) {
    Json o;
    o["playerId"] = "10086";
    o["zeta"] = 3;
    // Whole doubles lose their fraction and the sign of zero, so 3.0 gives 3 and -0.0 gives 0, as
    // in JavaScript.
    o["alpha"] = 3.0;
    o["neg"] = -0.0;
    o["half"] = 2.5;
    o["tenth"] = 0.1;
    o["big"] = 1e21;
    o["large"] = 123456789012345.0;
    o["tiny"] = 1.5e-7;
    // JSON has no spelling for NaN or infinity, so both are written as null.
    o["nan"] = std::nan("");
    o["inf"] = std::numeric_limits<double>::infinity();
    // The largest 64-bit unsigned value would turn negative as a signed integer and lose digits as
    // a double.
    o["u"] = std::uint64_t(18446744073709551615ull);
    o["list"] = Json::array({1, "two", true, nullptr, Json::object()});
    EXPECT_EQ(jsonStringify(o), R"({"playerId":"10086","zeta":3,"alpha":3,"neg":0,"half":2.5,"tenth":0.1,)"
                                R"("big":1e+21,"large":123456789012345,"tiny":1.5e-7,"nan":null,"inf":null,)"
                                R"("u":18446744073709551615,"list":[1,"two",true,null,{}]})");
}

TEST(JsonParser, AcceptsOneValueAndTellsKindsApart) {
    auto j = jsonParse("\xEF\xBB\xBF {\"n\":0,\"t\":\"0\",\"b\":false,\"z\":null,\"a\":[],\"o\":{}} \r\n\t");
    ASSERT_TRUE(j);
    EXPECT_EQ(jsonMemberKind(*j, "n"), JsonKind::Number);
    EXPECT_EQ(jsonMemberKind(*j, "t"), JsonKind::Text);
    EXPECT_EQ(jsonMemberKind(*j, "b"), JsonKind::Bool);
    EXPECT_EQ(jsonMemberKind(*j, "z"), JsonKind::Null);
    EXPECT_EQ(jsonMemberKind(*j, "a"), JsonKind::Array);
    EXPECT_EQ(jsonMemberKind(*j, "o"), JsonKind::Object);
    EXPECT_EQ(jsonMemberKind(*j, "missing"), JsonKind::Missing);
    // Asking a value that is not an object for a member gives Missing rather than an error.
    EXPECT_EQ(jsonMemberKind(Json(5), "n"), JsonKind::Missing);
    // Members keep the order of the text.
    EXPECT_EQ(j->begin().key(), "n");
    EXPECT_EQ(jsonStringify(*jsonParse(R"({"b":1,"a":2})")), R"({"b":1,"a":2})");
    EXPECT_TRUE(jsonParse("7") && jsonParse("\"x\"") && jsonParse("null"));
}

TEST(JsonParser, RejectsWhatIsNotExactlyOneValue) {
    const char* bad[] = {"",     "   ",     "\xEF\xBB\xBF",     "{\"a\":1} x", "{\"a\":1}{}",
                         "[1,]", "{'a':1}", "<html>500</html>", "\"\xff\"",    "{\"a\":1",
                         "nul",  "1 2",     "\"a\" \"b\""};
    for (auto b : bad)
        EXPECT_FALSE(jsonParse(b)) << b;
    // This is unclosed as well as very deep; the parser has to return failure without running out
    // of stack. The 100 closed levels below must still pass.
    EXPECT_FALSE(jsonParse(std::string(100000, '[')));
    std::string deepOk = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(jsonParse(deepOk));
    auto huge = jsonParse("[1e999999]"); // must not throw
    // Refusing the number and accepting it are both allowed, but an accepted one must be written
    // as null.
    if (huge) {
        EXPECT_EQ(jsonStringify(*huge), "[null]");
    }
}

TEST(JsonParser, RepeatedNamesAndWideObjects) {
    // A repeated name keeps its first place and takes the last value, at every depth.
    auto j = jsonParse(R"({"a":1,"b":{"x":1,"y":2,"x":[3]},"a":"last"})");
    ASSERT_TRUE(j);
    EXPECT_EQ(jsonStringify(*j), R"({"a":"last","b":{"x":[3],"y":2}})");
    // A reply with a great many members (names were once looked up one by one on every
    // insert, which made such a reply freeze the frame for minutes).
    std::string wide = "{";
    for (int i = 0; i < 200000; ++i)
        wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    wide += ",\"k7\":\"again\"}";
    auto w = jsonParse(wide);
    ASSERT_TRUE(w);
    // The text holds 200001 members, and the second "k7" replaces the first instead of adding one.
    EXPECT_EQ(w->size(), 200000u);
    EXPECT_EQ(jsonText(*w, "k7"), "again");
    EXPECT_EQ(jsonText(*w, "k199999"), "199999");
    EXPECT_EQ(std::next(w->begin(), 7).key(), "k7");
}

TEST(JsonLoose, TextAndNumberReads) {
    auto j = *jsonParse(R"({"i":12,"f":2.5,"s":" 0.0 ","x":"0.1.2","e":"","b":true,"z":null,"h":"0x10"})");
    EXPECT_EQ(jsonText(j, "i"), "12");
    EXPECT_EQ(jsonText(j, "f"), "2.5");
    EXPECT_EQ(jsonText(j, "s"), " 0.0 ");
    EXPECT_EQ(jsonText(j, "b"), "true");
    EXPECT_EQ(jsonText(j, "z"), "");
    EXPECT_EQ(jsonText(j, "missing"), "");
    EXPECT_EQ(jsonNumber(j, "i"), 12.0);
    EXPECT_EQ(jsonNumber(j, "s"), 0.0);
    // A number must use up the whole string, so "0.1.2" is not read as 0.1. Empty text is not
    // zero, hex is refused, and true does not count as 1. Blanks around a number are fine, as "
    // 0.0 " shows.
    EXPECT_FALSE(jsonNumber(j, "x"));
    EXPECT_FALSE(jsonNumber(j, "e"));
    EXPECT_FALSE(jsonNumber(j, "h"));
    EXPECT_FALSE(jsonNumber(j, "b"));
    EXPECT_EQ(jsonToNumber(Json("-3e2")), -300.0);
    EXPECT_EQ(jsonToNumber(Json(".5")), 0.5);
}
