/*
 * Plays hands over sockets and compares the exact frames that clients receive, then checks the
 * same story in the bank's balances and history. A test sets up a room, starts the table, joins
 * clients and usually acts after waiting for the frame that makes the action due, since table and
 * clients share one io_context that advances inside the waits. Positions such as a0 or c0 mark
 * where a step begins in a client's message list. Coins move between the bank, the bots' purses
 * and the pot, which is what the conservation sums rest on. The last tests add table faults.
 */
#include "TableFixture.h"

#include <regex>
#include <set>

using namespace devserver;
using namespace tabletest;
using Texts = std::vector<std::string>;

namespace {
const std::string kRaises = "[200,400,1000,2000,4000]";

// Splits a payload into strings of its own, so the parts outlive the text they came from. Empty
// parts are kept: 1## split at # gives three, which the checks on hidden cards count on.
std::vector<std::string> field(const std::string& payload, char sep) {
    std::vector<std::string> out;
    for (auto f : wire::split(payload, sep))
        out.emplace_back(f);
    return out;
}
} // namespace

TEST_F(TableTest, TwoPlayersPlayAHandToTheShowInTheExactOrder) {
    auto cfg = fast();
    // Carol (seat 0) gets 2-7-9, Bob (seat 1) a trail of queens.
    cfg.deck = [] { return std::vector<Card>{{1, 2}, {1, 12}, {2, 7}, {2, 12}, {3, 9}, {3, 12}}; };
    // Cards go round the seats one at a time, so places 0, 2 and 4 of this deck are Carol's and 1,
    // 3 and 5 are Bob's.
    start(cfg);
    TestClient& a = connect();
    a.join("1001");
    ASSERT_TRUE(run([&] { return a.msgs.size() >= 2; }));
    TestClient& b = connect();
    b.join("1002");
    ASSERT_TRUE(run([&] { return a.has(9) && b.has(9); }));
    // 2@0 names the dealer, and the seat after it has the first turn. In the 10@ frames the first
    // amount is what a seen player pays for a chaal and the second what a blind one pays. The flag
    // in 9@ tells whether a show is open: with two players it is false on the first turn and true
    // on the second.
    EXPECT_EQ(a.texts(), (Texts{"1@#0##" + kRaises, "7@0,1001,Carol,20000,0,0,3", "7@1,1002,Bob,20000,0,0,1",
                                "2@0", "10@0,200,100", "10@1,200,100", "9@1,false"}));
    EXPECT_EQ(b.texts(), (Texts{"1@0,1001,Carol,20000,0,0,3,true;#0##" + kRaises, "7@1,1002,Bob,20000,0,0,1",
                                "2@0", "10@0,200,100", "10@1,200,100", "9@1,false"}));

    const size_t a0 = a.msgs.size(), b0 = b.msgs.size();
    b.sendRaw("11@@&\n7@@&\n"); // see, then chaal as a seen player: one write, two frames
    ASSERT_TRUE(waitText(a, "9@0,true", a0));
    a.send(7);
    ASSERT_TRUE(waitText(b, "9@1,true", b0));
    b.send(12, "0");                                                // two live: the show
    ASSERT_TRUE(run([&] { return a.has(2, a0) && b.has(2, b0); })); // the next hand begins
    // The finished hand's turns lie at offsets 2 and 4 and the new hand's 2@1 at 7, so searching
    // from there finds the new hand's first turn and not an old one.
    ASSERT_TRUE(run([&] { return a.has(9, a0 + 7) && b.has(9, b0 + 7); }));

    const Texts common = {"10@1,200,100",
                          "9@0,true",
                          "10@0,200,100",
                          "9@1,true",
                          "15@0#1#1,12;2,12;3,12",
                          "3@1#20200#Trail#1,12;2,12;3,12",
                          "2@1",
                          "10@0,200,100",
                          "10@1,200,100",
                          "9@0,false"};
    Texts wantA = {"14@1##"}, wantB = {"14@1#1,12;2,12;3,12#Trail"};
    wantA.insert(wantA.end(), common.begin(), common.end());
    wantB.insert(wantB.end(), common.begin(), common.end());
    EXPECT_EQ(a.texts(a0), wantA);
    EXPECT_EQ(b.texts(b0), wantB);
    EXPECT_TRUE(a.badFrames.empty());
    EXPECT_TRUE(b.badFrames.empty());

    // Bets and the pot went through the bank; the second hand's boots follow.
    const auto& h = bank.history();
    ASSERT_GE(h.size(), 5u);
    // Seen Bob pays 200 and blind Carol 100, the show itself costs nothing, and the pot is 100 +
    // 100 + 200 + 100 = 500. Bob ends at 20000 - 300 + 500 = 20200.
    const std::vector<std::pair<std::string, int64_t>> want = {
        {"1001", -100}, {"1002", -100}, {"1002", -200}, {"1001", -100}, {"1002", 500}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(h[i].playerId, want[i].first) << i;
        EXPECT_EQ(h[i].delta, want[i].second) << i;
    }
    EXPECT_EQ(h[4].after, 20200);
    auto carol = bank.player("1001"), bob = bank.player("1002");
    EXPECT_EQ(carol->allLoss, 1);
    EXPECT_EQ(carol->allWin, 0);
    EXPECT_EQ(bob->allWin, 1);
    EXPECT_EQ(bob->bigHand, "1,12;2,12;3,12");
    EXPECT_EQ(carol->bigHand, "1,2;2,7;3,9");
    // The second hand's boots have already been taken: 19700 + 20100 in the bank and 200 in the
    // pot.
    EXPECT_EQ(carol->coins + bob->coins + table->stats().pot, 40000);
}

