// The table controller through the real entry and root: a test "Dravik_teenpatti" scene does what
// the table's root and screen will do (the busy overlay first, the desk, its controller, the
// connection, the way back to the lobby), against a scripted peer. Busy overlay, alerts and the
// toast are the root's own; screenshots are saved for a look.

#include "TestDeskView.h"
#include "main/World.h"

#include "com/core/datas/RoomConditionData.h"
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/control/GameSceneControl.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"

using namespace frame_test;
using com::control::MainControl;
using com::core::PlayerDataBase;
using com::teenpatti::control::DeskButton;
using com::teenpatti::control::DeskControl;
using com::teenpatti::control::DeskInput;
using com::teenpatti::control::GameSceneControl;
using com::teenpatti::control::TableHooks;
using com::teenpatti::service::TeenpattiSyncService;
using table_test::TestDeskView;

namespace {

// The table's root as the view branch builds it: in the game, the busy overlay first, then the
// screen (its desk, the desk's controller, the connection); the way back switches to the lobby.
class TestTableScene : public platform::Sprite {
public:
    // Connecting comes last: by then the overlay is up, the desk is a child of the scene and its
    // controller exists to take the first message. The controller and connection handles are kept
    // on the scene, so dispose() can let them go.
    static std::shared_ptr<TestTableScene> create() {
        PlayerDataBase::instance().isInGame = true;
        MainControl::instance()->showBusyScene();
        auto s = platform::make<TestTableScene>();
        s->setName("scene:Dravik_teenpatti");
        s->desk = TestDeskView::create();
        s->addChild(s->desk);
        s->controller = TableHooks::makeController(s->desk);
        TableHooks::setLeaveHook([] { MainControl::instance()->cutoverGame("Dravik_hall"); });
        s->connection = TableHooks::connect();
        return s;
    }
    // Undoes create() with the hook first, then the connection, then the controller, so the
    // scene's hold on the controller outlasts its hold on the connection that feeds it.
    void dispose() override {
        TableHooks::setLeaveHook(nullptr);
        connection.reset();
        controller.reset();
        Sprite::dispose();
    }
    std::shared_ptr<TestDeskView> desk;
    std::shared_ptr<DeskInput> controller;
    std::shared_ptr<void> connection;
};

} // namespace

// The peer sends exactly the bytes a test writes, so the test itself fixes the order of events at
// the table.
class TableRoot : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        peer = std::make_unique<devserver::ScriptedTable>(io);
        world_test::setRoom(peer->port());
        auto& p = PlayerDataBase::instance();
        p.playerId = "1001";
        p.playerRoomId = "11";
        p.haveMoney = 20000;
        TableHooks::resetForTests();
        GameSceneControl::registerTable();
        MainControl::registerScene("Dravik_teenpatti", [this] {
            auto s = TestTableScene::create();
            // Kept weakly, so that a test can tell when the last owner has let the scene go.
            table = s;
            return s;
        });
    }
    void TearDown() override {
        World::TearDown();
        TableHooks::resetForTests();
        TeenpattiSyncService::getInstance().closeSocket();
        peer.reset();
    }

    // The lobby hands over; the table joins.
    void enterTable() {
        startAndLoad();
        settle();
        MainControl::instance()->cutoverGame("Dravik_hall");
        MainControl::instance()->cutoverGame("Dravik_teenpatti");
        // The count before the join is also the zero-based index of the connection to come: with 0
        // connections so far, the wait is for a first one and then reads lines(0). The size check
        // stands first so that lines() is not asked for a connection that does not exist yet.
        const size_t index = peer->connections();
        ASSERT_TRUE(pumpUntil([&] { return peer->connections() > index && !peer->lines(index).empty(); }, 5));
        EXPECT_EQ(peer->lines(index).front(), "2@1001@&");
    }
    // Waits until the client's running byte total catches up with what was sent, then runs a frame
    // so the message is handled. For example, 2@0@& with its newline adds 6 to sent. A message may
    // make the client hang up, so closed() also ends the wait.
    void write(const std::string& bytes) {
        ASSERT_TRUE(peer->write(bytes));
        sent += bytes.size();
        auto& sync = TeenpattiSyncService::getInstance().syncService();
        ASSERT_TRUE(netUntil([&] { return sync.bytesReceived() >= sent || sync.closed(); }));
        app->frame();
    }
    // Seats Asha at 0 and Bala at 4, then Carol, the local player, at 2 with the same 20000 coins
    // that SetUp gave her. The list in brackets holds the amounts that the coin test picks from.
    void seated() {
        write("1@0,2001,Asha,5000,1,2,0,true;4,2002,Bala,7000,0,0,3,true;#0##[100,200,500,1000,2000]@&\n"
              "7@2,1001,Carol,20000,3,1,2@&\n");
    }
    std::shared_ptr<DeskControl> controller() { return DeskControl::instance(); }
    bool alertShown() const { return Main::instance() && Main::instance()->alertScene; }
    std::string alertText() const { return alertShown() ? Main::instance()->alertScene->tipsT->text() : ""; }
    bool busy() const { return Main::instance()->busyScene->visible(); }
    bool inLobby() { return currentScene() && currentScene()->name() == "scene:Dravik_hall"; }
    void noMissingTexture() {
        for (const auto& l : app->trace())
            EXPECT_EQ(l.find("missing texture"), std::string::npos) << l;
    }

    std::unique_ptr<devserver::ScriptedTable> peer;
    std::weak_ptr<TestTableScene> table;
    size_t sent = 0;
};

