// The table as it ships: the real root, the table's root and screen (TeenpattiMain, GameScene,
// Desk) with this controller and connection, against the devserver's table with four bots. The
// player presses the desk's own buttons; screenshots are saved at the moments worth a look.

#include "main/World.h"

#include "com/core/datas/RoomConditionData.h"
#include "com/teenpatti/TableSounds.h"
#include "com/teenpatti/TeenpattiMain.h"
#include "com/teenpatti/TeenpattiMainControl.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "com/teenpatti/control/DeskControl.h"
#include "com/teenpatti/control/GameSceneControl.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"
#include "com/teenpatti/view/Desk.h"
#include "com/teenpatti/view/GameScene.h"
#include "com/teenpatti/view/LabelButton.h"
#include "com/teenpatti/view/Player.h"
#include "com/teenpatti/view/RaisePanel.h"
#include "platform/media/Sound.h"

#include <set>

using namespace frame_test;
using com::control::MainControl;
using com::core::PlayerDataBase;
using com::teenpatti::control::DeskControl;
using com::teenpatti::control::GameSceneControl;
using com::teenpatti::control::TableHooks;
using com::teenpatti::service::TeenpattiSyncService;
namespace view = com::teenpatti::view;

// The desk is held by a strong reference of the fixture's own, so it outlives its scene until this
// copy is dropped. Whatever expects the desk or its controller to be gone must release it first.
class RealDesk : public world_test::World {
protected:
    void SetUp() override {
        World::SetUp();
        com::teenpatti::TeenpattiMain::registerScene();
        TableHooks::resetForTests();
        GameSceneControl::registerTable();
        com::teenpatti::TableSounds::instance().resetForTests();
        com::teenpatti::UtilTeenpatti::assetLoadComplete = false;
        platform::SoundMixer::forceSilent(true);
        bank.add({"1001", "Carol", "3", 1000000, 12, 9, ""});
        auto& p = PlayerDataBase::instance();
        p.playerId = "1001";
        p.playerName = "Carol";
        p.playerRoomId = "11";
        p.haveMoney = 1000000;
    }
    // The desk reference goes before the entry is disposed, so the fixture does not hold the view
    // past its scene. The hooks, socket and sounds are process-wide and are put back before
    // World::TearDown takes down what the base owns.
    void TearDown() override {
        desk.reset();
        if (entry) {
            entry->removeFromParent();
            entry->dispose();
            entry.reset();
        }
        com::teenpatti::TeenpattiMainControl::setInstance(nullptr);
        TableHooks::resetForTests();
        TeenpattiSyncService::getInstance().closeSocket();
        com::teenpatti::TableSounds::instance().resetForTests();
        World::TearDown();
    }

    // Returns null until the root shows a content scene with a GameScene child, so it can be
    // polled while the table is still coming up.
    std::shared_ptr<view::GameScene> gameScene() {
        auto r = root();
        if (!r || !r->contentScene) return nullptr;
        for (auto& c : r->contentScene->children())
            if (auto g = std::dynamic_pointer_cast<view::GameScene>(c)) return g;
        return nullptr;
    }
    // Sends a touch to the object's centre rather than calling the controller, so an overlay lying
    // on top takes it. That is why turns are only played while touchable() holds.
    void tap(const platform::DisplayObject& o) {
        auto c = app->centreOf(o);
        app->tap(c.x, c.y);
    }
    bool inLobby() { return currentScene() && currentScene()->name() == "scene:Dravik_hall"; }
    // The loading screen (up until a little after the atlases) and the busy overlay take every touch.
    bool touchable() { return !entry->loadingScreen()->visible() && !root()->busyScene->visible(); }

    std::vector<std::string> serverLog; // outlives the table, which TearDown ends
    std::shared_ptr<view::Desk> desk;
};