TEST_F(TableTest, ThreePlayersJoinMidHandSideShowAndPack) {
    auto cfg = fast();
    int deals = 0;
    // The first hand is shuffled; the second gives seat 0 a high card, seat 1 a pair of tens and
    // seat 2 a colour.
    cfg.deck = [&deals]() -> std::vector<Card> {
        if (deals++ == 0) return {};
        return {{1, 2}, {1, 10}, {4, 3}, {2, 7}, {2, 10}, {4, 8}, {3, 9}, {3, 4}, {4, 11}};
    };
    start(cfg);
    TestClient& a = joined("1001");
    TestClient& b = joined("1002"); // the first hand starts with two players
    TestClient& c = joined("1003");
    EXPECT_EQ(c.msgs[0].text(),
              "1@0,1001,Carol,19900,0,0,3,false;1,1002,Bob,19900,0,0,1,false;#200#[100,100]#" + kRaises);
    // A raw & would clash with the @& that ends a frame, so the table sends it as %$.
    EXPECT_EQ(c.msgs[1].text(), "7@2,1003,Dev,20000,0,0,http://pics/a.png?x=1%$y=2");
    ASSERT_TRUE(waitText(a, "7@2,1003,Dev,20000,0,0,http://pics/a.png?x=1%$y=2"));

    // Hand 1, Carol and Bob only: Bob chaals, Carol packs.
    ASSERT_TRUE(waitText(b, "9@1,false"));
    b.send(7);
    ASSERT_TRUE(waitText(a, "9@0,true"));
    a.send(13);
    ASSERT_TRUE(run([&] { return c.has(3); }));
    const size_t over = c.msgs.size() - 1;
    EXPECT_EQ(c.texts(over - 3), (Texts{"10@1,200,100", "9@0,true", "16@0", c.msgs[over].text()}));
    // Bob holds 20000 - 200 + 300 = 20100. The deck was shuffled, so his hand is not known and
    // only the start of the frame is compared.
    EXPECT_EQ(c.msgs[over].payload.rfind("1#20100#", 0), 0u) << c.msgs[over].payload;

    // Hand 2: everybody is dealt, dealer 1, so seat 2 starts. Dev sees every broadcast, so the
    // steps wait on Dev's copy.
    ASSERT_TRUE(waitText(c, "9@2,false", over));
    const size_t c0 = c.msgs.size();
    c.send(7);
    ASSERT_TRUE(waitText(c, "9@0,false", c0));
    a.send(12, "1"); // PK is not open yet: ignored
    a.send(7);
    ASSERT_TRUE(waitText(c, "9@1,true", c0));
    b.send(12, "2"); // a side show: Bob's pair against Dev's colour
    // The loser of the side show is out and the turn passes on to seat 2. With two players still
    // in, the 15@1#2 frame names loser and winner but carries no cards, unlike the show that ends
    // a hand.
    ASSERT_TRUE(waitText(c, "9@2,true", c0));
    a.send(13); // Carol packs out of turn and leaves Dev alone
    ASSERT_TRUE(run([&] { return c.has(3, c0); }));
    EXPECT_EQ(c.texts(c0), (Texts{"10@2,200,100", "9@0,false", "10@0,200,100", "9@1,true", "15@1#2",
                                  "9@2,true", "16@0", "3@2#20300#Color#4,3;4,8;4,11"}));
    // Carol lost a boot in hand one and a boot and a chaal in hand two, 300 together. Bob's 20100
    // lost one boot. Dev put in 200 and took the pot of 300 + 200 = 500.
    EXPECT_EQ(bank.player("1001")->coins, 19700);
    EXPECT_EQ(bank.player("1002")->coins, 20000);
    EXPECT_EQ(bank.player("1003")->coins, 20300);
    EXPECT_EQ(bank.player("1002")->allLoss, 1);
    EXPECT_EQ(bank.player("1002")->allWin, 1);
    EXPECT_EQ(bank.player("1001")->allLoss, 2);
}

