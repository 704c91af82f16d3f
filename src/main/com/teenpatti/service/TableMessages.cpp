/*
 * Turns payload text into typed messages without touching any table state. Each parser splits on
 * its message's separator, checks the field count before indexing, and reads numbers through the
 * TableWire readers. A bad required field gives a Drop, while missing optional fields keep their
 * defaults. Text is copied into the result, so it may outlive the payload.
 */
#include "com/teenpatti/service/TableMessages.h"

#include "com/teenpatti/service/TableWire.h"

namespace com::teenpatti::service::msg {

namespace {

using Fields = std::vector<std::string_view>;

// seat, id, name, coins, wins, losses, head
std::optional<Seat> readSeatRecord(const Fields& f) {
    // Checked first because the indexes below reach 6; the snapshot's eighth field is read by its
    // caller.
    if (f.size() < 7) return std::nullopt;
    auto seat = readSeat(f[0]);
    auto coins = readAmount(f[3]);
    auto wins = readAmount(f[4]);
    auto losses = readAmount(f[5]);
    if (!seat || !coins || !wins || !losses) return std::nullopt;
    Seat s;
    s.seat = *seat;
    s.record.playerId = std::string(f[1]);
    s.record.playerName = std::string(f[2]);
    s.record.haveMoney = *coins;
    s.record.allWin = *wins;
    s.record.allLoss = *losses;
    s.head = std::string(f[6]);
    return s;
}

// The field when it is a JSON array, else none (it then counts as absent).
std::optional<platform::Json> jsonArray(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto v = platform::jsonParse(text);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

} // namespace

// The layout is records#pot#chips#raises, with records split by ";" and their fields by ",". For
// "0,u1,n1,500,3,2,h1,false;#40#[10,20]#[20,"40",null]" the result is seat 0 with 500 coins, not
// folded, a pot of 40, chips 10 and 20, and raises 20, 40 and three without a value.
Parsed<InitDesk> parseInitDesk(std::string_view payload) {
    auto f = splitFields(payload, '#');
    // The pot is the one field a snapshot cannot do without; bad records, chips or raises never
    // drop the whole message.
    if (f.size() < 2) return Drop{"no pot"};
    auto pot = readAmount(f[1]);
    if (!pot) return Drop{"pot is no amount"};
    InitDesk d;
    d.pot = *pot;
    std::string_view records = f[0];
    if (!records.empty() && records.back() == ';') records.remove_suffix(1);
    if (!records.empty()) {
        for (auto r : splitFields(records, ';')) {
            if (r.empty()) continue;
            auto fields = splitFields(r, ',');
            auto seat = fields.size() >= 8 ? readSeatRecord(fields) : std::nullopt;
            if (!seat) continue; // that record alone is skipped
            // Only the exact text "true" means folded. Two records for the same seat are both
            // kept, in order.
            d.seats.push_back({*seat, fields[7] == "true"});
        }
    }
    if (f.size() > 2) {
        if (auto chips = jsonArray(f[2])) {
            for (const auto& e : *chips) {
                // The cap counts accepted amounts, so elements that do not read use up none of it.
                if (d.chips.size() >= InitDesk::kMaxChips) break;
                if (auto a = jsonAmount(e)) d.chips.push_back(*a);
            }
        }
    }
    if (f.size() > 3) {
        if (auto raises = jsonArray(f[3])) {
            // Set even for an empty array, giving five amounts without a value; an absent or
            // malformed field leaves raises itself unset, so the two cases stay distinct.
            d.raises.emplace();
            for (size_t i = 0; i < d.raises->size() && i < raises->size(); ++i)
                (*d.raises)[i] = jsonAmount((*raises)[i]);
        }
    }
    return d;
}

Parsed<Seat> parseSiteDown(std::string_view payload) {
    auto s = readSeatRecord(splitFields(payload, ','));
    if (!s) return Drop{"bad seat record"};
    return *s;
}

Parsed<int> parseSeat(std::string_view payload) {
    auto s = readSeat(payload);
    if (!s) return Drop{"bad seat"};
    return *s;
}

Parsed<GameOver> parseGameOver(std::string_view payload) {
    auto f = splitFields(payload, '#');
    if (f.size() < 2) return Drop{"missing fields"};
    auto seat = readSeat(f[0]);
    if (!seat) return Drop{"bad seat"};
    // A negative figure is no amount, so it drops the message.
    auto coins = readAmount(f[1]);
    if (!coins) return Drop{"coins are no amount"};
    GameOver g;
    g.seat = *seat;
    g.coins = *coins;
    if (f.size() > 2) g.handName = std::string(f[2]);
    if (f.size() > 3) g.cards = std::string(f[3]);
    return g;
}

Parsed<Removal> parseRemoval(std::string_view payload) {
    // The text comes first here: "bye#3" gives the text "bye" and seat 3.
    auto f = splitFields(payload, '#');
    if (f.size() < 2) return Drop{"missing seat"};
    auto seat = readSeat(f[1]);
    if (!seat) return Drop{"bad seat"};
    return Removal{std::string(f[0]), *seat};
}

Parsed<Turn> parseTurn(std::string_view payload) {
    auto f = splitFields(payload, ',');
    if (f.size() < 2) return Drop{"missing fields"};
    // Read as a plain integer, so "-1,false" is a valid turn with seat -1. Check the range before
    // using it as an index.
    auto seat = readInt(f[0]);
    if (!seat) return Drop{"turn is no integer"};
    return Turn{*seat, f[1] == "true"};
}

Parsed<Bet> parseBet(std::string_view payload) {
    auto f = splitFields(payload, ',');
    if (f.size() < 3) return Drop{"missing fields"};
    auto seat = readSeat(f[0]);
    if (!seat) return Drop{"bad seat"};
    // The seen stake precedes the blind one: "2,40,20" is seat 2 with 40 and 20.
    auto seen = readAmount(f[1]);
    auto blind = readAmount(f[2]);
    if (!seen || !blind) return Drop{"stake is no amount"};
    return Bet{*seat, *seen, *blind};
}

Parsed<KanPai> parseKanPai(std::string_view payload) {
    auto f = splitFields(payload, '#');
    // Needs no size check: splitFields() returns at least one field, and an empty one is refused
    // by readSeat(). Cards come before the hand name here, the reverse of parseGameOver().
    auto seat = readSeat(f[0]);
    if (!seat) return Drop{"bad seat"};
    KanPai k;
    k.seat = *seat;
    if (f.size() > 1) k.cards = std::string(f[1]);
    if (f.size() > 2) k.handName = std::string(f[2]);
    return k;
}

Parsed<BiPai> parseBiPai(std::string_view payload) {
    auto f = splitFields(payload, '#');
    if (f.size() < 2) return Drop{"missing fields"};
    // The loser comes first: "3#1" means seat 1 beat seat 3, with no cards carried.
    auto loser = readSeat(f[0]);
    auto winner = readSeat(f[1]);
    if (!loser || !winner) return Drop{"bad seat"};
    BiPai b;
    b.loser = *loser;
    b.winner = *winner;
    if (f.size() > 2) b.cards = std::string(f[2]);
    return b;
}

Parsed<Skill> parseSkill(std::string_view payload) {
    auto f = splitFields(payload, ',');
    if (f.size() < 3) return Drop{"missing fields"};
    // Both seats may lie outside 0..4, as in parseTurn().
    auto from = readInt(f[0]);
    auto to = readInt(f[1]);
    if (!from || !to) return Drop{"seat is no integer"};
    return Skill{*from, *to, std::string(f[2])};
}

Notice parseNotice(std::string_view payload) {
    auto f = splitFields(payload, '#');
    Notice n;
    n.text = std::string(f[0]);
    // A notice is never dropped: "hi" and "hi#x" both give kind 0, and the text is kept.
    if (f.size() > 1) n.kind = readInt(f[1]).value_or(0);
    return n;
}

} // namespace com::teenpatti::service::msg
