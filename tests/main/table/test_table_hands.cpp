// Scripted hands against the controller with the test desk: seating, the deal, turns, bets and
// call amounts, the player's buttons, the raise panel, the PK choice and result, the game over,
// exits, notices, leaving, gifts and sounds, with their timings on the manual clock.

#include "TableFixture.h"

using namespace table_test;
using com::core::PlayerDataBase;
using Lines = std::vector<std::string>;

namespace {
constexpr double kFrame = platform::testing::TestApp::kFrame;
}

class Hand : public TableTest {
protected:
    // Local seat 2 with Asha at 0 and Bala at 4, all dealt in by Asha's deal.
    void dealt() {
        scripted();
        seated();
        frame(2, "0");
    }
    // Seconds between two logged events of the desk.
    double between(const std::string& a, const std::string& b) const { return view->when(b) - view->when(a); }
};

TEST_F(Hand, TheLocalSeatIsAlwaysDrawnAtTheBottom) {
    scripted();
    struct Case {
        int local;
        std::array<int, 5> positions;
    };
    for (const Case& c : {Case{0, {2, 3, 4, 0, 1}}, Case{3, {4, 0, 1, 2, 3}}}) {
        seated(c.local, "");
        for (int seat = 0; seat < 5; ++seat)
            EXPECT_EQ(view->seats[seat].position, c.positions[seat])
                << "local " << c.local << " seat " << seat;
        // A later seat-down changes only its own seat, which waits for the next hand.
        const int other = (c.local + 1) % 5;
        frame(7, std::to_string(other) + ",2003,Dev,900,0,0,1");
        EXPECT_EQ(desk->state().playerAuthz, c.local);
        EXPECT_EQ(view->seats[other].position, c.positions[other]);
        EXPECT_EQ(view->seats[other].alpha, 0.5f);
        EXPECT_EQ(view->seats[other].infoBox, "s");
        EXPECT_TRUE(view->seats[other].visible);
        leave();
    }
}

TEST_F(Hand, SnapshotsAndTheRaisePanelWithoutAmounts) {
    scripted();
    seated(2, "0,2001,Asha,5000,1,2,0,true;", ""); // one folded record, a trailing ";", no fourth field
    EXPECT_TRUE(view->seats[0].visible);
    EXPECT_EQ(view->seats[0].alpha, 0.5f);
    EXPECT_TRUE(view->seats[0].initialised);
    EXPECT_FALSE(view->seats[1].visible || view->seats[3].visible || view->seats[4].visible);
    EXPECT_TRUE(view->chips.empty());
    EXPECT_TRUE(view->raiseTexts.empty());
    frame(2, "0");
    frame(9, "2,true");
    desk->onButton(DeskButton::Raise);
    ASSERT_TRUE(view->raiseShownFlags.has_value());
    EXPECT_EQ(*view->raiseShownFlags, std::vector<bool>(5, false));
    // A later snapshot replaces the chips and keeps the amounts it does not carry.
    frame(1, "#300#[100,200]#[100,200,500,1000,2000]");
    frame(1, "#50#[50]");
    EXPECT_EQ(view->chips, std::vector<double>{50});
    EXPECT_EQ(desk->state().chips, std::vector<double>{50});
    EXPECT_EQ(view->pot, "50");
    EXPECT_EQ(view->raiseTexts, (Lines{"100", "200", "500", "1000", "2000"}));
}