TEST_F(TableTest, ThreeTimeOutsInARowForceTheExit) {
    auto cfg = timeOutRoom();
    start(cfg);
    const int64_t total = bank.totalCoins() + table->stats().botCoinsTotal;
    TestClient& p = joined("1001");
    // The player never acts, and a turn lasts 15 ms here (15 s at a time scale of 0.001), so three
    // hands in a row fold by themselves before code 19 announces the removal.
    ASSERT_TRUE(run([&] { return p.has(19); }));
    ASSERT_TRUE(run([&] { return p.closedByPeer; }));

    int folds = 0, overs = 0;
    size_t exitAt = 0;
    for (size_t i = 0; i < p.msgs.size(); ++i) {
        if (p.msgs[i].text() == "16@1") ++folds;
        if (p.msgs[i].code == 3) ++overs;
        if (p.msgs[i].code == 19) exitAt = i;
        EXPECT_NE(p.msgs[i].text(), "5@1") << "the leave goes to the others only";
    }
    EXPECT_EQ(folds, 3);
    EXPECT_EQ(overs, 2); // the third hand ends after the removal
    EXPECT_EQ(exitAt + 1, p.msgs.size()) << "nothing follows the removal";
    const auto parts = field(p.msgs[exitAt].payload, '#');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].empty());
    EXPECT_EQ(parts[1], "1");
    ASSERT_TRUE(run([&] { return table->stats().handsFinished == 3; }));
    EXPECT_EQ(table->stats().seatedPlayers, 0);
    EXPECT_EQ(bank.player("1001")->allLoss, 3);
    EXPECT_EQ(bank.totalCoins() + table->stats().botCoinsTotal, total);
}

TEST_F(TableTest, ActingBetweenTimeOutsStartsTheCountAgain) {
    auto cfg = timeOutRoom();
    start(cfg);
    TestClient& p = joined("1001");
    // Time out twice, chaal on the third turn, then time out for good.
    size_t cursor = 0;
    int turns = 0, folds = 0;
    // The predicate runs again and again while the loop turns, so cursor makes sure that a message
    // is counted and answered once. The chaal goes out from inside it, as soon as the third turn
    // is read.
    ASSERT_TRUE(run([&] {
        for (; cursor < p.msgs.size(); ++cursor) {
            const std::string t = p.msgs[cursor].text();
            if (t.rfind("9@1,", 0) == 0 && ++turns == 3) p.send(7);
            if (t == "16@1") ++folds;
            if (p.msgs[cursor].code == 19) return true;
        }
        return false;
    }));
    EXPECT_EQ(folds, 5); // two, a chaal, then three more in a row
}

TEST_F(TableTest, APlayerWithoutCoinsIsToldAndThenSentBack) {
    start(fast());
    TestClient& a = joined("1007");
    TestClient& b = joined("1002");
    ASSERT_TRUE(waitText(b, "9@1,false"));
    b.send(7);
    // Both clients must have the turn frame before the positions are taken, or it would show up in
    // the lists compared below.
    ASSERT_TRUE(waitText(a, "9@0,true") && waitText(b, "9@0,true"));
    const size_t a0 = a.msgs.size(), b0 = b.msgs.size();
    a.send(7); // the boot took the last coin
    ASSERT_TRUE(run([&] { return a.has(-1, a0); }));
    EXPECT_EQ(a.texts(a0), Texts{"-1@You do not have enough coins!"});
    a.send(13);
    ASSERT_TRUE(run([&] { return a.closedByPeer && b.has(5, b0); }));
    EXPECT_EQ(a.texts(a0).back(), "50@You do not have enough coins for this table#1");
    // Bob put in 200 and wins 300, two boots and his chaal, which gives 20100. The other player is
    // sent away only after the hand is over, so 5@0 follows the 3@ frame. The refused chaal leaves
    // no trace here.
    const Texts rest = b.texts(b0);
    ASSERT_EQ(rest.size(), 3u) << testing::PrintToString(rest);
    EXPECT_EQ(rest[0], "16@0");
    EXPECT_EQ(rest[1].rfind("3@1#20100#", 0), 0u);
    EXPECT_EQ(rest[2], "5@0");
    EXPECT_EQ(bank.player("1007")->coins, 0);
    EXPECT_EQ(table->stats().handsStarted, 1);
}

