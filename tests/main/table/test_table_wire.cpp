// The framing, the field readers and the per-code parsers on their own, without sockets.

#include "com/teenpatti/service/TableMessages.h"
#include "com/teenpatti/service/TableWire.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace com::teenpatti::service;
namespace msg = com::teenpatti::service::msg;

namespace {

struct Split {
    std::vector<std::string> reads;
    std::vector<std::pair<std::string, std::string>> messages; // code text, payload
    std::string rest;
};

std::vector<std::pair<std::string, std::string>>
feedAll(MessageSplitter& s, const std::vector<std::string>& reads, bool* fits = nullptr) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& r : reads) {
        std::vector<RawMessage> out;
        const bool ok = s.feed(r, out);
        if (fits) *fits = ok;
        for (auto& m : out)
            got.emplace_back(m.code, m.payload);
    }
    return got;
}

} // namespace

TEST(TableWire, SplitterCutsAsTheServerWrites) {
    const std::vector<Split> cases = {
        // A message over two reads, also inside a character and between "@" and "&".
        {{"9@1,tr", "ue@&\n"}, {{"9", "1,true"}}, "\n"},
        {{"-1@caf\xC3", "\xA9 ok@&\n"}, {{"-1", "caf\xC3\xA9 ok"}}, "\n"},
        {{"2@0@", "&\n"}, {{"2", "0"}}, "\n"},
        // Three in one read, in order; a read ending inside a message keeps that part.
        {{"2@0@&\n9@1,true@&\n16@1@&\n14@2#"}, {{"2", "0"}, {"9", "1,true"}, {"16", "1"}}, "\n14@2#"},
        // An inner LF reaches the handler; only one leading LF is dropped.
        {{"-1@a\nb@&\n"}, {{"-1", "a\nb"}}, "\n"},
        {{"\n\n-1@x@&"}, {{"\n-1", "x"}}, ""},
        // A stray "&" waits until "@&" is buffered, then cuts; a piece without "@" is dropped.
        {{"abc&def", "9@1,true@&\n"}, {{"def9", "1,true"}}, "\n"},
        {{"junk&11@@&\n"}, {{"11", ""}}, "\n"},
        // A CR is not stripped: the next message's code no longer reads.
        {{"9@1,true@&\r\n10@0,200,100@&\n"}, {{"9", "1,true"}, {"\r\n10", "0,200,100"}}, "\n"},
        // Invalid UTF-8 becomes U+FFFD; a third "@" field is not used.
        {{"-1@\xFF@x@&\n"}, {{"-1", "\xEF\xBF\xBD"}}, "\n"},
        // Nothing is cut before "@&".
        {{"9@1,true&&"}, {}, "9@1,true&&"},
    };
    for (const auto& c : cases) {
        MessageSplitter s;
        EXPECT_EQ(feedAll(s, c.reads), c.messages) << c.reads.front();
        std::vector<RawMessage> none;
        EXPECT_EQ(s.buffered(), c.rest.size()) << c.reads.front();
    }
}

TEST(TableWire, SplitterCapsEveryMessageAt64KiB) {
    const size_t cap = MessageSplitter::kMaxMessage;
    {
        MessageSplitter s;
        bool fits = false;
        feedAll(s, {std::string(cap, 'x')}, &fits);
        EXPECT_TRUE(fits);
        feedAll(s, {"y"}, &fits); // still waiting, now past the cap
        EXPECT_FALSE(fits);
        EXPECT_EQ(s.buffered(), 0u);
    }
    {
        // A complete message over the cap: the ones before it come out, then the connection ends.
        MessageSplitter s;
        bool fits = true;
        auto got = feedAll(s, {"2@0@&\n-1@" + std::string(cap, 'a') + "@&\n9@0,true@&\n"}, &fits);
        EXPECT_FALSE(fits);
        EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"2", "0"}}));
        EXPECT_EQ(s.buffered(), 0u);
    }
    {
        // The start of the next message after good ones, over the cap.
        MessageSplitter s;
        bool fits = true;
        auto got = feedAll(s, {"2@0@&\n" + std::string(cap + 1, 'b')}, &fits);
        EXPECT_FALSE(fits);
        EXPECT_EQ(got.size(), 1u);
    }
}

