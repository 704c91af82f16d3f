// The login scene, the lobby, its stake rooms and its popups at 1440x900 and at 1280x720 (where the
// stage stretches unevenly), through the real entry, scenes and popups against the devserver: each
// saved as a screenshot, with the layout the lobby promises checked on the way.

#include "main/LobbyFixture.h"

#include "com/hall/main/LeverMode.h"
#include "com/hall/main/RoomFirstLevel.h"
#include "com/hall/setPanel/SetPanelPopups.h"
#include "com/hall/shop/ShopPopups.h"
#include "com/hall/sigin/SiginPopups.h"

namespace lobby_test {

using com::hall::main::LeverModeControl;
using com::hall::main::RoomFirstLevelControl;

class Screens : public Lobby, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Screens() { width = GetParam().first, height = GetParam().second; }
    void shot(const std::string& name) {
        app->screenshot("screens_" + name + "_" + std::to_string(width) + "x" + std::to_string(height) +
                        ".png");
    }
    // The gaps between a row of buttons and the stage's left and right edges, in design units.
    static std::pair<float, float> margins(const std::vector<platform::Button*>& row,
                                           platform::Stage& stage) {
        const auto first = row.front()->getBounds(&stage), last = row.back()->getBounds(&stage);
        return {first.x, 1440 - (last.x + last.width)};
    }
    // Takes the newest popup off its layer.
    static void dropTop(platform::Sprite& layer) {
        auto top = layer.getChildAt(-1);
        top->removeFromParent();
        top->dispose();
    }
};

TEST_P(Screens, TheLoginTheLobbyItsRoomsAndItsPopups) {
    fitScreen();
    com::hall::sigin::registerPopups();
    com::hall::shop::registerPopups();
    PlayerDataBase::instance().isneedSiginShow = false;
    toLogin();
    shot("login");
    guestIn();
    closeStandIns(); // the new player's guide among them
    com::hall::setPanel::registerPopups();
    shot("lobby");
    // The mode row and the room row are centred on the stage.
    auto modes = RoomFirstLevelControl::instance()->roomFirstLevel.lock();
    ASSERT_TRUE(modes);
    auto [left, right] =
        margins({modes->gameMode_classic_b.get(), modes->gameMode_guess_b.get()}, app->stage());
    EXPECT_NEAR(left, 50, 0.5);
    EXPECT_NEAR(right, left, 0.5);
    ASSERT_TRUE(app->tap("gameMode_classic_b"));
    app->step(0.5);
    shot("stake_rooms");
    auto rooms = LeverModeControl::instance()->teenpattiRoomSecondLevel.lock();
    ASSERT_TRUE(rooms);
    std::tie(left, right) = margins({rooms->lever_basic_b.get(), rooms->lever_royal_b.get()}, app->stage());
    EXPECT_NEAR(left, 50, 0.5);
    EXPECT_NEAR(right, left, 0.5);
    ASSERT_TRUE(app->tap("backB"));
    ASSERT_TRUE(app->tap("gameMode_guess_b"));
    app->step(0.5);
    shot("closed_mode_notice");
    ASSERT_TRUE(app->tap("developmentBackB"));
    app->step(0.5);

    // The popups of the bars and the head: on the popup layer or on the lobby's content layer.
    struct Row {
        const char* button;
        const char* name;
        bool popupLayer;
    };
    for (const Row& row : {Row{"activityB", "notices", true}, Row{"siginB", "sign_in", true},
                           Row{"headIconI", "player_info", true}, Row{"shopB", "shop", false},
                           Row{"rankB", "rankings", false}, Row{"transactionB", "coin_history", false},
                           Row{"settingB", "settings", false}, Row{"helpB", "help", false}}) {
        SCOPED_TRACE(row.button);
        ASSERT_TRUE(app->tap(row.button));
        ASSERT_TRUE(pumpUntil([this] { return !entry->loadingScreen()->visible(); }));
        ASSERT_TRUE(drain());
        app->step(0.6);
        ASSERT_TRUE(drain());
        app->step(0.1);
        shot(row.name);
        auto& layer = row.popupLayer ? *root()->popupLayer : *HallHooks::lobby()->contentScene();
        ASSERT_GT(layer.numChildren(), row.popupLayer ? 0 : 1);
        dropTop(layer);
    }
    EXPECT_FALSE(traced("missing texture"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens, ::testing::Values(std::pair{1440, 900}, std::pair{1280, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace lobby_test