TEST_F(TableTest, RefusedJoins) {
    auto cfg = fast();
    cfg.botCount = 4;
    start(cfg);
    TestClient& seated = joined("1001");
    EXPECT_EQ(seated.msgs[1].text().rfind("7@4,1001,", 0), 0u); // bots hold seats 0 to 3
    struct Case {
        const char* id;
        const char* reply;
    } cases[] = {
        {"999", "50@Player not found#1"},
        {"", "50@Player not found#1"},
        {"1001", "50@You are already at this table#1"},
        {"1004", "50@You do not have enough coins for this table#1"},
        {"1002", "50@Table is full#1"},
    };
    // Five seats are taken throughout, yet the first four cases get their own reasons, so a full
    // table is the last thing checked. Another order of the checks would change these replies.
    for (const Case& k : cases) {
        TestClient& c = connect();
        c.join(k.id);
        ASSERT_TRUE(run([&] { return c.closedByPeer; })) << k.id;
        EXPECT_EQ(c.texts(), Texts{k.reply}) << k.id;
    }
    for (const Msg& m : seated.msgs)
        EXPECT_NE(m.code, 5);
    EXPECT_EQ(std::count_if(seated.msgs.begin(), seated.msgs.end(), [](const Msg& m) { return m.code == 7; }),
              1);
    EXPECT_EQ(table->stats().seatedPlayers, 1);
}

TEST_F(TableTest, BadInputIsIgnoredAndGarbageDropsTheConnection) {
    start(fast());
    const int64_t total = bank.totalCoins();
    TestClient& a = connect();
    // Junk before the join; then the join split over two writes.
    a.sendRaw("hello&\nx@1001@&\n\r2@1001@&\n2 @1001@&\n");
    a.sendRaw("2@10");
    // Lets the first half reach the table before the second half is written; without it both could
    // arrive in one read.
    io.poll();
    a.sendRaw("01@&\n");
    ASSERT_TRUE(run([&] { return a.has(7); }));
    EXPECT_EQ(a.msgs[0].code, 1);
    EXPECT_EQ(a.msgs[1].text(), "7@0,1001,Carol,20000,0,0,3");
    // This connection already has a seat, so the join is ignored; had it seated 1002, Bob's own
    // join below would be refused as already at the table.
    a.join("1002"); // a second join on the same connection
    TestClient& b = joined("1002");
    ASSERT_TRUE(waitText(a, "9@1,false"));
    ASSERT_TRUE(waitText(b, "9@1,false"));
    const size_t a0 = a.msgs.size(), b0 = b.msgs.size();

    a.sendRaw("7@@&\n10@400@&\n12@1@&\n");                                                 // out of turn
    b.sendRaw("10@300@&\n10@abc@&\n10@100@&\n10@-400@&\n12@0@&\n12@7@&\n12@1@&\n12@@&\n"); // bad raises; PK
                                                                                           // not open
    b.sendRaw("15@-1,0,rose@&\n15@1,1,rose@&\n15@1,0,ro;se@&\n15@1,9,egg@&\n15@0,1,egg@&\n15@1,0@&\n");
    // The gift frames above fail for a bad sender seat, a gift to oneself, a separator in the
    // name, a receiver seat that does not exist, a sender other than the connection's own seat,
    // and a missing name. The ones here carry codes that the table does not take from a client.
    b.sendRaw("99@x@&\n0@@&\n3@@&\n14@hi@&\n-1@@&\n");
    b.sendRaw("15@1,0,rose@&\n10@400.0@&\n"); // a gift, then a blind raise of 400
    ASSERT_TRUE(waitText(a, "9@0,true", a0));
    // Frames of one connection are handled in order, so if something above had been accepted, its
    // broadcast would stand before the gift. The raise of 400 sets the blind price to 400 and the
    // seen price to 800.
    const Texts want = {"18@1,0,rose", "13@1,800,400", "9@0,true"};
    EXPECT_EQ(a.texts(a0), want);
    ASSERT_TRUE(waitText(b, "9@0,true", b0));
    EXPECT_EQ(b.texts(b0), want);
    EXPECT_EQ(bank.player("1002")->coins, 20000 - 100 - 400);

    // Far too much without a terminator: the connection goes, as a leave, and Bob wins the pot.
    const size_t b1 = b.msgs.size();
    a.sendRaw(std::string(40000, 'x'));
    ASSERT_TRUE(run([&] { return b.has(3, b1); }));
    // Bob ends at 19500 + 600 = 20100. His cards are random, so the text after the eight
    // characters 1#20100# is taken from the frame itself.
    EXPECT_EQ(b.texts(b1), (Texts{"5@0", "3@1#20100#" + b.msgs.back().payload.substr(8)}));
    ASSERT_TRUE(run([&] { return a.closedByPeer; }));
    EXPECT_EQ(table->stats().seatedPlayers, 1);
    EXPECT_EQ(bank.totalCoins(), total);
}

