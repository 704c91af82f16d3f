// The table connection against a scripted peer: joining, the retries, every way it is lost, the
// join time-out, sends that fail, and what is dispatched once it is closed.

#include "TableFixture.h"

#include <asio.hpp>

using namespace table_test;
using com::core::PlayerDataBase;

namespace {
constexpr const char* kLost = "Bad internet connection!";
}

TEST_F(TableTest, JoinsUnderTheBusyOverlayUntilTheSnapshot) {
    scripted();
    join();
    auto& sync = TeenpattiSyncService::getInstance();
    EXPECT_TRUE(feedback->busy);
    EXPECT_TRUE(sync.joinPending());
    EXPECT_EQ(sync.syncService().connectTimes(), 1);
    frame(1,
          "0,2001,Asha,5000,1,2,0,true;4,2002,Bala,7000,0,0,3,false;#300#[100,200]#" + std::string(kRaises));
    EXPECT_FALSE(feedback->busy);
    EXPECT_FALSE(sync.joinPending());
    EXPECT_TRUE(view->tip);
    EXPECT_TRUE(view->seats[0].visible && view->seats[4].visible);
    EXPECT_FALSE(view->seats[1].visible || view->seats[2].visible || view->seats[3].visible);
    EXPECT_EQ(view->seats[0].alpha, 0.5f);
    EXPECT_EQ(view->seats[4].snapshots, 1);  // a hand in progress: face-down cards
    EXPECT_TRUE(desk->state().seats[4].out); // but not live for the client until the next hand
    EXPECT_EQ(view->pot, "300");
    EXPECT_EQ(view->chips, (std::vector<double>{100, 200}));
    EXPECT_EQ(view->raiseTexts, (std::vector<std::string>{"100", "200", "500", "1000", "2000"}));
    // The joiner's own seat comes next and turns the table: local seat 4 is drawn at 2.
    frame(7, "4,1001,Carol,20000,3,1,2");
    EXPECT_EQ(desk->state().playerAuthz, 4);
    EXPECT_EQ(view->seats[4].position, 2);
    EXPECT_EQ(view->seats[4].infoBox, "h");
    EXPECT_EQ(view->seats[0].position, 3);
    EXPECT_EQ(view->seats[4].cards, 0);
    EXPECT_TRUE(feedback->alerts.empty());
}

// 15 s from the connect to the first snapshot; a snapshot at 14 s stops the clock. Leaving and
// coming back opens a new connection with an empty buffer, the counter at 0 and a new join.
TEST_F(TableTest, JoinTimeOutAndASecondVisit) {
    scripted();
    join();
    write("1@#0"); // half a snapshot waits in the buffer
    step(14);
    write("##@&\n");
    EXPECT_FALSE(TeenpattiSyncService::getInstance().joinPending());
    step(2);
    EXPECT_TRUE(feedback->alerts.empty());
    desk->onButton(DeskButton::Back); // not in a hand: leaves at once
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    leave();
    ASSERT_TRUE(run([&] { return peer->peerClosed(0); }));

    const double start = TestDeskView::now();
    join(); // the peer takes the second connection
    ASSERT_EQ(peer->connections(), 2u);
    EXPECT_EQ(TeenpattiSyncService::getInstance().syncService().connectTimes(), 1);
    EXPECT_EQ(TeenpattiSyncService::getInstance().syncService().buffered(), 0u);
    ASSERT_TRUE(run([&] { return !feedback->alerts.empty(); }, 20));
    EXPECT_NEAR(TestDeskView::now() - start, 15, 0.04);
    EXPECT_EQ(feedback->lastAlert(), kLost);
    EXPECT_FALSE(feedback->busy);
    ASSERT_TRUE(run([&] { return peer->peerClosed(1); }));
    EXPECT_TRUE(feedback->pressOk());
    EXPECT_EQ(leaves, 2);
}

