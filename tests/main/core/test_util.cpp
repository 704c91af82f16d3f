/*
 * Checks the core helpers for display text, tolerant JSON reading and request signing, mostly
 * through tables of an input and its exact result. The JSON tests set two policies side by side:
 * the plain getters turn bad input into 0 or an empty text, while the amount reader returns no
 * value at all. The signing tests change the key and settings of the whole process, so each puts
 * them back before it ends.
 */
#include "com/core/util/JsonValue.h"
#include "com/core/util/SignCore.h"
#include "com/core/util/Util.h"
#include "platform/app/Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace com::core::util;
using com::core::Json;

// A leading sign is set aside before counting, so "-1234" gives "-1,234". In "1234.56" the seven
// characters split from the right into .56, 234 and 1.
TEST(Util, GroupsFromTheRightKeepingTheSign) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"-", "-"},
        {"+", "+"},
        {"123", "123"},
        {"+12", "+12"},
        {"-1234", "-1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"10000", "10,000"},
        {"1234.56", "1,234,.56"},  // any character is grouped, a point too
        {"王王王王", "王,王王王"}, // characters, not bytes
    };
    for (auto c : cases)
        EXPECT_EQ(Util::transStrAddBreakStr(c.in), c.out) << c.in;
    // Group size 2 leaves the odd character in front: 1, 23, 45, 67. Size 0 means no grouping and
    // returns the text as it came.
    EXPECT_EQ(Util::transStrAddBreakStr("1234567", " ", 2), "1 23 45 67");
    EXPECT_EQ(Util::transStrAddBreakStr("1234567", ",", 0), "1234567");
}