TEST_F(TableTest, HandsWithBotsConserveCoinsAndHideOthersCards) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        clients.clear();
        auto cfg = fast();
        cfg.seed = seed;
        cfg.botCount = 3;
        cfg.botCoins = 10000000;
        start(cfg);
        const int64_t total = bank.totalCoins() + table->stats().botCoinsTotal;
        // The bank lives through the three seeds while the table is new for each, so wins from
        // earlier rounds have to be skipped.
        const size_t historyStart = bank.history().size();
        auto conserved = [&] {
            const auto st = table->stats();
            return bank.totalCoins() + st.botCoinsTotal + st.pot == total;
        };
        TestClient& p = joined("1005");
        const int me = std::stoi(p.msgs[1].payload.substr(0, 1));
        EXPECT_EQ(me, 3);
        size_t seenUpTo = 0;
        int overs = 0, myTurns = 0, myWins = 0;
        std::set<int> live;
        bool ok = run([&] {
            EXPECT_TRUE(conserved());
            for (; seenUpTo < p.msgs.size(); ++seenUpTo) {
                const Msg& m = p.msgs[seenUpTo];
                const auto f = field(m.payload, m.code == 9 || m.code == 10 || m.code == 13 ? ',' : '#');
                int seat = -1;
                wire::parseInt(f[0], seat);
                switch (m.code) {
                case 2:
                    live = {0, 1, 2, 3};
                    break;
                case 5:
                case 16:
                    live.erase(seat);
                    break;
                case 15:
                    live.erase(seat);
                    break; // the loser
                case 14:
                    EXPECT_EQ(f.size(), 3u);
                    if (f.size() == 3 && seat != me) {
                        EXPECT_EQ(f[1] + f[2], "") << m.text();
                    }
                    if (f.size() == 3 && seat == me) {
                        EXPECT_TRUE(parseCardText(f[1])) << m.text();
                    }
                    break;
                case 3: {
                    ++overs;
                    EXPECT_EQ(f.size(), 4u);
                    if (f.size() == 4) {
                        EXPECT_TRUE(parseCardText(f[3])) << m.text();
                    }
                    if (f.size() == 4 && seat == me) {
                        // The coins announced are the balance the pot left in the bank.
                        std::vector<int64_t> won;
                        // The client may read this frame when a later boot has already changed the
                        // balance, so it is compared with the balance recorded at the same win:
                        // the first such frame with won[0], the second with won[1].
                        for (size_t i = historyStart; i < bank.history().size(); ++i)
                            if (bank.history()[i].playerId == "1005" && bank.history()[i].delta > 0)
                                won.push_back(bank.history()[i].after);
                        EXPECT_GT(won.size(), size_t(myWins));
                        if (won.size() > size_t(myWins)) {
                            EXPECT_EQ(std::to_string(won[myWins]), f[1]);
                        }
                        ++myWins;
                    }
                    break;
                }
                case 9:
                    if (seat != me) break;
                    // See on the first turn of a hand, then chaal; now and then a PK once it opens.
                    if (++myTurns % 3 == 1) p.send(11);
                    if (myTurns % 4 == 0 && f.size() == 2 && f[1] == "true") {
                        const int target =
                            *std::find_if(live.begin(), live.end(), [&](int s) { return s != me; });
                        p.send(12, std::to_string(target));
                    } else {
                        p.send(7);
                    }
                    break;
                default:
                    break;
                }
            }
            return overs >= 5;
        });
        ASSERT_TRUE(ok);
        EXPECT_TRUE(p.badFrames.empty());
        // The player leaves; the bots finish their hand and start no other.
        p.close();
        // Waiting for finished to equal started gives the last pot time to be paid out before the
        // coins are summed.
        ASSERT_TRUE(run([&] {
            const auto st = table->stats();
            return st.seatedPlayers == 0 && st.handsFinished == st.handsStarted;
        }));
        EXPECT_TRUE(conserved());
        EXPECT_GE(bank.player("1005")->allWin + bank.player("1005")->allLoss, 5);
        table.reset();
    }
}