TEST(TableWire, Readers) {
    const std::vector<std::pair<std::string, std::optional<int>>> ints = {
        {"3", 3},
        {" 3\t", 3},
        {"+3", 3},
        {"-1", -1},
        {"2.9", 2},
        {"-2.9", -2},
        {"4.", 4},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"1x", std::nullopt},
        {".5", std::nullopt},
        {"1e2", std::nullopt},
        {"\r\n10", std::nullopt},
        {"- 1", std::nullopt},
        {"99999999999999999999", std::nullopt}};
    for (const auto& [text, want] : ints) {
        auto got = readInt(text);
        EXPECT_EQ(got ? std::optional<int>(*got) : std::nullopt, want) << "[" << text << "]";
    }
    EXPECT_EQ(readSeat("4"), 4);
    EXPECT_EQ(readSeat("5"), std::nullopt);
    EXPECT_EQ(readSeat("-1"), std::nullopt);
    EXPECT_EQ(readSeat("x"), std::nullopt); // "16@x" no longer folds seat 0

    const std::vector<std::pair<std::string, std::optional<double>>> amounts = {
        {"150", 150},
        {" 150 ", 150},
        {"+150", 150},
        {"150.5", 150.5},
        {"0", 0},
        {"9007199254740992", 9007199254740992.0},
        {"9007199254740993", std::nullopt},
        {"9007199254740992.5", std::nullopt},
        {"-5", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"4294967296", 4294967296.0}};
    for (const auto& [text, want] : amounts)
        EXPECT_EQ(readAmount(text), want) << "[" << text << "]";

    using platform::Json;
    EXPECT_EQ(jsonAmount(Json(200)), 200);
    EXPECT_EQ(jsonAmount(Json("300")), 300);
    EXPECT_EQ(jsonAmount(Json(-1)), std::nullopt);
    EXPECT_EQ(jsonAmount(Json(true)), std::nullopt);
    EXPECT_EQ(jsonAmount(Json(1e300)), std::nullopt);
    EXPECT_EQ(jsonAmount(Json::array()), std::nullopt);
}

TEST(TableWire, AmountTextNeverShowsAnExponent) {
    const std::vector<std::pair<double, std::string>> cases = {{0, "0"},
                                                               {150, "150"},
                                                               {75.5, "75.5"},
                                                               {0.1, "0.1"},
                                                               {1e-7, "0.0000001"},
                                                               {4294967296.0, "4294967296"},
                                                               {9007199254740992.0, "9007199254740992"},
                                                               {18014398509481984.0, "18014398509481984"},
                                                               {-0.0, "0"}};
    for (const auto& [v, want] : cases) {
        EXPECT_EQ(amountText(v), want) << v;
        if (v <= kMaxAmount) {
            EXPECT_EQ(readAmount(amountText(v)).value_or(-1), v + 0.0);
        }
    }
}

TEST(TableWire, CardTexts) {
    EXPECT_EQ(readCards("1,12;2,1;4,13"), "1,12;2,1;4,13");
    EXPECT_EQ(readCards("1,12.0;2, 1;4,+13"), "1,12;2,1;4,13");
    for (const char* bad :
         {"", "1,12;2,1", "1,12;2,1;4,13;1,1", ",5;1,1;1,2", "1,x;1,1;1,2", "1,2,3;1,1;1,2", "1;2;3"})
        EXPECT_EQ(readCards(bad), "") << bad;
}

TEST(TableWire, FramesTheClientSends) {
    EXPECT_EQ(frameText(2, "1001"), "2@1001@&\n");
    EXPECT_EQ(frameText(7, ""), "7@@&\n");
    EXPECT_EQ(frameText(10, "500"), "10@500@&\n");
    EXPECT_EQ(frameText(15, "2,3,rose"), "15@2,3,rose@&\n");
    for (const char* bad : {"1@2", "a&b", "x\ny", "x\r"})
        EXPECT_EQ(frameText(2, bad), std::nullopt) << bad;
}

namespace {
template <class T> bool reads(const msg::Parsed<T>& p) {
    return std::holds_alternative<T>(p);
}
} // namespace

