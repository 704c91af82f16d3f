// The table through the real root against the devserver, played by the scripted controller, with
// a screenshot of each moment worth looking at, at 1440x900 and at 1280x720 (the stage stretched
// unevenly; those screenshots carry the size in their names).

#include "RootFixture.h"

#include "com/core/util/SharedAssets.h"

#include "com/teenpatti/view/Player.h"
#include "com/teenpatti/view/PlayerInfoPanel.h"
#include "com/teenpatti/view/Poker.h"
#include "com/teenpatti/view/RaisePanel.h"

using namespace tableroot_test;
using com::core::PlayerDataBase;

class TableScreens : public TableRoot, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TableScreens() { width = GetParam().first, height = GetParam().second; }
    void shot(const std::string& name) {
        const bool design = width == 1440 && height == 900;
        app->screenshot(name + (design ? "" : "_" + std::to_string(width) + "x" + std::to_string(height)) +
                        ".png");
    }
};

TEST_P(TableScreens, AHandAtTheTableAsThePlayerSeesIt) {
    fitScreen();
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
    ASSERT_TRUE(pumpUntil([&] { return desk->players[3]->headPic->visible(); }));
    EXPECT_NE(desk->players[3]->headPicTexture, com::core::util::SharedAssets::texture("headIcon_1_150x150"));
    bool asked = false;
    for (const auto& r : server->requests())
        asked = asked || r.path.find("/Dravik/avatars/a4.png") == 0;
    EXPECT_TRUE(asked);
    shot("table_seated_waiting");

    table->beginHand(1);
    app->step(0.55);
    shot("table_dealing");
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
    shot("table_local_turn");
    desk->raiseAmounts({"100", "200", "500", "1000", "2000"});
    desk->raiseOpen({false, false, true, true, true});
    app->step(0.1);
    shot("table_local_turn_raise");
    desk->raiseClose();
    desk->showOperationLayer(false);

    table->pk(3, 4, "");
    app->step(1.2);
    shot("table_pk_blink");
    app->step(2.0);
    shot("table_pk_loser_gone");
    app->step(1.2);

    table->see(2, "", "");
    table->gameOver(2, 11200, "Pair", "1,5;3,5;4,9", desk->players[2]->position());
    app->step(0.56);
    shot("table_game_over");
    app->step(2.0);

    // Another seat's profile popup, then a gift flying and its clip.
    app->tap(app->centreOf(*desk->players[2]->game_gift).x, app->centreOf(*desk->players[2]->game_gift).y);
    app->step(0.5);
    ASSERT_TRUE(desk->openProfile());
    shot("table_profile");
    ASSERT_TRUE(app->tap("rose"));
    EXPECT_EQ(table->inputs.back(), "gift:2:rose");
    app->step(0.5);
    desk->gift(0, 2, "rose");
    desk->gift(4, 1, "fz");
    app->step(1.6);
    shot("table_gift");
    app->step(2.0);

    // A hand won at a side seat (seat 1, drawn at position 3): the banner ends above the spread cards.
    table->beginHand(2);
    app->step(2.0);
    table->gameOver(1, 260000, "Sequence", "3,4;3,5;3,6", desk->players[1]->position());
    app->step(0.4);
    shot("table_game_over_side");
    ASSERT_EQ(desk->players[1]->pokers.size(), 3u);
    const auto banner = desk->game_win_sprite->getBounds(&app->stage());
    for (const auto& card : desk->players[1]->pokers)
        EXPECT_LE(banner.y + banner.height, card->getBounds(&app->stage()).y + 0.5f);
    app->step(2.0);
    EXPECT_FALSE(traced("missing texture"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableScreens, ::testing::Values(std::pair{1440, 900}, std::pair{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
