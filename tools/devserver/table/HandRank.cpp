/*
 * Reduces three cards to a kind plus tie-break keys, so that ranking two hands becomes one
 * comparison, kind first and then the keys in order. evaluate() sorts the values with the ace as
 * 14 and tests for the kinds; compareHands() compares two such results. Suits matter only in
 * whether all three match, so different hands can tie. The text functions convert hands to card
 * text and back, and only the parser checks card ranges.
 */
#include "devserver/table/HandRank.h"

#include <algorithm>
#include <charconv>

namespace devserver {

namespace {

int highRank(int value) {
    return value == 1 ? 14 : value;
}

// Sequence strength: A-K-Q on top, A-2-3 next, then K-Q-J down to 4-3-2. Zero when not a sequence.
int sequenceKey(std::array<int, 3> r) { // r sorted high to low, ace = 14
    // The ace cases must come first. The general rule below would give A-K-Q 14 - 2 = 12, the key
    // of A-2-3, and would miss A-2-3, which is sorted as 14, 3, 2. It gives K-Q-J 11 and 4-3-2 2.
    if (r[0] == 14 && r[1] == 13 && r[2] == 12) return 13;
    if (r[0] == 14 && r[1] == 3 && r[2] == 2) return 12;
    if (r[0] == r[1] + 1 && r[1] == r[2] + 1) return r[0] - 2;
    return 0;
}

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

bool validCard(const Card& c) {
    return c.suit >= 1 && c.suit <= 4 && c.value >= 1 && c.value <= 13;
}

HandValue evaluate(const Hand& hand) {
    std::array<int, 3> r{highRank(hand[0].value), highRank(hand[1].value), highRank(hand[2].value)};
    std::sort(r.begin(), r.end(), std::greater<>());
    const bool sameSuit = hand[0].suit == hand[1].suit && hand[1].suit == hand[2].suit;
    HandValue v;
    // The values are sorted, so equal ends mean that all three are equal.
    if (r[0] == r[2]) {
        v.kind = HandKind::Trail;
        v.ranks = {r[0], 0, 0};
    } else if (int seq = sequenceKey(r)) {
        // Sequences are tested before the plain same-suit case, which would otherwise take every
        // pure sequence as a Color.
        v.kind = sameSuit ? HandKind::PureSequence : HandKind::Sequence;
        v.ranks = {seq, 0, 0};
    } else if (sameSuit) {
        v.kind = HandKind::Color;
        v.ranks = r;
    } else if (r[0] == r[1] || r[1] == r[2]) {
        v.kind = HandKind::Pair;
        const int pair = r[1]; // the middle card always belongs to the pair
        // Sorted values 9, 9, 4 give pair 9 and kicker 4; 14, 9, 9 give pair 9 and kicker 14.
        const int kicker = r[0] == r[1] ? r[2] : r[0];
        v.ranks = {pair, kicker, 0};
    } else {
        v.kind = HandKind::HighCard;
        v.ranks = r;
    }
    return v;
}

int compareHands(const Hand& a, const Hand& b) {
    const auto c = evaluate(a) <=> evaluate(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string handName(HandKind kind) {
    switch (kind) {
    case HandKind::Trail:
        return "Trail";
    case HandKind::PureSequence:
        return "Pure Sequence";
    case HandKind::Sequence:
        return "Sequence";
    case HandKind::Color:
        return "Color";
    case HandKind::Pair:
        return "Pair";
    case HandKind::HighCard:
        break;
    }
    return "High Card";
}

std::string cardText(const Hand& hand) {
    std::string s;
    for (size_t i = 0; i < hand.size(); ++i) {
        if (i) s += ';';
        s += std::to_string(hand[i].suit) + "," + std::to_string(hand[i].value);
    }
    return s;
}

std::optional<Hand> parseCardText(std::string_view text) {
    Hand h;
    for (size_t i = 0; i < 3; ++i) {
        // The third card takes all the remaining text, so a fourth card makes the parse fail:
        // "5;1,1" is not a whole number.
        const size_t end = i < 2 ? text.find(';') : text.size();
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view card = text.substr(0, end);
        text = i < 2 ? text.substr(end + 1) : std::string_view{};
        const size_t comma = card.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        if (!parseInt(card.substr(0, comma), h[i].suit) || !parseInt(card.substr(comma + 1), h[i].value))
            return std::nullopt;
        if (!validCard(h[i])) return std::nullopt;
    }
    return h;
}

} // namespace devserver
