#pragma once

// The server's table messages, read whole and checked before anything is changed: each parser
// takes a payload and gives either the typed message or the reason it is dropped. Fields beyond
// the ones read are ignored. Seat numbers used as an index are 0..4; amounts are readAmount's.

#include "com/teenpatti/control/DeskView.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace com::teenpatti::service::msg {

// Why a message was dropped (for the trace; never the payload).
struct Drop {
    const char* reason;
};

template <class T> using Parsed = std::variant<T, Drop>;

// A seat record: seat, id, name, coins, wins, losses, head (and, in a snapshot, "folded").
struct Seat {
    int seat = 0;
    control::SeatRecord record;
    std::string head;
};

// 1 initDeskI
struct InitDesk {
    struct Entry {
        Seat seat;
        bool folded = false;
    };
    std::vector<Entry> seats; // in message order; records that do not read are left out
    double pot = 0;
    std::vector<double> chips; // at most kMaxChips; elements that are no amount are left out
    // The five raise amounts when the field is a JSON array; an element that is no amount (or is
    // missing) has no value and hides its button.
    std::optional<std::array<std::optional<double>, 5>> raises;
    static constexpr std::size_t kMaxChips = 200;
};

// 3 gameOverI
struct GameOver {
    int seat = 0;
    double coins = 0;
    std::string handName;
    std::string cards;
};

// 6 autoExitDeskI, 19 timeoutAutoExitDeskI
struct Removal {
    std::string text;
    int seat = 0;
};

// 9 showOperationI: the turn seat may be any integer.
struct Turn {
    int seat = 0;
    bool passLun = false;
};

// 10 genZhuI, 13 addZhuI
struct Bet {
    int seat = 0;
    double seenStake = 0;
    double blindStake = 0;
};

// 14 kanPaiI
struct KanPai {
    int seat = 0;
    std::string cards;
    std::string handName;
};

// 15 biPaiI
struct BiPai {
    int loser = 0;
    int winner = 0;
    std::string cards; // the winner's cards, when the show carries them
};

// 18 skillI: the seats are any integers (a seat that is not 0..4 or not occupied is none).
struct Skill {
    int from = 0;
    int to = 0;
    std::string kind;
};

// 50 newTishiI: a kind that is absent or does not read is 0.
struct Notice {
    std::string text;
    int kind = 0;
};

Parsed<InitDesk> parseInitDesk(std::string_view payload);
Parsed<Seat> parseSiteDown(std::string_view payload);
// 2 beginGameI, 5 exitDeskI, 16 qiPaiI: one seat.
Parsed<int> parseSeat(std::string_view payload);
Parsed<GameOver> parseGameOver(std::string_view payload);
Parsed<Removal> parseRemoval(std::string_view payload);
Parsed<Turn> parseTurn(std::string_view payload);
Parsed<Bet> parseBet(std::string_view payload);
Parsed<KanPai> parseKanPai(std::string_view payload);
Parsed<BiPai> parseBiPai(std::string_view payload);
Parsed<Skill> parseSkill(std::string_view payload);
Notice parseNotice(std::string_view payload);

} // namespace com::teenpatti::service::msg