TEST_F(TableTest, ARefusedConnectionIsNotTriedAgain) {
    uint16_t port;
    {
        asio::ip::tcp::acceptor a(io, {asio::ip::address_v4::loopback(), 0});
        port = a.local_endpoint().port();
    } // nothing listens there now
    room(port);
    int connects = 0;
    platform::Socket::setPolicy([&](const std::string&, int) { return ++connects > 0; });
    enter();
    ASSERT_TRUE(run([&] { return !feedback->alerts.empty(); }));
    EXPECT_EQ(feedback->lastAlert(), kLost);
    EXPECT_FALSE(feedback->busy);
    step(1);
    EXPECT_EQ(feedback->alerts.size(), 1u);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(feedback->pressOk());
    EXPECT_EQ(leaves, 1);
}

TEST_F(TableTest, SecurityErrorsAreTriedThreeTimes) {
    scripted();
    int asked = 0, refuse = 2;
    platform::Socket::setPolicy([&](const std::string&, int) { return ++asked > refuse; });
    join(); // two refusals, then the third connect goes through
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(feedback->alerts.empty());
    leave();

    asked = 0;
    refuse = 100;
    enter();
    ASSERT_TRUE(run([&] { return !feedback->alerts.empty(); }));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(feedback->lastAlert(), kLost);
    step(0.5);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(peer->connections(), 1u);
}

TEST_F(TableTest, ARoomWithoutARecordFailsAtOnce) {
    scripted();
    com::core::PlayerDataBase::instance().playerRoomId = "99";
    enter();
    EXPECT_EQ(feedback->lastAlert(), kLost);
    EXPECT_FALSE(feedback->busy);
    step(0.5);
    EXPECT_EQ(peer->connections(), 0u);
    EXPECT_FALSE(TeenpattiSyncService::getInstance().joinPending());
}

TEST_F(TableTest, LostConnectionsLeadBackToTheLobby) {
    // The peer ends the connection.
    scripted();
    seated();
    feedback->showBusy();
    peer->closeClient();
    ASSERT_TRUE(run([&] { return !feedback->alerts.empty(); }));
    EXPECT_EQ(feedback->lastAlert(), kLost);
    EXPECT_FALSE(feedback->busy);
    EXPECT_TRUE(feedback->pressOk());
    EXPECT_EQ(leaves, 1);
    leave();
    feedback->alerts.clear();

    // A message that never ends: 64 KiB with no terminator.
    join();
    write("1@#0##@&\n");
    write(std::string(40000, 'x'));
    EXPECT_TRUE(feedback->alerts.empty());
    ASSERT_TRUE(peer->write(std::string(30000, 'x')));
    ASSERT_TRUE(run([&] { return !feedback->alerts.empty(); }));
    EXPECT_EQ(feedback->lastAlert(), kLost);
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());
    EXPECT_EQ(TeenpattiSyncService::getInstance().syncService().buffered(), 0u);
    ASSERT_TRUE(run([&] { return peer->peerClosed(1); }));
}

// A send that fails shows the alert with no action; the table stays.
TEST_F(TableTest, AFailedSendKeepsTheTable) {
    scripted();
    seated();
    frame(2, "0");
    TeenpattiSyncService::getInstance().syncService().closeSocket(); // the link is down
    const auto before = desk->state();
    desk->onButton(DeskButton::See);
    EXPECT_EQ(feedback->lastAlert(), kLost);
    EXPECT_FALSE(feedback->pressOk());
    EXPECT_EQ(leaves, 0);
    EXPECT_EQ(desk->state(), before);
}

// A player id that would end the message is never sent: the connection-loss path instead.
TEST_F(TableTest, AJoinThatWouldInjectFramesIsNotSent) {
    scripted();
    com::core::PlayerDataBase::instance().playerId = "1001@&\n13@";
    enter();
    ASSERT_TRUE(run([&] { return !feedback->alerts.empty(); }));
    EXPECT_EQ(feedback->lastAlert(), kLost);
    ASSERT_TRUE(run([&] { return peer->peerClosed(0); }));
    EXPECT_EQ(peer->received(0), "");
    EXPECT_FALSE(traced("1001"));
}