// The overlay put up by create() stays until the seating messages arrive. A lost connection offers
// one button, and pressing it must leave nothing behind: the expired weak pointer shows that no
// hook, view or controller still owns the scene.
TEST_F(TableRoot, JoiningUnderTheBusyOverlayThenTheConnectionIsLost) {
    enterTable();
    app->step(0.5);
    EXPECT_TRUE(busy());
    app->screenshot("table_joining.png");
    seated();
    EXPECT_FALSE(busy());
    peer->closeClient();
    ASSERT_TRUE(pumpUntil([&] { return alertShown(); }, 5));
    EXPECT_EQ(alertText(), "Bad internet connection!");
    EXPECT_EQ(Main::instance()->alertScene->buttonCount(), 1u);
    app->step(0.5);
    app->screenshot("table_connection_lost.png");
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_TRUE(inLobby());
    EXPECT_TRUE(table.expired());
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    EXPECT_EQ(DeskControl::instance(), nullptr);
    noMissingTexture();
}

// The server's text is shown through the alert's inert markup: styles apply, nothing is fetched
// or linked. (A payload field cannot hold "#", so the colour is written 0xRRGGBB.)
TEST_F(TableRoot, ARemovalAlertWithMarkup) {
    enterTable();
    seated();
    write("2@0@&\n");
    const std::string text = "<b>You were removed</b> by <font color='0xff6060'>the table</font><img "
                             "src='http://127.0.0.1:1/x.png'> <a href='http://127.0.0.1:1/'>here</a>";
    write("6@" + text + "#2@&\n");
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(alertText(), text);
    EXPECT_TRUE(Main::instance()->alertScene->tipsT->isHtmlText());
    // The client has hung up by the time the alert is shown, without waiting for the player's
    // answer.
    EXPECT_TRUE(TeenpattiSyncService::getInstance().syncService().closed());
    app->step(0.5);
    app->screenshot("table_removed.png");
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_TRUE(inLobby());
    noMissingTexture();
}

TEST_F(TableRoot, TheExitQuestionInAHand) {
    enterTable();
    seated();
    write("2@0@&\n");
    controller()->onButton(DeskButton::Back);
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(alertText(), "You are in the game.\nAre you sure to exit?");
    EXPECT_EQ(Main::instance()->alertScene->buttonCount(), 2u);
    app->step(0.5);
    app->screenshot("table_exit_question.png");
    // Cancelling must leave both the table and the connection as they were, so the same question
    // can be asked again.
    ASSERT_TRUE(app->tap("alertCancel"));
    app->step(0.5);
    EXPECT_FALSE(inLobby());
    EXPECT_FALSE(TeenpattiSyncService::getInstance().syncService().closed());
    controller()->onButton(DeskButton::Back);
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_TRUE(inLobby());
    EXPECT_FALSE(PlayerDataBase::instance().isIndesk);
    // Index 0 is the test's first connection. The close has to cross the socket, so it is waited
    // for.
    ASSERT_TRUE(pumpUntil([&] { return peer->peerClosed(0); }, 5));
    noMissingTexture();
}

TEST_F(TableRoot, TheCoinToast) {
    enterTable();
    seated();
    write("2@0@&\n10@0,400,200@&\n9@2,true@&\n");
    // Lowered below the raise once the messages are handled: 500 is asked for with 300 in hand.
    // The 2 passed to onRaiseAmount is the zero-based place of 500 in the list from seated().
    PlayerDataBase::instance().haveMoney = 300;
    controller()->onButton(DeskButton::Raise);
    controller()->onRaiseAmount(2, "500");
    app->step(0.5);
    EXPECT_TRUE(Main::instance()->flutterPanel->visible());
    EXPECT_EQ(Main::instance()->flutterPanel->text(), "You do not have enough coins!");
    app->screenshot("table_coin_toast.png");
    EXPECT_TRUE(peer->lines(0).size() == 1); // only the join: nothing was raised
    noMissingTexture();
}