TEST_F(Hand, TheDealInThreeOverlappingPasses) {
    scripted();
    seated(1, "3,2001,Asha,5000,1,2,0,true;");
    frame(2, "3");
    Lines deals;
    for (const auto& [t, e] : view->log)
        if (e.rfind("deal:", 0) == 0) deals.push_back(e);
    EXPECT_EQ(deals,
              (Lines{"deal:1@0.1", "deal:3@0.3", "deal:1@0.4", "deal:3@0.6", "deal:1@0.7", "deal:3@0.9"}));
    EXPECT_TRUE(PlayerDataBase::instance().isIndesk); // when the loop reaches the local seat
    EXPECT_EQ(view->seats[1].landed, 0);
    EXPECT_TRUE(view->seats[3].dealer);
    EXPECT_FALSE(view->seats[1].dealer);
    EXPECT_TRUE(view->seeVisible);
    EXPECT_FALSE(view->tip);
    EXPECT_EQ(view->sounds, Lines{"card"});
    EXPECT_EQ(view->operationAlphaV, 0.3f);
    EXPECT_FALSE(view->operationShown);
    EXPECT_EQ(view->seats[1].alpha, 1);
    step(1.2);
    EXPECT_EQ(view->seats[1].landed, 3);
    EXPECT_EQ(view->seats[3].landed, 3);
    EXPECT_NEAR(between("deal:1@0.1", "landed:1"), 0.4, kFrame);
}

// The call amount with a base stake of 100, by who has seen.
TEST_F(Hand, CallAmounts) {
    dealt();
    struct Step {
        std::string frame, want;
    };
    const std::vector<Step> steps = {
        {"10@0,100,50", "100"},               // blind bet of 50 to a blind player: raised to b
        {"14@2#1,2;2,3;3,4#Sequence", "100"}, // the local player sees: 2 x 50
        {"10@0,200,100", "200"},              // blind bet of 100 to a seen player
        {"14@0##", "200"},                    // the bettor has seen now: 100 raised to 2b
        {"10@0,150,75", "200"},               // seen bet of 150 to a seen player
        {"2@0", "200"},                       // a new hand keeps the last bet's amount
        {"14@0##", "100"},                    // seen bettor, blind local: half of 200
        {"10@0,150,75", "100"},               // seen bet of 150 to a blind player
        {"10@0,300,150", "150"},              // seen bet of 300 to a blind player
        {"10@0,301,150", "150.5"},            // a half
    };
    for (const auto& s : steps) {
        write(s.frame + "@&\n");
        EXPECT_EQ(view->callAmount, s.want) << s.frame;
    }
    EXPECT_EQ(view->cardType, ""); // the new hand emptied it

    // The base stake is the room's 64-bit basicBit, 0 when it is negative or the room is unknown.
    room(peer->port(), 6000000000);
    EXPECT_EQ(desk->getCurrentRoomBasicBet(), 6000000000.0);
    frame(10, "4,200,100"); // blind bet to a blind player: raised to b
    EXPECT_EQ(view->callAmount, "6000000000");
    room(peer->port(), -100);
    EXPECT_EQ(desk->getCurrentRoomBasicBet(), 0);
    PlayerDataBase::instance().playerRoomId = "99";
    EXPECT_EQ(desk->getCurrentRoomBasicBet(), 0);
    frame(10, "4,200,100");
    EXPECT_EQ(view->callAmount, "100");
}

TEST_F(Hand, BetsMoveCoinsAndThePot) {
    dealt();
    frame(10, "0,200,100");
    frame(10, "2,200,100");
    frame(14, "2#1,2;2,3;3,4#Sequence");
    frame(10, "2,400,200"); // seen now: the seen stake
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 20000 - 100 - 400);
    EXPECT_EQ(desk->state().seats[2].record.haveMoney, 20000 - 500);
    EXPECT_EQ(view->seats[2].coinsLabel, 19500);
    EXPECT_EQ(desk->state().seats[0].record.haveMoney, 4900);
    EXPECT_EQ(view->pot, "600");
    EXPECT_EQ(view->chips, (std::vector<double>{100, 100, 400}));
    EXPECT_EQ(view->pulses, 3);
    EXPECT_EQ(view->count("sound:jiazhuchouma"), 3);
    EXPECT_EQ(desk->state().currBigZhuNum, 400);
    EXPECT_EQ(desk->state().currBigMangZhuNum, 200);
    EXPECT_EQ(view->cardType, "Sequence");
    EXPECT_EQ(view->seats[2].faces, "1,2;2,3;3,4");
    EXPECT_FALSE(view->seeVisible);

    // Nothing wraps at 32 bits.
    frame(10, "4,10000000000,5000000000");
    EXPECT_EQ(view->pot, "5000000600");
}

