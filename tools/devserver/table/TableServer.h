#pragma once
// A table server for one stake room: five seats, real dealing, bots for the empty seats, the text
// protocol "<code>@<payload>@&\n" both ways. Listens on 127.0.0.1 only. Everything runs on the
// io_context it is given, which the caller runs on one thread.

#include "devserver/table/Bank.h"
#include "devserver/table/HandRank.h"
#include "devserver/table/TableFault.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio.hpp>

namespace devserver {

struct RoomConfig {
    std::string roomId = "11";
    std::string roomName;    // what the coin history calls the room ("Basic"); empty: "table <id>"
    int64_t baseStake = 100; // b: blind stake b, seen stake 2b
    std::array<int64_t, 5> raiseAmounts{200, 400, 1000, 2000, 4000};
    int botCount = 0;               // seats bots keep filled (0..4)
    double turnTimeoutSeconds = 15; // a turn not acted on auto-packs; 0 = never
    double pauseBetweenHands = 3;   // gameOverI to the next beginGameI, at least; longer when
                                    // many chips must fly to the winner first
    uint16_t port = 0;              // 0 = any free port

    // Pauses the client's animations need. Every duration of the config (the time-out and the
    // pause above too) is multiplied by timeScale, so a test can run whole hands in milliseconds.
    double dealSeconds = 1.5; // beginGameI to the first showOperationI
    double pkSeconds = 4;     // biPaiI to the next turn or the game over
    double botThinkMin = 0.6; // a bot's random thinking time on its turn
    double botThinkMax = 1.6;
    double forcedExitGrace = 1; // timeoutAutoExitDeskI to the connection being dropped
    double timeScale = 1;

    int64_t botCoins = 0; // a bot's stack when it sits down; 0 = 1000 x baseStake
    // The first bot's head when not empty: a picture address such as an avatar of the asset host,
    // sent with each "&" as "%$" like every head. The other bots wear built-in avatars.
    std::string botPictureHead;
    std::optional<uint32_t> seed; // deck and bot choices; none = random
    std::optional<TableFault> fault;

    // Tests may stack the deck: called at every deal, it returns the cards to deal in order (pass by
    // pass, within a pass the dealt seats by ascending seat number); fewer than needed, or an
    // invalid card, falls back to a shuffled deck.
    std::function<std::vector<Card>()> deck;

    std::function<void(std::string_view)> log; // one line per event (without the room id)
};

// The four stake rooms "11" (basic), "12" (middle), "13" (royal) and "14" (VIP): base stakes 100,
// 1000, 10000 and 100000 with raises of 2, 4, 10, 20 and 40 times the base (the client's chip
// pictures scale by the same factors), each with botCount bots and port 0.
std::vector<RoomConfig> standardRooms(int botCount);

// Counters for logs and tests.
struct TableStats {
    int handsStarted = 0;
    int handsFinished = 0;
    int seatedPlayers = 0; // connections holding a seat
    int seatedBots = 0;
    int64_t botCoinsTotal = 0;
    int64_t pot = 0; // coins taken in the running hand, not yet paid out
};

class TableServer {
public:
    // Binds 127.0.0.1:config.port at once (throws std::system_error when it cannot) and accepts
    // connections as soon as the io_context runs.
    TableServer(asio::io_context& io, RoomConfig config, Bank& bank);
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    uint16_t port() const;
    const RoomConfig& config() const;
    TableStats stats() const;

    // Closes the listener and every connection and cancels every timer. A hand in play is called off
    // and the players get their bets of it back (recorded in the coin history). Safe to call twice;
    // the destructor calls it, so the Bank must outlive the table.
    void stop();

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

// A scripted peer for tests of the client: accepts one connection at a time on 127.0.0.1 (the next
// once the last one has closed, as when the client leaves a table and enters again), writes
// whatever bytes the test gives it, and collects what the client sends as lines (split at LF), each
// connection apart. Without an index, the calls below are about the newest connection.
class ScriptedTable {
public:
    explicit ScriptedTable(asio::io_context& io, uint16_t port = 0);
    ~ScriptedTable();
    ScriptedTable(const ScriptedTable&) = delete;
    ScriptedTable& operator=(const ScriptedTable&) = delete;

    uint16_t port() const;
    size_t connections() const; // accepted so far; connection indexes count from 0
    bool connected() const;     // a client is connected and has not closed
    bool peerClosed() const;    // the client connected and then closed (or the link failed)
    bool peerClosed(size_t connection) const;

    // Writes raw bytes at once (blocking; loopback) to the open connection. False when there is none
    // or the write failed. Several frames in one call, a frame split over calls, malformed bytes: all
    // as given.
    bool write(std::string_view bytes);
    // Writes one frame: code "@" payload "@&\n".
    bool send(int code, std::string_view payload);

    // Every complete line received, without its LF, oldest first; takeLine hands out the oldest one
    // not handed out yet. An index that was never accepted has no lines.
    const std::vector<std::string>& lines() const;
    const std::vector<std::string>& lines(size_t connection) const;
    std::optional<std::string> takeLine();
    std::optional<std::string> takeLine(size_t connection);
    std::string received() const; // every byte received, as is
    std::string received(size_t connection) const;

    void closeClient(); // the server side ends the open connection; the next one is accepted
    void stop();        // closes the connection and the listener

private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace devserver