TEST_F(TableTest, StoppingMidHandGivesTheBetsBack) {
    start(fast());
    TestClient& a = joined("1001");
    TestClient& b = joined("1002");
    ASSERT_TRUE(waitText(b, "9@1,false"));
    b.send(7);
    ASSERT_TRUE(waitText(a, "9@0,true"));
    EXPECT_EQ(table->stats().pot, 300);
    // The refund is done when stop returns: the pot and the balances are read straight after it,
    // with no turn of the loop. The clients notice the closed sockets only once the loop runs
    // again.
    table->stop();
    EXPECT_EQ(table->stats().pot, 0);
    EXPECT_EQ(bank.player("1001")->coins, 20000);
    EXPECT_EQ(bank.player("1002")->coins, 20000);
    EXPECT_EQ(bank.history().back().reason, "Refund of an unfinished hand at table 11");
    ASSERT_TRUE(run([&] { return a.closedByPeer && b.closedByPeer; }));
    table->stop(); // twice is harmless
}

TEST_F(TableTest, FivePlayersEachSeeOnlyTheirOwnCards) {
    start(fast());
    const char* ids[] = {"1001", "1002", "1003", "1005", "1006"};
    std::vector<TestClient*> ps;
    for (const char* id : ids)
        ps.push_back(&joined(id));
    // Everybody's view from the fifth join on (the hand that started at the second join may still
    // be running).
    std::vector<size_t> from(5);
    for (int i = 0; i < 5; ++i) {
        const std::string eve = "7@4,1006,Eve,20000,0,0,5";
        ASSERT_TRUE(waitText(*ps[i], eve));
        // from[i] becomes the position just after the fifth join, so the lists compared later
        // start at the same broadcast for the five clients.
        for (size_t k = 0; k < ps[i]->msgs.size(); ++k)
            if (ps[i]->msgs[k].text() == eve) from[i] = k + 1;
    }
    // Play: see at the first turn; each player packs on its third turn while three or more are
    // left, and shows when two are left.
    std::vector<int> turns(5, 0);
    std::set<int> live;
    size_t cursor = 0;
    int overs = 0;
    TestClient& watcher = *ps[0]; // seated from the start, so it sees every turn
    ASSERT_TRUE(run([&] {
        for (; cursor < watcher.msgs.size(); ++cursor) {
            const Msg& m = watcher.msgs[cursor];
            const auto f = field(m.payload, m.code == 9 ? ',' : '#');
            int seat = -1;
            wire::parseInt(f[0], seat);
            if (m.code == 2) {
                // The hand begun at the second join has only seats 0 and 1 in it, so there the set
                // never shrinks to two; that hand ends when one of them packs on its third turn.
                live = {0, 1, 2, 3, 4};
                std::fill(turns.begin(), turns.end(), 0);
            }
            if (m.code == 16 || m.code == 15) live.erase(seat);
            if (m.code == 3) ++overs;
            if (m.code == 9 && seat >= 0 && seat < 5) {
                TestClient& p = *ps[seat];
                if (++turns[seat] == 1) p.send(11);
                // With two left and the show open, the target is the other end of the ordered set:
                // if seats 1 and 4 remain, seat 1 names 4 and seat 4 names 1.
                if (live.size() == 2 && f[1] == "true")
                    p.send(12, std::to_string(*live.begin() == seat ? *live.rbegin() : *live.begin()));
                else if (turns[seat] >= 3)
                    p.send(13);
                else
                    p.send(7);
            }
        }
        return overs >= 3;
    }));
    for (int i = 0; i < 5; ++i) {
        // Nobody is shown anybody else's cards, and everyone is shown their own at each see.
        int own = 0;
        for (size_t k = from[i]; k < ps[i]->msgs.size(); ++k) {
            const Msg& m = ps[i]->msgs[k];
            if (m.code != 14) continue;
            const auto f = field(m.payload, '#');
            ASSERT_EQ(f.size(), 3u);
            if (f[0] == std::to_string(i)) {
                ++own;
                EXPECT_TRUE(parseCardText(f[1])) << m.text();
                EXPECT_FALSE(f[2].empty());
            } else {
                EXPECT_EQ(f[1] + f[2], "") << "client " << i << " got " << m.text();
            }
        }
        // At least two of the three finished hands were dealt to the full table, and a player sees
        // at its first turn in each.
        EXPECT_GE(own, 2) << i;
    }
    // Apart from the see messages, everybody got the same broadcasts in the same order.
    auto broadcasts = [&](int i) {
        Texts t;
        for (size_t k = from[i]; k < ps[i]->msgs.size(); ++k)
            if (ps[i]->msgs[k].code != 14) t.push_back(ps[i]->msgs[k].text());
        return t;
    };
    // Clients read their sockets separately, so one can lag behind. Once the first four have at
    // least as many broadcasts as the fifth, cutting their lists to its length compares like with
    // like.
    ASSERT_TRUE(run([&] {
        for (int i = 0; i < 4; ++i)
            if (broadcasts(i).size() < broadcasts(4).size()) return false;
        return true;
    }));
    for (int i = 0; i < 4; ++i) {
        Texts mine = broadcasts(i), theirs = broadcasts(4);
        mine.resize(std::min(mine.size(), theirs.size()));
        EXPECT_EQ(mine, theirs) << i;
    }
    int64_t coins = 0;
    for (const char* id : ids)
        coins += bank.player(id)->coins;
    EXPECT_EQ(coins + table->stats().pot, 4 * 20000 + 10000000);
}

