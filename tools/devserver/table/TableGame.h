#pragma once
// One stake room's table without sockets or timers of its own: five seats, real dealing, bets and
// pots through the bank, bots for the empty seats, the faults a room may play. It reads the
// players' messages and writes its frames through a TableLink, and keeps its pauses as deadlines on
// the clock it is given; TableServer is its transport on loopback, tests drive it directly.

#include "devserver/table/Bank.h"
#include "devserver/table/HandRank.h"
#include "devserver/table/TableFault.h"
#include "devserver/table/Wire.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A player's connection as the game knows it: a number its link chose.
using ConnId = uint64_t;

// What the game asks of the connections it plays over.
class TableLink {
public:
    virtual ~TableLink() = default;
    // Queues bytes for a connection, after what is queued already; nothing once it is closing.
    virtual void send(ConnId conn, std::string bytes) = 0;
    // Ends a connection once what is queued for it has gone out. The game hears of it through
    // closed(), later, never from inside a call of its own.
    virtual void close(ConnId conn) = 0;
};

class TableGame {
public:
    using Clock = std::chrono::steady_clock;

    // `now` is the clock the pauses are kept on (the wall clock unless a test gives its own).
    TableGame(RoomConfig config, Bank& bank, TableLink& link,
              std::function<Clock::time_point()> now = Clock::now);
    ~TableGame();
    TableGame(const TableGame&) = delete;
    TableGame& operator=(const TableGame&) = delete;

    const RoomConfig& config() const;
    TableStats stats() const;

    // A message from a connection; the first one of a connection makes it known.
    void received(ConnId conn, const wire::Message& m);
    // The connection has ended: the peer closed it, the link failed, or a close asked for is done.
    // A player still seated leaves.
    void closed(ConnId conn);
    // Runs every pause that has ended by now, in the order they end.
    void runDue();
    // When the next pause ends; nothing while none runs.
    std::optional<Clock::time_point> nextDue() const;

    // Calls a hand in play off (the players get their bets of it back, recorded in the coin history)
    // and ends every pause; nothing happens after it. Safe to call twice.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devserver
