// The table game on its own: no sockets, a link that records every frame and close, and a clock the
// test moves, so that each pause is seen to end exactly when it should and never before.

#include "devserver/table/TableGame.h"
#include "devserver/table/MemoryBank.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace devserver;
using Texts = std::vector<std::string>;

namespace {

// What the transport does, recorded: the frames each connection was sent, in order, and the closes
// asked for, which it reports back as a transport would once they are done.
class RecordingLink : public TableLink {
public:
    std::map<ConnId, Texts> sent; // "<code>@<payload>" of each frame, raw bytes when not a frame
    std::set<ConnId> closing;

    void send(ConnId conn, std::string bytes) override {
        if (closing.count(conn)) return;
        if (bytes.size() > 3 && bytes.ends_with("@&\n")) bytes.resize(bytes.size() - 3);
        sent[conn].push_back(std::move(bytes));
    }
    void close(ConnId conn) override { closing.insert(conn); }
};

class Game : public ::testing::Test {
protected:
    using Clock = TableGame::Clock;

    void SetUp() override {
        bank.add({"1001", "Carol", "3", 20000, 0, 0, ""});
        bank.add({"1002", "Bob", "1", 20000, 0, 0, ""});
    }

    // Pauses in real seconds; turns never time out unless a test says so.
    static RoomConfig room() {
        RoomConfig c;
        c.seed = 7;
        c.turnTimeoutSeconds = 0;
        return c;
    }
    void start(RoomConfig c) {
        game = std::make_unique<TableGame>(std::move(c), bank, link, [this] { return now; });
    }

    void send(ConnId conn, int code, const std::string& payload = {}) {
        game->received(conn, {code, payload});
    }
    // The clock moves `seconds` on, running each pause at the moment it ends; the closes asked for
    // meanwhile are reported done.
    void pass(double seconds) {
        const auto end =
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            reportCloses();
            auto due = game->nextDue();
            if (!due || *due > end) break;
            now = std::max(now, *due);
            game->runDue();
        }
        now = end;
        reportCloses();
    }
    void reportCloses() {
        for (ConnId c : link.closing)
            if (reported.insert(c).second) game->closed(c);
    }
    // Pauses pass, each to its end, until the last frame sent to `c` begins with `prefix`.
    bool passUntil(ConnId c, const std::string& prefix) {
        for (int i = 0; i < 100; ++i) {
            if (!of(c).empty() && of(c).back().rfind(prefix, 0) == 0) return true;
            if (!game->nextDue()) return false;
            pass(nextIn());
        }
        return false;
    }
    // Seconds until the next pause ends.
    double nextIn() const {
        auto due = game->nextDue();
        return due ? std::chrono::duration<double>(*due - now).count() : -1;
    }
    const Texts& of(ConnId c) { return link.sent[c]; }
    bool got(ConnId c, const std::string& text) {
        for (const auto& t : link.sent[c])
            if (t == text) return true;
        return false;
    }

    MemoryBank bank;
    RecordingLink link;
    std::set<ConnId> reported;
    Clock::time_point now{};
    std::unique_ptr<TableGame> game;
};

} // namespace

// The deal, the PK's pause and the pause between hands each end when the config says, scaled;
// nothing moves before.
TEST_F(Game, EveryPauseEndsOnTimeAndNotBefore) {
    auto cfg = room();
    cfg.timeScale = 0.5;
    // Carol (seat 0) holds a trail of kings.
    cfg.deck = [] { return std::vector<Card>{{1, 13}, {1, 2}, {2, 13}, {2, 5}, {3, 13}, {3, 9}}; };
    start(cfg);
    send(1, 2, "1001");
    send(2, 2, "1002");
    EXPECT_EQ(of(1).back(), "10@1,200,100") << "dealt, both boots taken";
    EXPECT_DOUBLE_EQ(nextIn(), 0.75); // the deal, 1.5 s scaled
    pass(0.74);
    EXPECT_EQ(of(1).back(), "10@1,200,100");
    pass(0.01);
    EXPECT_EQ(of(1).back(), "9@1,false");
    send(2, 7);
    EXPECT_EQ(of(1).back(), "9@0,true");
    send(1, 12, "1"); // the show
    EXPECT_EQ(of(1).back(), "15@1#0#1,13;2,13;3,13");
    EXPECT_DOUBLE_EQ(nextIn(), 2); // the PK's 4 s scaled
    pass(1.99);
    EXPECT_EQ(of(1).back(), "15@1#0#1,13;2,13;3,13");
    pass(0.01);
    EXPECT_EQ(of(1).back(), "3@0#20200#Trail#1,13;2,13;3,13");
    // Three chips to collect (0.5 + 0.3 + 2 x 0.03 + 1 + 0.4, and half a second) take less than
    // the 3 s between hands.
    EXPECT_DOUBLE_EQ(nextIn(), 1.5);
    pass(1.49);
    EXPECT_EQ(game->stats().handsStarted, 1);
    pass(0.01);
    EXPECT_EQ(game->stats().handsStarted, 2);
    EXPECT_EQ(of(1).back(), "10@1,200,100");
}