TEST(TableParsers, EachCodeReadsWholeOrNotAtAll) {
    // Needs, per code: what must read for the message to apply.
    EXPECT_TRUE(reads(msg::parseSeat("3")));
    EXPECT_FALSE(reads(msg::parseSeat("7")));
    EXPECT_FALSE(reads(msg::parseSeat("")));

    auto over = msg::parseGameOver("2#900#Pair#1,2;2,2;3,9");
    ASSERT_TRUE(reads(over));
    EXPECT_EQ(std::get<msg::GameOver>(over).coins, 900);
    EXPECT_TRUE(reads(msg::parseGameOver("2#900")));
    EXPECT_FALSE(reads(msg::parseGameOver("2#NaN#Pair#")));
    EXPECT_FALSE(reads(msg::parseGameOver("2")));
    EXPECT_FALSE(reads(msg::parseGameOver("9#900#Pair#")));

    EXPECT_TRUE(reads(msg::parseRemoval("Bye#3")));
    EXPECT_FALSE(reads(msg::parseRemoval("Bye")));
    EXPECT_FALSE(reads(msg::parseRemoval("Bye#x")));

    auto turn = msg::parseTurn("-7,true");
    ASSERT_TRUE(reads(turn)); // any integer turn
    EXPECT_EQ(std::get<msg::Turn>(turn).seat, -7);
    EXPECT_TRUE(std::get<msg::Turn>(turn).passLun);
    EXPECT_FALSE(std::get<msg::Turn>(msg::parseTurn("2,TRUE")).passLun);
    EXPECT_FALSE(reads(msg::parseTurn("2")));
    EXPECT_FALSE(reads(msg::parseTurn("x,true")));

    EXPECT_TRUE(reads(msg::parseBet("1,200,100")));
    for (const char* bad : {"1,200", "1,NaN,100", "1,-5,100", "5,200,100", "1,200,1e3"})
        EXPECT_FALSE(reads(msg::parseBet(bad))) << bad;

    EXPECT_TRUE(reads(msg::parseKanPai("3")));
    EXPECT_TRUE(reads(msg::parseKanPai("3#1,2;2,2;3,9#Pair")));
    EXPECT_FALSE(reads(msg::parseKanPai("#1,2;2,2;3,9")));

    EXPECT_TRUE(reads(msg::parseBiPai("1#2")));
    EXPECT_EQ(std::get<msg::BiPai>(msg::parseBiPai("1#2#1,1;1,2;1,3")).cards, "1,1;1,2;1,3");
    EXPECT_FALSE(reads(msg::parseBiPai("7#2")));
    EXPECT_FALSE(reads(msg::parseBiPai("1")));

    EXPECT_TRUE(reads(msg::parseSkill("-1,9,rose"))); // seats are any integers here
    EXPECT_FALSE(reads(msg::parseSkill("1,2")));
    EXPECT_FALSE(reads(msg::parseSkill("a,2,rose")));

    EXPECT_EQ(msg::parseNotice("Go#1").kind, 1);
    EXPECT_EQ(msg::parseNotice("Go").kind, 0);
    EXPECT_EQ(msg::parseNotice("Go#x").kind, 0);
    EXPECT_EQ(msg::parseNotice("Go#1").text, "Go");

    auto seat = msg::parseSiteDown("3,1001,Carol,20000,3,1,2,extra");
    ASSERT_TRUE(reads(seat));
    EXPECT_EQ(std::get<msg::Seat>(seat).record.playerName, "Carol");
    EXPECT_EQ(std::get<msg::Seat>(seat).head, "2");
    for (const char* bad : {"3,1001,Carol,20000,3,1", "5,1001,Carol,20000,3,1,2", "3,1001,Carol,-1,3,1,2",
                            "3,1001,Carol,lots,3,1,2"})
        EXPECT_FALSE(reads(msg::parseSiteDown(bad))) << bad;
}

TEST(TableParsers, SnapshotSkipsWhatDoesNotRead) {
    // One folded record and a trailing ";", an empty chip field, no fourth field.
    auto a = msg::parseInitDesk("0,2001,Asha,5000,1,2,0,true;#0#");
    ASSERT_TRUE(reads(a));
    const auto& d = std::get<msg::InitDesk>(a);
    ASSERT_EQ(d.seats.size(), 1u);
    EXPECT_TRUE(d.seats[0].folded);
    EXPECT_TRUE(d.chips.empty());
    EXPECT_FALSE(d.raises.has_value());

    // A bad record alone is skipped; chips that are no amount are left out; a raise that is no
    // amount hides its button; fields that are no JSON arrays count as absent.
    auto b = msg::parseInitDesk("1,x,Bad,NaN,0,0,1,false;;9,y,Bad,1,0,0,1,false;3,2002,Bala,7000,0,0,3,false;"
                                "#450#[100,\"50\",\"NaN\",-3,{}]#"
                                "[100,\"x\",500,1000,2000,4000]");
    ASSERT_TRUE(reads(b));
    const auto& e = std::get<msg::InitDesk>(b);
    ASSERT_EQ(e.seats.size(), 1u);
    EXPECT_EQ(e.seats[0].seat.seat, 3);
    EXPECT_FALSE(e.seats[0].folded);
    EXPECT_EQ(e.pot, 450);
    EXPECT_EQ(e.chips, (std::vector<double>{100, 50}));
    ASSERT_TRUE(e.raises.has_value());
    EXPECT_EQ((*e.raises)[0], 100);
    EXPECT_EQ((*e.raises)[1], std::nullopt);
    EXPECT_EQ((*e.raises)[4], 2000);

    auto c = msg::parseInitDesk("#0#nonsense#{\"a\":1}");
    ASSERT_TRUE(reads(c));
    EXPECT_FALSE(std::get<msg::InitDesk>(c).raises.has_value());

    // At most 200 chips are drawn; the pot is its own field.
    std::string many = "[";
    for (int i = 0; i < 500; ++i)
        many += (i ? ",1" : "1");
    many += "]";
    EXPECT_EQ(std::get<msg::InitDesk>(msg::parseInitDesk("#500#" + many)).chips.size(), 200u);

    EXPECT_FALSE(reads(msg::parseInitDesk("0,2001,Asha,5000,1,2,0,true;")));
    EXPECT_FALSE(reads(msg::parseInitDesk("#x##")));
}