TEST_F(Hand, TurnsAndAutoChaal) {
    dealt();
    frame(9, "0,false"); // another seat's turn
    EXPECT_TRUE(view->seats[0].countdown);
    EXPECT_FALSE(view->operationShown);
    EXPECT_EQ(view->pkAlpha, 1);
    EXPECT_EQ(view->operationAlphaV, 0.3f);
    EXPECT_FALSE(desk->state().isNeedOperation);
    desk->onButton(DeskButton::Chaal); // not the local turn: nothing goes out
    EXPECT_TRUE(sends().empty());

    frame(9, "2,false"); // the local turn without PK
    EXPECT_TRUE(view->operationShown);
    EXPECT_EQ(view->operationAlphaV, 1);
    EXPECT_EQ(view->pkAlpha, 0.3f);
    EXPECT_FALSE(view->seats[0].countdown);
    EXPECT_TRUE(view->seats[2].countdown);
    EXPECT_EQ(view->count("sound:hhts"), 1);
    desk->onButton(DeskButton::Pk); // at 0.3 it does not answer
    EXPECT_TRUE(sends().empty());
    EXPECT_FALSE(desk->state().isPkState);
    desk->onButton(DeskButton::Chaal);
    EXPECT_EQ(sends(), Lines{"7@@&"});
    EXPECT_FALSE(view->operationShown);
    EXPECT_FALSE(view->seats[2].countdown);

    desk->onButton(DeskButton::Auto);
    EXPECT_TRUE(view->autoChaalOn);
    frame(9, "2,true"); // auto-chaal answers the turn at once and still plays the turn sound
    EXPECT_EQ(sends(), Lines{"7@@&"});
    EXPECT_FALSE(view->operationShown);
    EXPECT_FALSE(view->seats[2].countdown);
    EXPECT_EQ(view->count("sound:hhts"), 2);
    EXPECT_TRUE(desk->state().isNeedOperation);
    desk->onButton(DeskButton::CancelChaal);
    EXPECT_FALSE(view->autoChaalOn);

    frame(16, "2"); // out of the hand: the auto buttons go dim and do nothing
    frame(9, "0,true");
    EXPECT_EQ(view->autoAlpha, 0.3f);
    desk->onButton(DeskButton::Auto);
    desk->onButton(DeskButton::FoldAuto);
    EXPECT_FALSE(view->autoChaalOn);
    EXPECT_TRUE(sends().empty());
}

TEST_F(Hand, ThePlayersButtons) {
    dealt();
    desk->onButton(DeskButton::See);
    EXPECT_EQ(sends(), Lines{"11@@&"});
    // The auto layer's Pack works off turn, once per hand.
    desk->onButton(DeskButton::FoldAuto);
    desk->onButton(DeskButton::FoldAuto);
    EXPECT_EQ(sends(), Lines{"13@@&"});
    EXPECT_EQ(view->foldAutoAlphaV, 0.3f);
    EXPECT_EQ(view->autoAlpha, 1);
    frame(2, "4");
    desk->onButton(DeskButton::FoldAuto);
    EXPECT_EQ(sends(), Lines{"13@@&"});

    // The operation layer's Pack on the local turn.
    frame(2, "4");
    frame(9, "2,true");
    desk->onButton(DeskButton::Fold);
    EXPECT_EQ(sends(), Lines{"13@@&"});
    EXPECT_FALSE(desk->state().isNeedOperation);
    EXPECT_FALSE(view->operationShown);
    EXPECT_FALSE(view->seeVisible);
    EXPECT_EQ(view->autoAlpha, 0.3f);
    desk->onButton(DeskButton::Fold);
    desk->onButton(DeskButton::Raise);
    EXPECT_TRUE(sends().empty());

    // Auto on shows Cancel Chaal; the game over shows Auto again.
    frame(2, "4");
    desk->onButton(DeskButton::Auto);
    EXPECT_TRUE(view->autoChaalOn);
    frame(3, "0#5200#Pair#1,2;2,2;3,9");
    EXPECT_FALSE(view->autoChaalOn);
    EXPECT_FALSE(desk->state().isAutoChaal);
}