// A bot acts when its thinking time is up; a player's turn not acted on packs when its time is up,
// and the third in a row removes the player, whose connection is closed a grace later.
TEST_F(Game, BotsThinkTurnsTimeOutAndTheThirdTimeOutRemovesThePlayerAfterTheGrace) {
    auto cfg = room();
    cfg.botCount = 1; // seat 0, with a trail of kings
    cfg.botThinkMin = cfg.botThinkMax = 0.8;
    cfg.turnTimeoutSeconds = 15;
    cfg.deck = [] { return std::vector<Card>{{1, 13}, {1, 2}, {2, 13}, {2, 5}, {3, 13}, {3, 9}}; };
    start(cfg);
    send(1, 2, "1001");
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        if (turn == 2) {
            // The dealer moves on to the player's seat: the bot's turn comes first.
            ASSERT_TRUE(passUntil(1, "9@0,"));
            EXPECT_DOUBLE_EQ(nextIn(), 0.8);
            const size_t before = of(1).size();
            pass(0.79);
            EXPECT_EQ(of(1).size(), before);
            pass(0.01);
            EXPECT_GT(of(1).size(), before) << "the bot has acted";
        }
        ASSERT_TRUE(passUntil(1, "9@1,"));
        EXPECT_DOUBLE_EQ(nextIn(), 15);
        pass(14.99);
        EXPECT_EQ(of(1).back().rfind("9@1,", 0), 0u) << "not before its time";
        pass(0.01);
    }
    ASSERT_EQ(of(1).back().rfind("19@", 0), 0u) << of(1).back();
    EXPECT_TRUE(got(1, "16@1"));
    EXPECT_EQ(game->stats().seatedPlayers, 0) << "the seat is free at once";
    pass(0.99);
    EXPECT_TRUE(link.closing.empty()) << "the connection stays for its grace";
    pass(0.01);
    EXPECT_EQ(link.closing, std::set<ConnId>{1});
    EXPECT_EQ(bank.player("1001")->allLoss, 3);
}

// A close the game asks for comes after what it sent in the same call: a refused join's notice,
// and, at a table that closes a player's connection once the player has had a turn, the
// announcement of the next turn. The leave comes when the close is done, the bets staying in the
// pot.
TEST_F(Game, ClosesComeAfterWhatWasSentAndTheLeaveWhenTheyAreDone) {
    auto cfg = room();
    cfg.fault = TableFault{TableFault::Kind::CloseMidHand, "", -1};
    start(cfg);
    send(9, 2, "404");
    EXPECT_EQ(of(9), Texts{"50@Player not found#1"});
    EXPECT_EQ(link.closing, std::set<ConnId>{9});

    send(1, 2, "1001");
    send(2, 2, "1002");
    pass(nextIn()); // the deal
    ASSERT_EQ(of(2).back(), "9@1,false");
    send(2, 7);
    EXPECT_EQ(of(2).back(), "9@0,true") << "Bob sees Carol's turn announced";
    EXPECT_EQ(link.closing.count(2), 1u);
    EXPECT_EQ(link.closing.count(1), 0u) << "Carol has not had her turn";
    EXPECT_EQ(game->stats().seatedPlayers, 2) << "seated until the close is done";
    reportCloses();
    EXPECT_EQ(game->stats().seatedPlayers, 1);
    EXPECT_TRUE(got(1, "5@1"));
    EXPECT_EQ(of(1).back().rfind("3@0#20200#", 0), 0u) << "Carol wins the pot with Bob's bets in it";
    EXPECT_EQ(bank.player("1002")->coins, 20000 - 200);
}