TEST_F(TableTest, TheFirstBotCanWearAPictureAddress) {
    auto cfg = fast();
    cfg.botCount = 2;
    cfg.botPictureHead = "http://127.0.0.1:9/Dravik/avatars/a1.png?a=1&b=2,3";
    start(cfg);
    TestClient& c = joined("1001");
    const auto records = field(field(c.msgs[0].payload, '#')[0], ';');
    ASSERT_GE(records.size(), 2u) << c.msgs[0].text();
    EXPECT_EQ(field(records[0], ',').size(), 8u) << "the address adds no field: " << records[0];
    // Two characters are rewritten: & becomes %$ because it ends frames, and the comma becomes %2C
    // because it separates the record's fields.
    EXPECT_EQ(field(records[0], ',')[6], "http://127.0.0.1:9/Dravik/avatars/a1.png?a=1%$b=2%2C3");
    EXPECT_EQ(field(records[1], ',')[6], "1") << "the other bots keep built-in avatars";
    EXPECT_TRUE(c.badFrames.empty());
}

TEST(TableFaultSpec, CommandLineFormReads) {
    using K = TableFault::Kind;
    // A spec is a kind, for refuse optionally a colon and a text, then optionally a star and a
    // count. Without a count, times reads -1. A count has to be above zero, and an empty text, or
    // a text on close, makes the spec unreadable.
    struct Case {
        const char* spec;
        bool reads;
        K kind;
        int times;
    } cases[] = {
        {"refuse", true, K::RefuseJoin, -1},
        {"refuse:Closed today*2", true, K::RefuseJoin, 2},
        {"close", true, K::CloseMidHand, -1},
        {"close*1", true, K::CloseMidHand, 1},
        {"junk", true, K::Junk, -1},
        {"oversized*3", true, K::Oversized, 3},
        {"refuse:", false, {}, 0},
        {"close:now", false, {}, 0},
        {"junk*0", false, {}, 0},
        {"junk*-1", false, {}, 0},
        {"oversized*", false, {}, 0},
        {"explode", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case& c : cases) {
        auto f = parseTableFault(c.spec);
        ASSERT_EQ(f.has_value(), c.reads) << c.spec;
        if (!f) continue;
        EXPECT_EQ(f->kind, c.kind) << c.spec;
        EXPECT_EQ(f->times, c.times) << c.spec;
    }
    EXPECT_EQ(parseTableFault("refuse:Closed today*2")->text, "Closed today");
    EXPECT_EQ(parseTableFault("refuse:a#b@c&d")->text, "abcd") << "no separator reaches the notice";
}

TEST_F(TableTest, ARefusingTableRefusesTheCountedJoinsThenSeats) {
    auto cfg = fast();
    cfg.botCount = 1;
    cfg.fault = parseTableFault("refuse:Closed today*1");
    start(cfg);
    TestClient& first = connect();
    first.join("1001");
    ASSERT_TRUE(run([&] { return first.closedByPeer; }));
    EXPECT_EQ(first.texts(), Texts{"50@Closed today#1"});
    EXPECT_EQ(bank.player("1001")->coins, 20000);
    TestClient& second = joined("1001");
    EXPECT_EQ(second.msgs[1].text().rfind("7@1,1001,", 0), 0u);
}

TEST_F(TableTest, ATableThatClosesMidHandKeepsTheBetsInThePot) {
    auto cfg = fast();
    cfg.botCount = 1;
    cfg.fault = parseTableFault("close*1");
    start(cfg);
    TestClient& a = joined("1001");
    ASSERT_TRUE(waitText(a, "9@1,false")); // the player's own turn comes first, and passes
    a.send(7);
    ASSERT_TRUE(run([&] { return a.closedByPeer; }));
    EXPECT_TRUE(waitText(a, "10@1,200,100")) << "the player saw its chaal before the close";
    ASSERT_TRUE(run([&] { return table->stats().handsFinished == 1; }));
    EXPECT_EQ(table->stats().seatedPlayers, 0);
    // The 200 are the boot of 100 and one blind chaal of 100; leaving gives neither back.
    EXPECT_EQ(bank.player("1001")->coins, 20000 - 200) << "the bets stay with the hand, as at any leave";
    // The count is used up: the next visit plays on past its turn.
    TestClient& b = joined("1001");
    ASSERT_TRUE(run([&] { return b.has(9); }));
    b.send(7);
    ASSERT_TRUE(run([&] { return b.has(10) && b.has(9, 4); }));
    EXPECT_FALSE(b.closedByPeer);
}

TEST_F(TableTest, JunkComesBeforeEveryTurnAndTheGameGoesOn) {
    auto cfg = fast();
    cfg.botCount = 1;
    cfg.fault = parseTableFault("junk");
    start(cfg);
    TestClient& a = connect();
    a.join("1001");
    std::string junk;
    for (const auto& f : junkFrames())
        junk += f;
    // Counts the turns that come directly after the whole junk block. It searches the raw bytes
    // because what matters is that nothing stands between the two.
    auto turns = [&] {
        size_t n = 0;
        for (size_t p = 0; (p = a.raw.find(junk + "9@", p)) != std::string::npos; ++p)
            ++n;
        return n;
    };
    ASSERT_TRUE(run([&] { return turns() >= 1; }));
    a.send(13); // packs: the bot wins, and the next hand comes with its turns, junk first again
    ASSERT_TRUE(run([&] { return table->stats().handsFinished >= 1 && turns() >= 2; }));
    EXPECT_FALSE(a.closedByPeer);
    // The character before the 9 has to end an earlier frame or line, so that a 19@ is not taken
    // for a turn. Both counts come from the same raw bytes, with no turn of the loop in between.
    const std::regex turn("[\n&]9@[0-4],(true|false)@&\n");
    const auto all =
        std::distance(std::sregex_iterator(a.raw.begin(), a.raw.end(), turn), std::sregex_iterator());
    EXPECT_EQ(size_t(all), turns()) << "no turn without its junk";
}

TEST_F(TableTest, AnOversizedFrameComesOnceAtTheFirstTurn) {
    auto cfg = fast();
    cfg.botCount = 1;
    cfg.fault = parseTableFault("oversized");
    start(cfg);
    TestClient& a = joined("1001");
    const std::string big = "-1@" + std::string(100 * 1024, 'x') + "@&\n";
    ASSERT_TRUE(run([&] { return a.raw.find(big) != std::string::npos; }));
    const size_t at = a.raw.find(big);
    EXPECT_EQ(a.raw.compare(at + big.size(), 2, "9@"), 0) << "right before the turn";
    a.send(13);
    // The first turn starts exactly at at + big.size(), so a last 9@ beyond that is a later turn,
    // which would have been the next chance for a second big frame.
    ASSERT_TRUE(run([&] { return table->stats().handsStarted >= 2 && a.raw.rfind("9@") > at + big.size(); }));
    EXPECT_EQ(a.raw.find(big, at + 1), std::string::npos) << "once";
}
