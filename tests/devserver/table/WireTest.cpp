#include "devserver/table/Wire.h"

#include <gtest/gtest.h>

using namespace devserver::wire;

namespace {
std::vector<std::string> feedAll(FrameReader& r, std::string_view bytes) {
    std::vector<Message> out;
    EXPECT_TRUE(r.feed(bytes, out));
    std::vector<std::string> t;
    for (auto& m : out)
        t.push_back(std::to_string(m.code) + "|" + m.payload);
    return t;
}
} // namespace

TEST(Wire, FramesInOneReadAndSplitAnywhere) {
    const std::string bytes = "2@1001@&\n11@@&\n15@2,3,rose@&\n10@1000@&\n";
    const std::vector<std::string> want = {"2|1001", "11|", "15|2,3,rose", "10|1000"};
    FrameReader whole;
    EXPECT_EQ(feedAll(whole, bytes), want);
    // Every split point of the stream, in two reads.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        FrameReader r;
        auto got = feedAll(r, bytes.substr(0, cut));
        auto rest = feedAll(r, bytes.substr(cut));
        got.insert(got.end(), rest.begin(), rest.end());
        EXPECT_EQ(got, want) << "cut at " << cut;
    }
    // One byte at a time.
    FrameReader bytewise;
    std::vector<std::string> got;
    for (char c : bytes) {
        auto part = feedAll(bytewise, std::string(1, c));
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, want);
}

TEST(Wire, MalformedPiecesAreDropped) {
    FrameReader r;
    // No "@"; a code that is not a number; a CR before the code; an empty code; a plus sign; then a
    // good frame, which must still arrive.
    EXPECT_EQ(feedAll(r, "hello&\nabc@1@&\n\r7@@&\n@@&\n+7@@&\n 7@@&\n13@@&\n"),
              (std::vector<std::string>{"13|"}));
    // A stray "&" cuts a payload; the rest becomes a piece of its own (here code 1, which no
    // handler takes).
    EXPECT_EQ(feedAll(r, "2@10&01@&\n"), (std::vector<std::string>{"2|10", "1|"}));
    // Bytes without any terminator wait; too many of them fail the reader.
    FrameReader small(32);
    std::vector<Message> out;
    EXPECT_TRUE(small.feed(std::string(30, 'x'), out));
    EXPECT_FALSE(small.feed(std::string(10, 'x'), out));
    EXPECT_EQ(small.buffered(), 0u);
}

TEST(Wire, NumbersAndFields) {
    int i = 0;
    int64_t v = 0;
    EXPECT_TRUE(parseInt("-1", i));
    EXPECT_EQ(i, -1);
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "1.0", "0x1", "99999999999"})
        EXPECT_FALSE(parseInt(bad, i)) << bad;
    EXPECT_TRUE(parseWholeAmount("1000", v));
    EXPECT_EQ(v, 1000);
    EXPECT_TRUE(parseWholeAmount("400.0", v));
    EXPECT_EQ(v, 400);
    for (const char* bad : {"", "-200", "200.5", "2e3", "200.", ".5", "abc"})
        EXPECT_FALSE(parseWholeAmount(bad, v)) << bad;

    EXPECT_EQ(safeField("Ann@a&b#c;d,e\nf"), "Annabcdef");
    EXPECT_EQ(safeField("Ārjun 李"), "Ārjun 李");
    EXPECT_EQ(safeHead("http://h/p?a=1&b=2,3"), "http://h/p?a=1%$b=2%2C3");
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(frame(9, "2,true"), "9@2,true@&\n");
    EXPECT_EQ(frame(7, ""), "7@@&\n");
}
