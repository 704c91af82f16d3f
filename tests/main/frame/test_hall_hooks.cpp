// The lobby's seam with its popups: the registry (a key with no popup is traced and opens
// nothing), the lobby-entry hooks and the lobby that does nothing when none is shown.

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

TEST_F(HallHooksTest, OpenersUseTheRegistryAndAnUnknownKeyOpensNothing) {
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

    // No factory for the sign-in popup: traced, and nothing on the popup layer.
    HallHooks::lobby()->showSignPanle();
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_EQ(HallHooks::makePopup("sign"), nullptr);
    bool traced = false;
    for (const auto& line : app->trace())
        traced |= line == "HallHooks: no popup for sign";
    EXPECT_TRUE(traced);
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
