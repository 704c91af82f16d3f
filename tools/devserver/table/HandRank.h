#pragma once
// Cards and the six hand ranks, with the ordinary comparison: aces high, A-K-Q the top sequence and
// A-2-3 the next one.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

struct Card {
    int suit = 0;  // 1..4
    int value = 0; // 1..13, 1 = ace
    bool operator==(const Card&) const = default;
};

using Hand = std::array<Card, 3>;

enum class HandKind { HighCard = 0, Pair, Color, Sequence, PureSequence, Trail };

struct HandValue {
    HandKind kind = HandKind::HighCard;
    std::array<int, 3> ranks{}; // tie-break keys, most significant first (ace = 14)
    auto operator<=>(const HandValue&) const = default;
};

bool validCard(const Card& c);
HandValue evaluate(const Hand& hand);
// < 0 when a is lower, 0 on an exact tie, > 0 when a is higher.
int compareHands(const Hand& a, const Hand& b);

// The wire name: "Trail", "Pure Sequence", "Sequence", "Color", "Pair", or "High Card".
std::string handName(HandKind kind);

// "suit,value;suit,value;suit,value" in dealing order.
std::string cardText(const Hand& hand);
// Parses card text back (for a stored biggest hand); nothing when it is not three valid cards.
std::optional<Hand> parseCardText(std::string_view text);

} // namespace devserver