TEST_F(Hand, TheRaisePanel) {
    dealt();
    frame(10, "0,400,200"); // the blind stake is 200
    frame(9, "2,true");
    desk->onButton(DeskButton::Raise);
    EXPECT_FALSE(desk->state().isNeedOperation);
    ASSERT_TRUE(view->raiseShownFlags.has_value());
    EXPECT_EQ(*view->raiseShownFlags, (std::vector<bool>{false, false, true, true, false}));
    desk->onButton(DeskButton::Fold); // the turn buttons wait while the panel is open
    EXPECT_TRUE(sends().empty());
    // The dimmer gives the turn back.
    desk->onRaiseDimmerReleased();
    EXPECT_FALSE(view->raiseShownFlags.has_value());
    EXPECT_TRUE(desk->state().isNeedOperation);
    // Too few coins: a toast, the panel stays.
    PlayerDataBase::instance().haveMoney = 499;
    desk->onButton(DeskButton::Raise);
    desk->onRaiseAmount(2, "500");
    EXPECT_EQ(feedback->toasts, Lines{"You do not have enough coins!"});
    EXPECT_TRUE(view->raiseShownFlags.has_value());
    EXPECT_TRUE(sends().empty());
    // Enough: the amount goes out and the auto layer shows, also once the turn has passed.
    PlayerDataBase::instance().haveMoney = 20000;
    frame(9, "0,true");
    desk->onRaiseAmount(3, "1000");
    EXPECT_EQ(sends(), Lines{"10@1000@&"});
    EXPECT_FALSE(view->raiseShownFlags.has_value());
    EXPECT_FALSE(view->operationShown);
    desk->onRaiseAmount(3, "1000"); // closed: nothing more
    EXPECT_TRUE(sends().empty());
}

TEST_F(Hand, ThePkChoice) {
    dealt(); // three live seats: 0, 2, 4
    frame(9, "2,true");
    desk->onButton(DeskButton::Pk);
    EXPECT_TRUE(desk->state().isPkState);
    EXPECT_TRUE(sends().empty());
    EXPECT_TRUE(view->seats[0].pkMark && view->seats[4].pkMark);
    EXPECT_FALSE(view->seats[2].pkMark);
    EXPECT_TRUE(view->operationShown); // the player may still pack, raise or chaal
    desk->onHeadTapped(2);             // no mark: nothing
    desk->onHeadTapped(1);
    EXPECT_TRUE(sends().empty());
    desk->onHeadTapped(4);
    EXPECT_EQ(sends(), Lines{"12@4@&"});
    EXPECT_FALSE(desk->state().isNeedOperation);
    EXPECT_FALSE(view->operationShown);
    EXPECT_FALSE(view->seats[0].pkMark || view->seats[4].pkMark);

    // A booked raise ends the choice and hides the marks; a chaal only hides them.
    frame(9, "2,true");
    desk->onButton(DeskButton::Pk);
    frame(13, "4,800,400");
    EXPECT_FALSE(desk->state().isPkState);
    EXPECT_FALSE(view->seats[0].pkMark);
    frame(9, "2,true");
    desk->onButton(DeskButton::Pk);
    desk->onButton(DeskButton::Chaal);
    EXPECT_EQ(sends(), Lines{"7@@&"});
    EXPECT_TRUE(desk->state().isPkState);
    EXPECT_FALSE(view->seats[4].pkMark);
    desk->onHeadTapped(4);
    EXPECT_TRUE(sends().empty());

    // With two live seats PK goes out at once, and the turn flag stays as it was.
    frame(16, "0");
    frame(9, "2,true");
    desk->onButton(DeskButton::Pk);
    EXPECT_EQ(sends(), Lines{"12@4@&"});
    EXPECT_FALSE(view->operationShown);
    EXPECT_TRUE(desk->state().isNeedOperation);
}

