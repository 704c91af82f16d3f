#pragma once
// Faults a table server can play on its players' connections (RoomConfig::fault), apart from the
// server itself so that the devserver's options can name them without the networking headers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// What a table does to a player's connection instead of (or beside) playing fair, for tests of the
// client's handling of a table that fails. Each applies to the next `times` joins (-1: all).
struct TableFault {
    enum class Kind {
        RefuseJoin,   // the join is refused with the notice `text` (back to the lobby), then closed
        CloseMidHand, // the connection is closed once the player has had a turn of its first hand
        Junk,         // malformed frames come before every turn; the game itself goes on
        Oversized,    // at the first turn, a frame far longer than any message of the protocol
    };
    Kind kind = Kind::RefuseJoin;
    std::string text = "The table is closed for maintenance";
    int times = -1;
};

// The command-line form: "refuse[:TEXT]", "close", "junk", "oversized", each optionally followed by
// "*N" for the next N joins only. Nothing for a spec that does not read.
std::optional<TableFault> parseTableFault(std::string_view spec);

// The malformed frames a Junk fault sends before each turn: codes and payloads that no reader may
// take, invalid UTF-8, pieces without a code, a message without its terminator's LF.
const std::vector<std::string>& junkFrames();

} // namespace devserver