// Once the client has closed the connection nothing more of it is handled, not even the rest of
// that read, so the alert that leads to the lobby stays.
TEST_F(TableTest, NothingIsDispatchedAfterTheClientCloses) {
    scripted();
    seated();
    write("6@You were removed#2@&\n-1@Later news@&\n2@0@&\n");
    EXPECT_EQ(feedback->lastAlert(), "You were removed");
    EXPECT_EQ(feedback->alerts.size(), 1u);
    EXPECT_EQ(desk->state().hand, 0);
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());
    ASSERT_TRUE(run([&] { return peer->peerClosed(0); }));
    EXPECT_TRUE(feedback->pressOk());
    EXPECT_EQ(leaves, 1);

    // The same for a notice of kind 1: closed before its alert is answered.
    leave();
    feedback->alerts.clear();
    seated();
    feedback->showBusy();
    write("50@Table closed#1@&\n50@Ignored#0@&\n");
    EXPECT_EQ(feedback->lastAlert(), "Table closed");
    EXPECT_FALSE(feedback->busy);
    ASSERT_TRUE(run([&] { return peer->peerClosed(1); }));
}

// Malformed messages among good ones: each bad one is dropped whole and traced (code, reason and
// length, never the payload); the ones after it still apply; ignored codes change nothing.
TEST_F(TableTest, MalformedFramesAmongGoodOnes) {
    scripted();
    seated();
    frame(2, "0");
    const auto before = desk->state();
    const auto viewLog = view->log.size();
    write("16@x@&\n10@0,NaN,100@&\n10@0,200,-5@&\n15@7#2@&\n2@9@&\n7@1,Dev,Dev@&\n3@2#lots#Pair#@&\n"
          "4@1,2@&\n8@1@&\n11@1@&\n12@1@&\n99@1@&\nx@1@&\n17@hi@&\r\n16@0@&\n9@zz@&\n");
    EXPECT_EQ(desk->state(), before);
    EXPECT_EQ(view->log.size(), viewLog);
    EXPECT_TRUE(traced("table: dropped message 16 (bad seat), 6 bytes"));
    EXPECT_TRUE(traced("table: dropped message 10 (stake is no amount)"));
    EXPECT_TRUE(traced("table: dropped message 15 (bad seat)"));
    EXPECT_TRUE(traced("table: dropped message 3 (coins are no amount)"));
    EXPECT_FALSE(traced("Dev"));
    EXPECT_FALSE(traced("lots"));
    // Good ones between bad ones apply, in order.
    write("16@x@&\n16@4@&\n9@zz@&\n9@2,true@&\n");
    EXPECT_TRUE(desk->state().seats[4].out);
    EXPECT_EQ(desk->state().seats[4].record.allLoss, 1);
    EXPECT_TRUE(desk->state().isNeedOperation);
    EXPECT_TRUE(feedback->alerts.empty());
}

// Disposing the desk cancels its steps and closes the connection; a message with no controller
// is dropped.
TEST_F(TableTest, DisposingTheDeskEndsTheVisit) {
    scripted();
    seated();
    frame(2, "0");
    frame(15, "0#2");
    ASSERT_TRUE(desk->hasPendingSteps());
    std::weak_ptr<DeskControl> was = desk;
    desk.reset();
    view.reset();
    EXPECT_TRUE(was.expired());
    EXPECT_EQ(DeskControl::instance(), nullptr);
    ASSERT_TRUE(run([&] { return peer->peerClosed(0); }));
    step(5); // the duel's 3 s and 4 s steps have nothing to run on
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());

    TeenpattiSyncService::getInstance().dataFun({"2", "0", 6});
    EXPECT_TRUE(traced("table: message 2 with no table, dropped"));
}