TEST_F(Hand, ThePkResultAndItsSteps) {
    dealt();
    frame(9, "0,true");
    frame(15, "2#0"); // the local player loses against Asha
    EXPECT_TRUE(view->pk.has_value());
    EXPECT_FALSE(view->seats[0].countdown);
    EXPECT_FALSE(view->operationShown);
    EXPECT_EQ(view->count("sound:jdpk"), 1);
    step(3.1);
    EXPECT_NEAR(between("pk:2>0", "pkGone"), 3, kFrame);
    EXPECT_TRUE(PlayerDataBase::instance().isIndesk);
    step(1);
    EXPECT_NEAR(between("pk:2>0", "pkHide"), 4, kFrame);
    EXPECT_NEAR(between("pk:2>0", "fold:2"), 4, kFrame);
    EXPECT_FALSE(view->pk.has_value());
    EXPECT_FALSE(PlayerDataBase::instance().isIndesk);
    EXPECT_EQ(desk->state().seats[2].record.allLoss, 2);
    EXPECT_FALSE(desk->hasPendingSteps());

    // The show: the winner's cards turn up when the duel ends. A second result within the 4 s
    // settles the first at once.
    frame(2, "0");
    frame(15, "4#0");
    step(1);
    frame(15, "2#0#1,1;2,1;3,1");
    EXPECT_EQ(view->seats[4].folds, 1);
    EXPECT_EQ(desk->state().seats[4].record.allLoss, 1);
    step(4.1);
    EXPECT_EQ(view->seats[0].faces, "1,1;2,1;3,1");
    EXPECT_TRUE(view->seats[0].seen);
    EXPECT_EQ(view->count("pkGone"), 2); // the first duel's vanishing step never ran
    EXPECT_EQ(view->count("fold:4"), 1);

    // A result naming seat 7 shows no duel.
    frame(15, "7#0");
    EXPECT_FALSE(view->pk.has_value());
}

TEST_F(Hand, TheGameOver) {
    dealt();
    frame(10, "0,200,100");
    frame(10, "2,200,100");
    frame(10, "4,200,100");
    frame(3, "2#900#Pair#1,2;2,2;3,9"); // the local player wins with 900
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 900);
    EXPECT_EQ(desk->state().seats[2].record.haveMoney, 900);
    EXPECT_EQ(view->seats[2].coinsLabel, 19900); // the label waits for the chips
    EXPECT_EQ(desk->state().seats[2].record.allWin, 4);
    EXPECT_EQ(desk->state().seats[2].record.allLoss, 1);
    EXPECT_FALSE(PlayerDataBase::instance().isIndesk);
    EXPECT_FALSE(view->seeVisible);
    ASSERT_TRUE(view->banner.has_value());
    EXPECT_EQ(*view->banner, std::make_pair(std::string("Pair"), 2));
    EXPECT_EQ(view->seats[2].faces, "1,2;2,2;3,9");
    EXPECT_EQ(view->seats[2].spreads, 0); // at the bottom the cards stay
    EXPECT_EQ(view->count("sound:liangpai"), 1);
    step(0.6);
    EXPECT_NEAR(between("banner:Pair", "collect:2"), 0.5, kFrame);
    step(0.25);
    EXPECT_EQ(view->pot, "100"); // two chips have landed
    step(0.1);
    EXPECT_EQ(view->pot, "0");
    EXPECT_EQ(view->seats[2].coinsLabel, 900);
    EXPECT_NEAR(between("banner:Pair", "collected"), 0.5 + 0.3 + 0.06, kFrame);
    step(1.1);
    EXPECT_NEAR(between("collected", "bannerHide"), 1, kFrame);
    EXPECT_NEAR(between("collected", "fold:2"), 1, kFrame);
    EXPECT_EQ(desk->state().seats[2].record.allLoss, 1); // the winner counts no loss
    EXPECT_TRUE(desk->state().seats[2].out);
    EXPECT_FALSE(desk->hasPendingSteps());

    // No chips: "0" at 0.5 s, the banner gone at 1.5 s; a winner at the side spreads its cards.
    frame(2, "4");
    view->log.clear();
    frame(3, "0#5100#Trail#1,1;2,1;3,1");
    EXPECT_EQ(view->seats[0].spreads, 1);
    step(1.6);
    EXPECT_NEAR(between("banner:Trail", "coins:0:5100"), 0.5, kFrame);
    EXPECT_NEAR(between("banner:Trail", "bannerHide"), 1.5, kFrame);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 900); // another seat's win writes nothing
}

