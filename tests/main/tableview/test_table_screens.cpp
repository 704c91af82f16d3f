// The table through the real root against the devserver, played by the scripted controller, with
// a screenshot of each moment worth looking at.

#include "RootFixture.h"

#include "com/core/util/SharedAssets.h"

#include "com/teenpatti/view/Player.h"
#include "com/teenpatti/view/PlayerInfoPanel.h"
#include "com/teenpatti/view/RaisePanel.h"

using namespace tableroot_test;
using com::core::PlayerDataBase;

TEST_F(TableRoot, AHandAtTheTableAsThePlayerSeesIt) {
    startServer();
    startAndLoad();
    settle();
    PlayerDataBase::instance().onActivate = true;
    PlayerDataBase::instance().haveMoney = 12000;
    enterTable();
    settle();
    using Seat = ScriptedController;
    table->sit(0, Seat::record("1001", "Asha Verma", 12000, 3, 1), "0");
    table->sit(1, Seat::record("1002", "Bilal", 250000, 12, 9), "1");
    table->sit(2, Seat::record("1003", "Chitra Raghunathan", 9800, 0, 0), "2");
    // A head from the asset host: a non-square picture, its address with "&" sent as "%$".
    table->sit(3, Seat::record("1004", "デーヴ", 1500000, 1, 2), server->avatarUrl(3) + "?room=11%$bot=1");
    table->sit(4, Seat::record("1005", "Esha \U0001F600", 64000, 5, 5), "5");
    table->waiting();
    ASSERT_TRUE(waitFor([&] { return desk->players[3]->headPic->visible(); }));
    EXPECT_NE(desk->players[3]->headPicTexture, com::core::util::SharedAssets::texture("headIcon_1_150x150"));
    bool asked = false;
    for (const auto& r : server->requests())
        asked = asked || r.path.find("/Dravik/avatars/a4.png") == 0;
    EXPECT_TRUE(asked);
    auto& shots = *app;
    shots.screenshot("table_seated_waiting.png");

    table->beginHand(1);
    app->step(0.55);
    shots.screenshot("table_dealing.png");
    app->step(1.0);

    table->bet(1, 200);
    table->bet(2, 200);
    table->see(0, "2,13;2,12;2,11", "Pure Sequence");
    table->bet(3, 400);
    table->bet(4, 400);
    app->step(0.6);
    table->turn(0, true);
    desk->callAmountText("800");
    app->step(3.0);
    shots.screenshot("table_local_turn.png");
    desk->raiseAmounts({"100", "200", "500", "1000", "2000"});
    desk->raiseOpen({false, false, true, true, true});
    app->step(0.1);
    shots.screenshot("table_local_turn_raise.png");
    desk->raiseClose();
    desk->showOperationLayer(false);

    table->pk(3, 4, "");
    app->step(1.2);
    shots.screenshot("table_pk_blink.png");
    app->step(2.0);
    shots.screenshot("table_pk_loser_gone.png");
    app->step(1.2);

    table->see(2, "", "");
    table->gameOver(2, 11200, "Pair", "1,5;3,5;4,9", desk->players[2]->position());
    app->step(0.56);
    shots.screenshot("table_game_over.png");
    app->step(2.0);

    // Another seat's profile popup, then a gift flying and its clip.
    app->tap(app->centreOf(*desk->players[2]->game_gift).x, app->centreOf(*desk->players[2]->game_gift).y);
    app->step(0.5);
    ASSERT_TRUE(desk->openProfile());
    shots.screenshot("table_profile.png");
    ASSERT_TRUE(app->tap("rose"));
    EXPECT_EQ(table->inputs.back(), "gift:2:rose");
    app->step(0.5);
    desk->gift(0, 2, "rose");
    desk->gift(4, 1, "fz");
    app->step(1.6);
    shots.screenshot("table_gift.png");
    app->step(2.0);
    EXPECT_FALSE(traced("missing texture"));
}
