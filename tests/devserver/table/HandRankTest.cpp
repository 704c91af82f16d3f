#include "devserver/table/HandRank.h"

#include <gtest/gtest.h>

using namespace devserver;

namespace {

Hand hand(std::string_view text) {
    auto h = parseCardText(text);
    EXPECT_TRUE(h) << text;
    return h.value_or(Hand{});
}

} // namespace

TEST(HandRank, EveryRankBeatsEveryLowerRank) {
    // Lowest first; each row is an ordinary example of its rank.
    const std::vector<std::pair<std::string, std::string>> ranks = {
        {"1,1;2,13;3,11", "High Card"},   // A-K-J offsuit
        {"1,2;2,2;3,3", "Pair"},          // lowest pair
        {"1,2;1,4;1,7", "Color"},         // lowest colour
        {"1,2;2,3;3,4", "Sequence"},      // 4-3-2
        {"2,2;2,3;2,4", "Pure Sequence"}, // 4-3-2 suited
        {"1,2;2,2;3,2", "Trail"},         // trail of twos
    };
    for (size_t i = 0; i < ranks.size(); ++i) {
        EXPECT_EQ(handName(evaluate(hand(ranks[i].first)).kind), ranks[i].second);
        for (size_t j = 0; j < ranks.size(); ++j) {
            const int c = compareHands(hand(ranks[i].first), hand(ranks[j].first));
            EXPECT_EQ(c, i < j ? -1 : (i > j ? 1 : 0)) << ranks[i].second << " vs " << ranks[j].second;
        }
    }
}

TEST(HandRank, OrderWithinRanks) {
    struct Case {
        const char* higher;
        const char* lower;
    };
    const Case cases[] = {
        {"1,1;2,13;3,12", "1,1;2,2;3,3"},   // A-K-Q is the top sequence, above A-2-3
        {"1,1;2,2;3,3", "1,13;2,12;3,11"},  // A-2-3 above K-Q-J
        {"1,13;2,12;3,11", "1,2;2,3;3,4"},  // K-Q-J above 4-3-2
        {"4,1;4,13;4,12", "4,1;4,2;4,3"},   // the same for pure sequences
        {"1,1;2,1;3,1", "1,13;2,13;3,13"},  // trail of aces is the highest trail
        {"1,13;2,13;3,2", "1,12;2,12;3,1"}, // pair rank before kicker
        {"1,9;2,9;3,5", "3,9;4,9;1,4"},     // same pair: kicker decides
        {"1,1;2,2;3,2", "1,13;2,2;3,2"},    // ace kicker above king kicker
        {"1,1;2,13;3,3", "1,1;2,12;3,11"},  // high card: second card decides
        {"1,1;2,12;3,3", "1,1;2,12;3,2"},   // high card: third card decides
        {"2,1;2,10;2,3", "3,13;3,12;3,10"}, // colour: ace high
    };
    for (const Case& c : cases) {
        EXPECT_GT(compareHands(hand(c.higher), hand(c.lower)), 0) << c.higher << " vs " << c.lower;
        EXPECT_LT(compareHands(hand(c.lower), hand(c.higher)), 0) << c.lower << " vs " << c.higher;
    }
}

TEST(HandRank, ExactTiesAndOrderFreeEvaluation) {
    EXPECT_EQ(compareHands(hand("1,1;2,13;3,12"), hand("2,12;3,1;4,13")), 0); // A-K-Q both ways
    EXPECT_EQ(compareHands(hand("1,5;2,5;3,9"), hand("4,9;3,5;1,5")), 0);     // the same pair and kicker
    EXPECT_EQ(compareHands(hand("1,1;1,7;1,4"), hand("2,4;2,1;2,7")), 0);     // colours of equal ranks
    EXPECT_EQ(evaluate(hand("3,3;1,1;2,2")).kind, HandKind::Sequence);        // A-2-3 in any order
    EXPECT_EQ(evaluate(hand("1,12;1,1;1,13")).kind, HandKind::PureSequence);  // Q-A-K suited
    EXPECT_EQ(evaluate(hand("1,13;2,1;3,2")).kind, HandKind::HighCard);       // K-A-2 wraps: no sequence
}

TEST(HandRank, CardText) {
    const Hand h{{{1, 12}, {2, 1}, {4, 13}}};
    EXPECT_EQ(cardText(h), "1,12;2,1;4,13");
    EXPECT_EQ(parseCardText("1,12;2,1;4,13"), h);
    for (const char* bad : {"", "1,12;2,1", "1,12;2,1;4,13;1,1", "0,5;1,1;1,2", "1,14;1,1;1,2", "a,1;1,1;1,2",
                            "1,2;1,3;1,", "1 ,2;1,3;1,4"})
        EXPECT_FALSE(parseCardText(bad)) << bad;
}