// A new hand settles what the last one left pending and cancels the rest.
TEST_F(Hand, ANewHandSettlesThePendingSteps) {
    dealt();
    // 0.2 s after a fold: the new cards stay.
    frame(16, "0");
    step(0.2);
    frame(2, "4");
    step(1.5);
    EXPECT_EQ(view->seats[0].cards, 3);
    EXPECT_EQ(view->seats[0].landed, 3);
    EXPECT_EQ(desk->state().seats[0].cards, 3);

    // 1 s after a game over, while the chips still fly.
    for (int i = 0; i < 20; ++i)
        frame(10, std::to_string(i % 2 ? 0 : 4) + ",200,100");
    frame(3, "4#9000#Color#1,2;1,5;1,9");
    step(1);
    EXPECT_FALSE(view->chips.empty());
    frame(2, "0");
    EXPECT_EQ(view->seats[4].coinsLabel, 9000);
    EXPECT_EQ(view->pot, "0");
    EXPECT_FALSE(view->banner.has_value());
    step(3);
    EXPECT_EQ(view->count("collected"), 0);
    EXPECT_EQ(view->seats[4].folds, 0); // the winner's wind-up was cancelled
    EXPECT_FALSE(desk->state().seats[4].out);
    EXPECT_EQ(view->pot, "0");

    // 1 s after a PK: the loser's loss counts, the overlay goes; nothing folds later.
    frame(15, "0#2");
    step(1);
    const double losses = desk->state().seats[0].record.allLoss;
    frame(2, "2");
    EXPECT_FALSE(view->pk.has_value());
    EXPECT_EQ(desk->state().seats[0].record.allLoss, losses + 1);
    step(4);
    EXPECT_EQ(view->count("pkGone"), 0);
    EXPECT_FALSE(desk->state().seats[0].out);
    EXPECT_EQ(view->seats[0].cards, 3);
    EXPECT_FALSE(desk->hasPendingSteps());
}

