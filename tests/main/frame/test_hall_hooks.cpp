// The lobby's seam with its popups: the registry, the stand-in for a key with no popup yet, the
// lobby-entry hooks and the lobby that does nothing when none is shown.

#include "FrameFixture.h"
#include "main/RecordingLobby.h"

#include "com/hall/control/HallHooks.h"

using com::hall::control::HallHooks;
using com::hall::control::PopupArgs;

namespace frame_test {

class HallHooksTest : public Frame {
protected:
    void TearDown() override {
        HallHooks::resetForTests();
        Frame::TearDown();
    }
};

TEST_F(HallHooksTest, OpenersUseTheRegistryAndAStandInOtherwise) {
    startAndLoad();
    settle();
    auto lobby = RecordingLobby::attach();
    PopupArgs seen;
    HallHooks::registerPopup("shop", [&](const PopupArgs& a) {
        seen = a;
        return platform::make<TestPopup>("Shop");
    });
    HallHooks::lobby()->showShopPanel(3);
    EXPECT_EQ(seen.tab, 3);
    ASSERT_EQ(lobby->content->numChildren(), 1);
    EXPECT_EQ(lobby->content->getChildAt(0)->name(), "testPopup");

    // No factory for the sign-in popup: a stand-in on the popup layer, closed by its button.
    HallHooks::lobby()->showSignPanle();
    ASSERT_EQ(root()->popupLayer->numChildren(), 1);
    EXPECT_EQ(root()->popupLayer->getChildAt(0)->name(), "standIn:sign");
    app->step(0.5);
    app->screenshot("hall_hooks_stand_in.png");
    ASSERT_TRUE(app->tap("standInClose"));
    app->step(0.5);
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_TRUE(lobby->called("showShopPanel:3"));
    EXPECT_TRUE(lobby->called("showSignPanle"));
}

TEST_F(HallHooksTest, WithoutALobbyCallsDoNothingButFeedbackStillShows) {
    startAndLoad();
    settle();
    EXPECT_FALSE(HallHooks::hasLobby());
    HallHooks::lobby()->showShopPanel();
    HallHooks::lobby()->updateCoins("5");
    EXPECT_EQ(HallHooks::lobby()->contentScene(), nullptr);
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    HallHooks::lobby()->showFlutterPanel("hello");
    EXPECT_TRUE(root()->flutterPanel->visible());

    // A lobby that went away is forgotten.
    {
        auto lobby = RecordingLobby::attach();
        EXPECT_TRUE(HallHooks::hasLobby());
    }
    EXPECT_FALSE(HallHooks::hasLobby());
}

TEST_F(HallHooksTest, LobbyEntryHooksRunInOrderAndReplaceByName) {
    std::vector<std::string> runs;
    HallHooks::addLobbyEntryHook("a", [&] { runs.push_back("a1"); });
    HallHooks::addLobbyEntryHook("b", [&] { runs.push_back("b"); });
    HallHooks::addLobbyEntryHook("a", [&] { runs.push_back("a2"); });
    HallHooks::runLobbyEntryHooks();
    EXPECT_EQ(runs, (std::vector<std::string>{"a2", "b"}));
}

} // namespace frame_test