TEST_F(RealDesk, HandsOnTheShippedDesk) {
    devserver::RoomConfig cfg;
    cfg.botCount = 4; // the player takes seat 4
    cfg.timeScale = 0.01;
    cfg.turnTimeoutSeconds = 10000;
    cfg.seed = 3;
    cfg.log = [this](std::string_view l) { serverLog.emplace_back(l); };
    startTable(cfg);
    startAndLoad();
    settle();
    MainControl::instance()->cutoverGame("Dravik_hall");
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    ASSERT_TRUE(pumpUntil([&] { return gameScene() != nullptr; }, 20));
    desk = gameScene()->desk;
    ASSERT_TRUE(desk);
    auto control = DeskControl::instance();
    ASSERT_TRUE(control);
    EXPECT_EQ(desk->input(), control);
    ASSERT_TRUE(pumpUntil([&] { return control->state().playerAuthz == 4; }, 10));
    EXPECT_FALSE(root()->busyScene->visible());
    // The local seat is drawn at the bottom centre, the others around it.
    EXPECT_FLOAT_EQ(desk->players[4]->x(), 600);
    EXPECT_FLOAT_EQ(desk->players[4]->y(), 570);
    // Seats count round the table modulo five: seat 0 comes right after seat 4, so it is drawn one
    // place on from the local player.
    EXPECT_FLOAT_EQ(desk->players[0]->x(), 1240); // position 3

    std::set<std::string> shots;
    int actedTurn = -1, lastHand = 0, checks = 0;
    // insert().second is true only for a new name, so a moment that recurs in later hands is saved
    // once, and the set's size tells how many different shots exist.
    auto shot = [&](const std::string& name) {
        if (shots.insert(name).second) app->screenshot(name);
    };
    int turnCount = 0;
    bool wasOurTurn = false;
    // Runs on each poll and makes at most one move per counted turn. turnCount rises only when
    // ourTurn goes from false to true: polls of false, true, true, false, true give 0, 1, 1, 1, 2.
    // An overlay that interrupts a turn therefore starts a new count, and the player acts again
    // once it has gone.
    auto drive = [&] {
        const auto& st = control->state();
        if (st.hand != lastHand) {
            lastHand = st.hand;
            if (st.hand == 2) {
                app->step(0.45); // the cards in flight
                shot("real_desk_deal.png");
            }
        }
        if (desk->pkLayer->visible() && !shots.count("real_desk_pk.png")) {
            app->step(1.2); // the duel mid-blink
            shot("real_desk_pk.png");
        }
        if (desk->game_win_sprite->visible() && !shots.count("real_desk_game_over.png")) {
            app->step(0.65); // chips on their way to the winner
            shot("real_desk_game_over.png");
        }
        // Worked out after the steps above, since they let the table move on. An open raise panel,
        // the duel layer or a busy overlay could catch the tap, so none of them may be up.
        const bool ourTurn = st.isNeedOperation && desk->operationLayer->visible() && !st.raiseOpen &&
                             !desk->pkLayer->visible() && touchable();
        if (ourTurn && !wasOurTurn) ++turnCount;
        wasOurTurn = ourTurn;
        if (!ourTurn || turnCount == actedTurn) return;
        actedTurn = turnCount;
        EXPECT_EQ(PlayerDataBase::instance().haveMoney, bank.player("1001")->coins);
        ++checks;
        if (!shots.count("real_desk_raise.png")) {
            app->step(0.3);
            shot("real_desk_turn.png");
            tap(*desk->raiseB);
            app->step(0.1);
            // A failed ASSERT here leaves only the lambda, not the test. With the raise shot still
            // unsaved, the next turn tries the panel again.
            ASSERT_TRUE(desk->raisePanel->visible());
            shot("real_desk_raise.png");
            for (auto& b : desk->raisePanel->chips) {
                if (b->visible()) {
                    tap(*b);
                    break;
                }
            }
            return;
        }
        if (st.pkAlpha == 1) {
            tap(*desk->pkB);
            for (int i = 0; i < 5; ++i) {
                // Seats and players share an index, so the marked seat's number picks the head to
                // tap. One tap answers the choice, hence the break.
                if (control->state().seats[i].pkMark) {
                    app->step(0.1);
                    shot("real_desk_pk_marks.png");
                    tap(*desk->players[i]->headSprite);
                    break;
                }
            }
            return;
        }
        tap(*desk->chaalB);
    };
    // Six shots can be taken during play (deal, duel, game over, turn, raise, marks) and five are
    // enough, so a run in which one moment never comes can still pass. The long message is built
    // only when the wait fails.
    ASSERT_TRUE(pumpUntil(
        [&] {
            drive();
            return table->stats().handsFinished >= 3 && shots.size() >= 5;
        },
        3000))
        << "hands " << table->stats().handsFinished << ", " << shots.size() << " screenshots, need "
        << control->state().isNeedOperation << " pkState " << control->state().isPkState << " turns "
        << turnCount << " op " << desk->operationLayer->visible() << " pkLayer " << desk->pkLayer->visible()
        << " raise " << control->state().raiseOpen << [&] {
               std::string all;
               for (auto& l : serverLog)
                   all += "\n" + l;
               for (auto& l : app->trace())
                   if (l.rfind("table:", 0) == 0) all += "\n" + l;
               return all;
           }();
    EXPECT_GT(checks, 2);

    // Leave from the player's next turn: asked first, then the lobby.
    const int before = turnCount;
    // Nothing acts here, so the turn stays open for the exit button. wasOurTurn carries over from
    // drive: a turn already played must be seen to end before a new one counts.
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto& st = control->state();
            const bool ourTurn = st.isNeedOperation && desk->operationLayer->visible() &&
                                 !desk->pkLayer->visible() && touchable();
            if (ourTurn && !wasOurTurn) ++turnCount;
            wasOurTurn = ourTurn;
            return turnCount > before;
        },
        300));
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, bank.player("1001")->coins);
    tap(*desk->deskMenuB);
    app->step(0.5);
    ASSERT_TRUE(root()->alertScene);
    EXPECT_EQ(root()->alertScene->tipsT->text(), "You are in the game.\nAre you sure to exit?");
    shot("real_desk_exit.png");
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    EXPECT_TRUE(inLobby());
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    // Both of the test's strong references go first, as either could keep the controller alive and
    // instance() from being null.
    control.reset();
    desk.reset();
    EXPECT_EQ(DeskControl::instance(), nullptr);
    // The server learns of the departure over the connection, so its seat count drops a little
    // later and has to be waited for.
    ASSERT_TRUE(pumpUntil([&] { return table->stats().seatedPlayers == 0; }, 5));
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, bank.player("1001")->coins);
    for (const auto& l : app->trace()) {
        EXPECT_EQ(l.find("missing texture"), std::string::npos) << l;
        EXPECT_EQ(l.find("table: dropped"), std::string::npos) << l;
    }
}