TEST_F(Hand, ExitsNoticesAndTexts) {
    dealt();
    // A leave of a seat in the hand folds it with its loss, then empties it.
    frame(5, "0");
    EXPECT_EQ(view->count("fold:0"), 1);
    EXPECT_EQ(view->seats[0].vacated, 1);
    EXPECT_FALSE(view->seats[0].visible);
    EXPECT_FALSE(desk->state().seats[0].occupied);
    EXPECT_EQ(desk->seatRecord(0), std::nullopt);
    // The server removes another seat: it folds and stays seated.
    frame(6, "Bala is away#4");
    EXPECT_TRUE(desk->state().seats[4].occupied);
    EXPECT_TRUE(desk->state().seats[4].out);
    EXPECT_EQ(desk->state().seats[4].record.allLoss, 1);
    EXPECT_TRUE(feedback->alerts.empty());
    // A notice of another kind and a server text: an alert, no action, the table goes on.
    frame(50, "Top up soon#2");
    frame(-1, "Hello <b>there</b>");
    EXPECT_EQ(feedback->lastAlert(), "Hello <b>there</b>");
    EXPECT_FALSE(feedback->pressOk());
    EXPECT_FALSE(TeenpattiSyncService::getInstance().syncService().closed());
    EXPECT_EQ(feedback->busyHides, 1); // only the snapshot's
    // The time-out removal of the local seat: closed, and the alert leads back.
    frame(19, "You did not play for three turns#2");
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());
    EXPECT_EQ(view->seats[2].folds, 1);
    EXPECT_EQ(feedback->lastAlert(), "You did not play for three turns");
    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(feedback->pressOk());
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
}

TEST_F(Hand, TheBackButton) {
    dealt();
    desk->onButton(DeskButton::Back); // in a hand: asked first
    ASSERT_EQ(feedback->alerts.size(), 1u);
    EXPECT_TRUE(feedback->alerts.back().ask);
    EXPECT_EQ(feedback->lastAlert(), "You are in the game.\nAre you sure to exit?");
    EXPECT_EQ(leaves, 0); // Cancel only closes it
    EXPECT_FALSE(TeenpattiSyncService::getInstance().syncService().closed());
    EXPECT_TRUE(feedback->pressOk());
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());
    EXPECT_FALSE(PlayerDataBase::instance().isIndesk);
    EXPECT_EQ(PlayerDataBase::instance().loadBgType, 2u);
    // A second way back closes and clears again but leaves once.
    PlayerDataBase::instance().isInGame = true;
    desk->backToHall();
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    ASSERT_TRUE(run([&] { return peer->peerClosed(0); }));
    EXPECT_TRUE(sends().empty()); // leaving sends nothing

    // Without a leave hook: only closed and cleared.
    leave();
    TableHooks::setLeaveHook(nullptr);
    seated();
    desk->onButton(DeskButton::Back);
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());
    EXPECT_EQ(leaves, 1);
}

TEST_F(Hand, Gifts) {
    dealt();
    frame(18, "0,4,rose");
    frame(18, "-1,3,egg"); // no sender, an empty target
    frame(18, "9,0,hc");
    ASSERT_EQ(view->gifts.size(), 3u);
    EXPECT_EQ(view->gifts[0].from, 0);
    EXPECT_EQ(view->gifts[0].to, 4);
    EXPECT_EQ(view->gifts[1].from, -1);
    EXPECT_EQ(view->gifts[1].to, -1);
    EXPECT_EQ(view->gifts[2].from, -1);
    EXPECT_EQ(view->gifts[2].to, 0);
    EXPECT_EQ(desk->seatRecord(4)->playerName, "Bala");
    desk->onGiftChosen(4, "rose");
    EXPECT_EQ(sends(), Lines{"15@2,4,rose@&"});
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 20000); // gifts change no coins
}

// A whole hand: each sound at its moment, "card" once per deal, none after leaving.
TEST_F(Hand, SoundsAtTheirMoments) {
    dealt();
    frame(10, "0,200,100");
    frame(9, "2,true");
    frame(10, "2,200,100");
    frame(15, "4#2");
    step(4.1);
    frame(3, "2#5300#High Card#1,13;2,9;3,4");
    step(2);
    EXPECT_EQ(view->sounds, (Lines{"card", "jiazhuchouma", "hhts", "jiazhuchouma", "jdpk", "liangpai"}));
    desk->onButton(DeskButton::Back);
    EXPECT_EQ(leaves, 1);
    peer->write("2@0@&\n9@2,true@&\n"); // the connection is gone
    step(1);
    EXPECT_EQ(view->sounds.size(), 6u);
}