// Length counts 16-bit units, and the ellipsis comes on top of it, only when something was cut.
// Seven letters and an emoji make 9 units, so at limit 8 the whole emoji goes and 7 units remain.
TEST(Util, CutsByTextUnitsNeverInsideACharacter) {
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600, two 16-bit units
    struct Case {
        std::string in;
        std::uint32_t length;
        std::string out;
    } cases[] = {
        {"abcdefghij", 8, "abcdefgh…"},
        {"abcdefgh", 8, "abcdefgh"},
        {"", 8, ""},
        {"王小明王小明王小明", 8, "王小明王小明王小…"},
        {"abcdefg" + emoji + "x", 8, "abcdefg…"}, // the pair would be split at unit 8
        {"abcdef" + emoji + "xy", 8, "abcdef" + emoji + "…"},
        {"abcdef" + emoji, 8, "abcdef" + emoji}, // exactly 8 units
        {"abcdefgh\xC3", 8, "abcdefgh…"},        // a broken tail byte is one unit
        {"abcdefg\xC3\xA9z", 8, "abcdefg\xC3\xA9…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::cuteStrByLength(c.in, c.length), c.out) << c.in;
    // Without a length the limit is 10: eleven letters keep ten and gain the ellipsis.
    EXPECT_EQ(Util::cuteStrByLength("abcdefghijk"), "abcdefghij…");
}

// Amounts under 100000 stay plain, then count in units of 100000, and from 10000000 in units of
// that size. Fractions are dropped: 2550000 / 100000 = 25.5 gives 25. The input 4294967296 +
// 10000000 would wrap to 10000000 in 32 bits and show 1 Crore instead of 430.
TEST(Util, ChipAmountsInLakhAndCroreWithoutWrapping) {
    struct Case {
        std::int64_t in;
        const char* out;
    } cases[] = {
        {0, "0"},
        {99999, "99999"},
        {100000, "1\nLakh"},
        {2550000, "25\nLakh"},
        {9999999, "99\nLakh"},
        {10000000, "1\nCrore"},
        {4294967295LL, "429\nCrore"},
        {4294967296LL + 10000000, "430\nCrore"},
        {1000000000000LL, "100000\nCrore"},
    };
    for (auto c : cases)
        EXPECT_EQ(Util::cuteNum(c.in), c.out) << c.in;
    EXPECT_EQ(Util::cuteNum(2550000.9), "25\nLakh");
    EXPECT_EQ(Util::cuteNum(5000000000.0), "500\nCrore");
    // NaN has no integer value to convert to, so it has to be caught first and shown as 0.
    EXPECT_EQ(Util::cuteNum(std::numeric_limits<double>::quiet_NaN()), "0");
}

TEST(Util, WanAndQueryString) {
    // The whole-number form is the default: 25000 / 10000 = 2.5 is cut to 2, and false keeps the
    // fraction. Exactly 10000 is still written out; the unit starts above it.
    EXPECT_EQ(Util::transNumToWan(25000), "2万");
    EXPECT_EQ(Util::transNumToWan(25000, false), "2.5万");
    EXPECT_EQ(Util::transNumToWan(10000), "10000");
    EXPECT_EQ(Util::transNumToWan(12.5), "12.5");

    // A repeated name keeps its last value, a name without "=" gets an empty one, the empty part
    // between "&&" is skipped, and only the first "=" splits, so x holds "y=z".
    auto q = Util::parseQueryString("http://h/p?a=1&b=&c&a=2&&x=y=z");
    EXPECT_EQ(q, (std::map<std::string, std::string>{{"a", "2"}, {"b", ""}, {"c", ""}, {"x", "y=z"}}));
    EXPECT_TRUE(Util::parseQueryString("http://h/p").empty());
}

// Numbers are cut toward zero and clamped to the type's range, not wrapped: 12884901888 is 3 *
// 2^32, which would wrap to 0 in 32 bits. memberText keeps a text exactly as sent, blanks
// included.
TEST(JsonValue, GettersTolerateWhatServersSend) {
    Json obj = Json::parse(R"({"text":"11","int":11,"real":11.7,"neg":"-1","abc":"abc","sp":" 12 ",
        "big":"12884901888","huge":1e300,"t":true,"nul":null,"arr":[1,"a"],"exp":"1e3","uns":18446744073709551615})");
    struct Case {
        const char* key;
        std::int64_t i64;
        std::int32_t i32;
        const char* text;
    } cases[] = {
        {"text", 11, 11, "11"},
        {"int", 11, 11, "11"},
        {"real", 11, 11, "11.7"},
        {"neg", -1, -1, "-1"},
        {"abc", 0, 0, "abc"},
        {"sp", 12, 12, " 12 "},
        {"big", 12884901888LL, std::numeric_limits<std::int32_t>::max(), "12884901888"},
        {"huge", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max(),
         "1e+300"},
        {"t", 1, 1, "true"},
        {"nul", 0, 0, ""},
        {"arr", 0, 0, "[1,\"a\"]"},
        {"exp", 1000, 1000, "1e3"},
        {"uns", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max(),
         "18446744073709551615"},
        {"missing", 0, 0, ""},
    };
    for (auto c : cases) {
        EXPECT_EQ(memberInt64(obj, c.key), c.i64) << c.key;
        EXPECT_EQ(memberInt32(obj, c.key), c.i32) << c.key;
        EXPECT_EQ(memberText(obj, c.key), c.text) << c.key;
    }
    EXPECT_EQ(memberText(Json::array({1}), "a"), "");
    EXPECT_EQ(numberText(3.0), "3");
    EXPECT_EQ(numberText(-0.5), "-0.5");
}

// A status passes when it amounts to zero, whether it comes as number, text, blank text or false.
// Null, arrays and objects fail, and "0x0" is not read as hexadecimal.
TEST(JsonValue, StatusTest) {
    struct Case {
        Json status;
        bool passes;
    } cases[] = {
        {0, true},
        {0.0, true},
        {-0.0, true},
        {"0", true},
        {" 0 ", true},
        {"00", true},
        {"0.0", true},
        {"", true},
        {"  ", true},
        {false, true},
        {1, false},
        {-1, false},
        {0.5, false},
        {"1", false},
        {"abc", false},
        {"0x0", false},
        {"0 1", false},
        {true, false},
        {nullptr, false},
        {Json::array(), false},
        {Json::array({0}), false},
        {Json::object({{"a", 0}}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusPasses(c.status), c.passes) << c.status.dump();
    // A reply must be an object with a status: a missing one fails, and so does a bare 0, though 0
    // passes as a status.
    EXPECT_FALSE(replyPasses(Json::object({{"data", "x"}})));
    EXPECT_FALSE(replyPasses(Json(0)));
    EXPECT_TRUE(replyPasses(Json::object({{"status", "0"}})));
}

// Stricter than the getters, which read true as 1 and "abc" as 0. The upper limit is 2^53 =
// 9007199254740992, up to which a double holds every whole number; one more is refused. The number
// 1e3 passes because parsing leaves just its value, while the text "1e3" still shows its exponent.
TEST(JsonValue, AmountsThatMayBecomeABalance) {
    using A = std::optional<std::int64_t>;
    struct Case {
        Json value;
        A amount;
    } cases[] = {
        {2500, 2500},
        {"2500000000", 2500000000LL},
        {2147483648.0, 2147483648LL},
        {" 12.7 ", 12},
        {"+7", 7},
        {1e3, 1000},
        // What the table refuses, the lobby refuses: signs, exponents, past 2^53.
        {"-1234", A()},
        {-1, A()},
        {"1e3", A()},
        {9007199254740992LL, 9007199254740992LL},
        {"9007199254740992", 9007199254740992LL},
        {9007199254740993LL, A()},
        {"9007199254740993", A()},
        {8888888888888888888ULL, A()},
        {"9223372036854775807", A()},
        {"9223372036854775808", A()},
        {1e300, A()},
        {"NaN", A()},
        {"abc", A()},
        {"", A()},
        {"+-5", A()},
        {"12abc", A()},
        {nullptr, A()},
        {true, A()},
        {Json::array({1}), A()},
        {Json::object({{"a", 1}}), A()},
        {18446744073709551615ULL, A()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toAmount(c.value), c.amount) << c.value.dump();
    Json obj = {{"haveMoney", "3000000000"}, {"bad", "x"}};
    EXPECT_EQ(memberAmount(obj, "haveMoney"), A(3000000000LL));
    // No value, rather than 0, lets a caller tell a bad or missing field from a real balance of
    // zero.
    EXPECT_EQ(memberAmount(obj, "bad"), A());
    EXPECT_EQ(memberAmount(obj, "missing"), A());
    EXPECT_EQ(memberAmount(Json::array(), "haveMoney"), A());
}

TEST(SignCore, UpperHexMd5OfTextTokenAndKey) {
    SignCore::setKey("0123456789abcdef0123456789abcdef");
    // Reference digests made with md5sum over the joined text.
    EXPECT_EQ(SignCore::newSign(std::string_view(R"({"playerId":"1"})"), ""),
              "F01761B9CD84310572B61A57B5070619");
    EXPECT_EQ(SignCore::newSign(std::string_view(R"({"nickName":"Zoë 王"})"), "tok"),
              "176CDDD7D47D93FEEC7BCEE30103C899");
    // No text at all yields an empty signature, whereas the empty record "{}" below is signed like
    // any other.
    EXPECT_EQ(SignCore::newSign(std::nullopt, ""), "");
    auto sign = SignCore::newSign(std::string_view("{}"), "");
    ASSERT_EQ(sign.size(), 32u);
    EXPECT_EQ(sign.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    SignCore::clearKey();
}

TEST(SignCore, KeyComesFromTheRunsSettingsUnlessGiven) {
    platform::Settings settings;
    settings.requestSigningKey = "0123456789abcdef0123456789abcdef";
    platform::Settings::setCurrent(settings);
    // Clearing drops only a key given by setKey, so hasKey still answers true from the settings.
    SignCore::clearKey();
    EXPECT_TRUE(SignCore::hasKey());
    EXPECT_EQ(SignCore::newSign(std::string_view(R"({"playerId":"1"})"), ""),
              "F01761B9CD84310572B61A57B5070619");
    SignCore::setKey("ffffffffffffffffffffffffffffffff");
    EXPECT_NE(SignCore::newSign(std::string_view(R"({"playerId":"1"})"), ""),
              "F01761B9CD84310572B61A57B5070619");
    // Both sources have to be emptied before hasKey turns false; this also leaves no key behind
    // for later tests.
    SignCore::clearKey();
    platform::Settings::setCurrent({});
    EXPECT_FALSE(SignCore::hasKey());
}
