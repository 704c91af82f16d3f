// Whole hands against the devserver's table with two bots: the player packs, sees, raises, asks
// for a side show and a show, and the record's coins follow the bank to the coin. The table runs
// on the wall clock a thousand times faster than the client's manual clock, so the next hand often
// arrives while the last one's steps are still pending. The player presses buttons as the desk
// would let it: not while the duel's overlay covers the table.

#include "TableFixture.h"

using namespace table_test;
using com::core::PlayerDataBase;

TEST_F(TableTest, WholeHandsAgainstBots) {
    bank.add({"1001", "Carol", "3", 1000000, 0, 0, ""});
    PlayerDataBase::instance().haveMoney = 1000000;
    devserver::RoomConfig cfg;
    cfg.botCount = 2;
    cfg.timeScale = 0.001;
    cfg.turnTimeoutSeconds = 10000;
    cfg.seed = 11;
    table = std::make_unique<devserver::TableServer>(io, cfg, bank);
    room(table->port());
    // Every client frame takes at least 0.2 ms of wall time, so the table's 3 ms between hands is at
    // most 15 frames (0.25 s on the client's clock): each next hand comes before the last one's
    // chips have even started to fly.
    platform::FrameHookHandle slow(platform::FramePhase::Network,
                                   [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    enter();

    int actedTurn = -1, checks = 0, packs = 0, raises = 0, sees = 0, pks = 0;
    bool seeAsked = false;
    auto press = [&](DeskButton b) { desk->onButton(b); };
    // The player's part: act once on each of its turns (each plays "hhts").
    auto drive = [&] {
        const auto& st = desk->state();
        const int turn = view->count("sound:hhts");
        if (!st.isNeedOperation || turn == actedTurn || st.raiseOpen || st.playerAuthz < 0) return;
        if (view->pk) return; // the duel's overlay takes every touch until it goes
        // The server waits for the player now: every bet so far is booked at both ends.
        EXPECT_EQ(PlayerDataBase::instance().haveMoney, bank.player("1001")->coins) << "hand " << st.hand;
        ++checks;
        const int local = st.playerAuthz;
        if (st.hand == 1) {
            press(DeskButton::Fold);
            ++packs;
        } else if (st.hand == 3 && !st.seats[local].seen) {
            if (!seeAsked) {
                press(DeskButton::See);
                ++sees;
            }
            seeAsked = true;
            return; // the same turn goes on once the cards are seen
        } else if (st.hand == 3 && raises == 0) {
            press(DeskButton::Raise);
            int amount = -1;
            for (int i = 0; view->raiseShownFlags && i < 5; ++i)
                if ((*view->raiseShownFlags)[i] && amount < 0) amount = i;
            if (amount >= 0) {
                desk->onRaiseAmount(amount, view->raiseTexts[amount]);
                ++raises;
            } else {
                desk->onRaiseDimmerReleased();
                press(DeskButton::Chaal);
            }
        } else if (st.pkAlpha == 1) {
            press(DeskButton::Pk);
            ++pks;
            for (int i = 0; i < 5; ++i) {
                if (view->seats[i].pkMark) {
                    desk->onHeadTapped(i);
                    break;
                }
            }
        } else {
            press(DeskButton::Chaal);
        }
        actedTurn = turn;
    };
    // A show carries the winner's cards; a side show does not.
    int shows = 0, sideShows = 0;
    view->onPkShow = [&](int, int) { ++(desk->state().winPokerStr.empty() ? sideShows : shows); };
    // Hands that began while the last one's steps were still pending (a new hand settles them).
    int settles = 0, lastHand = 0;
    bool pending = false;
    auto done = [&] {
        if (desk->state().hand != lastHand && pending) ++settles;
        lastHand = desk->state().hand;
        pending = desk->hasPendingSteps();
        return table->stats().handsFinished >= 5 && packs > 0 && raises > 0 && shows > 0 && sideShows > 0;
    };
    ASSERT_TRUE(run(
        [&] {
            drive();
            return done();
        },
        1200))
        << "hands " << table->stats().handsFinished << " packs " << packs << " raises " << raises << " shows "
        << shows << " side shows " << sideShows;
    EXPECT_GT(checks, 5);
    EXPECT_GT(settles, 0);
    EXPECT_EQ(sees, 1);
    EXPECT_GT(pks, 0);
    EXPECT_GT(view->count("sound:liangpai"), 3);
    EXPECT_EQ(view->count("sound:card"), desk->state().hand);

    // Once more on the player's turn, then leave (asked first inside a hand).
    const int turns = view->count("sound:hhts");
    ASSERT_TRUE(run([&] { return view->count("sound:hhts") > turns && desk->state().isNeedOperation; }, 600));
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, bank.player("1001")->coins);
    EXPECT_EQ(desk->state().seats[desk->state().playerAuthz].record.haveMoney, bank.player("1001")->coins);
    press(DeskButton::Back);
    if (PlayerDataBase::instance().isIndesk) {
        EXPECT_TRUE(feedback->pressOk());
    }
    EXPECT_EQ(leaves, 1);
    ASSERT_TRUE(run([&] { return table->stats().seatedPlayers == 0; }));
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, bank.player("1001")->coins);
    EXPECT_FALSE(traced("table: dropped"));
    for (const auto& a : feedback->alerts)
        EXPECT_TRUE(a.ask) << a.text; // no alert but the exit question
    EXPECT_LE(desk->state().chips.size(), DeskControl::kMaxChips);
}
