// The login scene, the lobby, its stake rooms and its popups at 1440x900 and at 1280x720 (where the
// stage stretches unevenly), through the real entry, scenes and popups against the devserver: each
// saved as a screenshot, with the layout the lobby promises checked on the way.

#include "main/LobbyFixture.h"

#include "com/hall/HallPopups.h"
#include "com/hall/main/LeverMode.h"
#include "com/hall/main/RoomFirstLevel.h"
#include "com/hall/popup/LobbyPopup.h"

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
    platform::Rect bounds(const platform::DisplayObject& o) { return o.getBounds(&app->stage()); }
    static bool inside(const platform::Rect& a, const platform::Rect& in) {
        return a.x >= in.x - 0.5f && a.y >= in.y - 0.5f && a.right() <= in.right() + 0.5f &&
               a.bottom() <= in.bottom() + 0.5f;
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
    com::hall::registerPopups();
    HallHooks::registerPopup("newGuide", {}); // the new player's guide stays away
    PlayerDataBase::instance().isneedSiginShow = false;
    toLogin();
    shot("login");
    // The login box holds the panel's two buttons; the girl stands clear of it.
    auto login = loginRoot()->loginScene();
    const auto box = bounds(*login->boxI);
    for (const char* button : {"facebookB", "guestB"})
        EXPECT_TRUE(inside(bounds(*app->find(button)), box)) << button;
    EXPECT_FALSE(bounds(*login->girlI).intersects(box));
    guestIn();
    closeStandIns();
    shot("lobby");
    // The top bar clears the logo and the free-coins widget lies between the bottom bars, all of it
    // on the stage.
    auto hall = hallScene();
    const auto logo = bounds(*hall->logoPanel);
    const platform::Rect stage{0, 0, 1440, 900};
    const std::vector<const platform::DisplayObject*> parts = {
        hall->settingFriend.get(), hall->shopActivity.get(), hall->rankTransaction.get(),
        hall->getFree.get(),       hall->playerInfo.get(),   hall->logoPanel.get()};
    for (const auto* part : parts)
        EXPECT_TRUE(inside(bounds(*part), stage)) << part->name();
    for (const char* button : {"siginB", "settingB", "helpB"})
        EXPECT_FALSE(bounds(*app->find(button)).intersects(logo)) << button;
    EXPECT_FALSE(bounds(*hall->getFree).intersects(bounds(*hall->shopActivity)));
    EXPECT_FALSE(bounds(*hall->getFree).intersects(bounds(*hall->rankTransaction)));
    EXPECT_TRUE(inside(bounds(*app->find("bottomGetFreeT")), bounds(*app->find("bottomGetFreeB"))))
        << "the countdown lies on the widget's picture";
    // A two-button alert: both buttons on its box, apart, clear of the message.
    root()->mainControl->showAlertScene("Two buttons", 2);
    app->step(0.5);
    auto alert = root()->alertScene;
    ASSERT_TRUE(alert);
    const auto alertBox = bounds(*alert->bgI);
    EXPECT_TRUE(inside(bounds(*alert->okB), alertBox));
    EXPECT_TRUE(inside(bounds(*alert->cancelB), alertBox));
    EXPECT_FALSE(bounds(*alert->okB).intersects(bounds(*alert->cancelB)));
    // The message field lies on the box above the buttons, which never cover it.
    const auto message = bounds(*alert->tipsT);
    EXPECT_TRUE(inside(message, alertBox));
    EXPECT_FALSE(message.intersects(bounds(*alert->okB)));
    EXPECT_FALSE(message.intersects(bounds(*alert->cancelB)));
    ASSERT_TRUE(app->tap("alertCancel"));
    app->step(0.5);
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
    // The variations rooms (closed to players for now) lie 5 from either edge.
    auto control = std::dynamic_pointer_cast<HallMainControl>(HallHooks::lobby());
    ASSERT_TRUE(control);
    control->show_teenpattiRoomSecondLevel(HallMainControl::MODE_VARIATIANS);
    app->step(0.5);
    auto joker = app->find("variatians_joker_b"), royal = app->find("variatians_royal_b");
    ASSERT_TRUE(joker && royal);
    std::tie(left, right) =
        margins({static_cast<platform::Button*>(joker.get()), static_cast<platform::Button*>(royal.get())},
                app->stage());
    EXPECT_NEAR(left, 5, 0.5);
    EXPECT_NEAR(right, left, 0.5);
    ASSERT_TRUE(app->tap("variatiansBackB"));
    app->step(0.5);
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

namespace lobby_test {

// Every lobby popup, through the real entry's table and the lobby's openers: the close button at
// one place on its background, the top right corner (Frame::kCloseRight in, Frame::kCloseTop
// down), and that button closes the popup (the kept get-free popup only hides). Each is saved as
// a screenshot.
class PopupFrames : public Lobby {};

TEST_F(PopupFrames, EveryPopupHasItsCloseButtonAtItsBackgroundsTopRightCorner) {
    using Frame = com::hall::popup::Frame;
    com::hall::registerPopups();
    HallHooks::registerPopup("newGuide", {}); // no guide over the popups
    toClearLobby();
    auto lobby = HallHooks::lobby();
    struct Row {
        const char* key;
        std::function<void()> open;
        bool popupLayer;
        const char* bg;
        const char* close;
    };
    const Row rows[] = {
        {"sign", [&] { lobby->showSignPanle(); }, true, "sign_bg", "closeBtn"},
        {"player_info", [&] { lobby->showPlayerDetails(); }, true, "info_bg", "closeBtn"},
        {"avatar_chooser", [&] { lobby->showChangeHead(); }, true, "info_bg", "closeBtn"},
        {"notices", [&] { lobby->showActivity(); }, true, "popup_bg", "closeBtn"},
        {"friends", [&] { lobby->showFriend(); }, true, "popup_bg", "closeB"},
        {"search_friend", [&] { lobby->showSeachFriend(); }, true, "popup_bg", "closeB"},
        {"shop", [&] { lobby->showShopPanel(1); }, false, "popup_bg", "backB"},
        {"rankings", [&] { lobby->showRankPanel(); }, false, "popup_bg", "backB"},
        {"coin_history", [&] { lobby->showtransactionPanel(); }, false, "popup_bg", "backB"},
        {"settings", [&] { lobby->showsetPanel("index"); }, false, "popup_bg", "backB"},
        {"get_free", [&] { lobby->showTopGetFreePanel(); }, false, "popup_bg", "backB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto& layer = row.popupLayer ? *root()->popupLayer : *lobby->contentScene();
        const int before = layer.numChildren();
        row.open();
        ASSERT_TRUE(pumpUntil([this] { return !entry->loadingScreen()->visible(); }));
        ASSERT_TRUE(drain());
        app->step(0.6);
        ASSERT_TRUE(drain());
        ASSERT_EQ(layer.numChildren(), before + 1);
        auto popup = std::dynamic_pointer_cast<com::hall::popup::LobbyPopup>(layer.getChildAt(-1));
        ASSERT_TRUE(popup);
        auto bg = platform::testing::TestApp::find(*popup, row.bg);
        auto close = platform::testing::TestApp::find(*popup, row.close);
        ASSERT_TRUE(bg && close);
        const auto b = bg->getBounds(&app->stage()), c = close->getBounds(&app->stage());
        EXPECT_NEAR(c.x + c.width, b.x + b.width - Frame::kCloseRight, 0.5);
        EXPECT_NEAR(c.y, b.y + Frame::kCloseTop, 0.5);
        app->screenshot(std::string("popup_frame_") + row.key + ".png");

        const auto at = app->centreOf(*close);
        app->tap(at.x, at.y);
        app->step(0.6);
        ASSERT_TRUE(drain());
        app->step(0.1);
        if (popup->isKept()) {
            EXPECT_FALSE(popup->visible());
            popup->removeFromParent();
        } else {
            EXPECT_TRUE(popup->isDisposed());
        }
        EXPECT_EQ(layer.numChildren(), before);
    }
    EXPECT_FALSE(traced("missing texture"));
}

} // namespace lobby_test
