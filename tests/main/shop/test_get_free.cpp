// The get-free popup: kept for the lobby visit, four placeholder tabs, the masked and the
// digits-only inputs, and the task rows' progress.

#include "ShopFixture.h"

#include "com/core/util/Util.h"
#include "com/hall/getFree/GetFreeTabs.h"
#include "com/hall/getFree/TopGetFreePanel.h"

#include <SDL.h>

#include <cstring>

namespace shop_test {
namespace {

using com::hall::getFree::BindingFaceBookPanel;
using com::hall::getFree::InviteFriendPanel;
using com::hall::getFree::LookADPanel;
using com::hall::getFree::NewPlayerTaskItem;
using com::hall::getFree::NewPlayerTaskPanel;
using com::hall::getFree::TopGetFreePanel;

// The lobby's keeping of the get-free popup: made once, put on top of the lobby's layer and opened
// by each call, hidden by the close button.
class KeepingLobby : public RecordingLobby {
public:
    // Null until the first opening. From then on this reference keeps the popup alive while it is
    // hidden, along with its tab and inputs.
    std::shared_ptr<platform::DisplayObject> kept;
    void showTopGetFreePanel() override {
        RecordingLobby::showTopGetFreePanel();
        if (!kept) kept = HallHooks::makePopup("getFree");
        content->addChild(kept);
        if (auto* p = dynamic_cast<com::hall::popup::LobbyPopup*>(kept.get())) p->showPanel();
    }
    void closeTopGetFreePanel() override {
        RecordingLobby::closeTopGetFreePanel();
        // Before any opening kept is null, the cast gives null, and the call is only recorded.
        // Hiding leaves the popup in content.
        if (auto* p = dynamic_cast<com::hall::popup::LobbyPopup*>(kept.get())) p->hidePanel();
    }
};

// Queues the text as SDL would deliver it from a keyboard, so a frame must run before the field is
// read. SDL2's event buffer holds 31 bytes and a terminator; longer text is cut, so it has to be
// sent in several calls.
void typeText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

class GetFree : public ShopTest {
protected:
    std::shared_ptr<TopGetFreePanel> open() {
        lobby->showTopGetFreePanel();
        app->step(0.5);
        return std::dynamic_pointer_cast<TopGetFreePanel>(keeping->kept);
    }
    void enter() {
        enterLobby();
        // The lobby that enterLobby attached gives way to a KeepingLobby: its layer is removed and
        // the hook cleared before the new one is installed.
        lobby->content->removeFromParent(true);
        HallHooks::setLobby({});
        keeping = std::make_shared<KeepingLobby>();
        keeping->content = platform::make<platform::Sprite>();
        root()->contentScene->addChild(keeping->content);
        HallHooks::setLobby(keeping);
        // Both members point at one object: lobby serves the fixture's helpers, keeping gives
        // access to kept.
        lobby = keeping;
    }
    // Null when another tab is showing, so asserting on the result also checks which tab is open.
    template <class T> std::shared_ptr<T> view(const TopGetFreePanel& p) {
        return std::dynamic_pointer_cast<T>(p.tabView());
    }
    std::shared_ptr<KeepingLobby> keeping;
};

TEST_F(GetFree, FourTabsKeptAcrossClosingWithTheirInputs) {
    enter();
    // Counted after the login, as the baseline for the check at the end that no tab sent a
    // request.
    const size_t sent = server->requests().size();
    auto popup = open();
    ASSERT_TRUE(popup);
    auto bind = view<BindingFaceBookPanel>(*popup);
    ASSERT_TRUE(bind);
    EXPECT_EQ(popup->currentSelectedMenuType, TopGetFreePanel::MENU_BINDING_FACEBOOK);

    // The id takes digits only, 25 at most; the password anything up to 25, drawn masked.
    ASSERT_TRUE(app->tap("idInput"));
    // The two pieces are 32 characters together, one more than a single event carries. Dropping a
    // and b leaves 30 digits, of which the first 25 stay.
    typeText("12ab34");
    typeText("56789012345678901234567890");
    app->frame();
    EXPECT_EQ(bind->idInput->text(), "1234567890123456789012345");
    ASSERT_TRUE(app->tap("passwordInput"));
    typeText("Secret word!");
    app->frame();
    EXPECT_EQ(bind->passwordInput->text(), "Secret word!");
    EXPECT_TRUE(bind->passwordInput->displayAsPassword());
    bind->passwordInput->setFocus(false);
    app->frame();
    app->screenshot("getfree_bind.png");
    // The typed password must not turn up in the app's trace.
    EXPECT_FALSE(traced("Secret word!"));

    // Closing hides it; the next opening shows the same tab, view and text.
    ASSERT_TRUE(app->tap("backB"));
    app->step(0.5);
    EXPECT_TRUE(keeping->called("closeTopGetFreePanel"));
    EXPECT_FALSE(popup->visible());
    // The parent is unchanged, which tells hiding apart from removal.
    EXPECT_EQ(popup->parent(), keeping->content.get());
    EXPECT_EQ(open(), popup);
    EXPECT_TRUE(popup->visible());
    EXPECT_EQ(view<BindingFaceBookPanel>(*popup), bind);
    EXPECT_EQ(bind->idInput->text(), "1234567890123456789012345");

    // The selected tab again: built anew, inputs empty.
    ASSERT_TRUE(app->tap("bindingFacebookB"));
    auto fresh = view<BindingFaceBookPanel>(*popup);
    ASSERT_TRUE(fresh);
    // bind still holds the old view, so its address cannot have been reused and a different
    // pointer proves a new object.
    EXPECT_NE(fresh, bind);
    EXPECT_EQ(fresh->idInput->text(), "");

    ASSERT_TRUE(app->tap("inviteFriendsB"));
    auto invite = view<InviteFriendPanel>(*popup);
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->invitationCodeT->text(), "616616");
    EXPECT_EQ(invite->haveInvitedCountT->text(), "Invited:616616");
    app->step(0.1);
    app->screenshot("getfree_invite.png");

    ASSERT_TRUE(app->tap("newplayerTaskB"));
    auto tasks = view<NewPlayerTaskPanel>(*popup);
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->scroll->getItemsLength(), NewPlayerTaskPanel::ROWS);
    int bars = 0;
    for (int i = 0; i < tasks->scroll->getItemsLength(); ++i)
        bars += std::dynamic_pointer_cast<NewPlayerTaskItem>(tasks->scroll->getItemByIndex(i))->progressBar !=
                nullptr;
    // Rows may show a stamp or a button instead, so at least one bar is asked for, not an exact
    // number.
    EXPECT_GT(bars, 0);
    app->step(0.1);
    app->screenshot("getfree_tasks.png");

    ASSERT_TRUE(app->tap("lookAdB"));
    auto ads = view<LookADPanel>(*popup);
    ASSERT_TRUE(ads);
    ASSERT_TRUE(app->tap("getRewardB")); // does nothing
    app->step(0.1);
    app->screenshot("getfree_ads.png");
    EXPECT_EQ(popup->currentSelectedMenuType, TopGetFreePanel::MENU_LOOK_AD);
    EXPECT_EQ(server->requests().size(), sent); // a placeholder: nothing asked
}

TEST_F(GetFree, TaskRowsShowOneOfStampButtonOrBar) {
    enter();
    auto popup = open();
    // The rows get empty data and still fill in their goods; forty of them give the different
    // states a chance to turn up.
    for (int i = 0; i < 40; ++i) {
        auto row = platform::make<NewPlayerTaskItem>();
        row->setData(Json());
        const auto& g = *row->goods;
        const int parts =
            (row->completeI != nullptr) + (row->beginB != nullptr) + (row->progressBar != nullptr);
        EXPECT_EQ(parts, 1);
        EXPECT_EQ(row->completeI != nullptr, g.isComplete());
        // Completion is decided first: a complete row has the stamp whatever isBegin says, one
        // neither complete nor begun has the button, and the bar is left for the rest.
        EXPECT_EQ(row->beginB != nullptr, !g.isComplete() && !g.isBegin());
        EXPECT_EQ(g.rewardCount() % 10000, 0u);
        EXPECT_EQ(row->rewardT->text(),
                  com::core::util::Util::transStrAddBreakStr(std::to_string(g.rewardCount())));
        // The two limits are separate, so neither rules out progress above the total or a total of
        // 0; the ratio cases below cover both.
        EXPECT_LT(g.currentProgress(), 10u);
        EXPECT_LT(g.totalProgress(), 20u);
        if (row->progressBar) {
            EXPECT_EQ(row->progressT->text(),
                      std::to_string(g.currentProgress()) + "/" + std::to_string(g.totalProgress()));
        }
        // The row was never added to a parent that would dispose it, so the loop does it by hand.
        row->dispose();
    }
    struct Case {
        double current, total, ratio;
    } cases[] = {{3, 6, 0.5}, {5, 0, 1}, {0, 0, 0}, {12, 6, 2}, {0, 7, 0}};
    // A total of 0 must not divide: 5 of 0 counts as full and 0 of 0 as empty. The ratio is not
    // capped, so 12 of 6 gives 2.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NewPlayerTaskItem::progressRatio(c.current, c.total), c.ratio);
    EXPECT_EQ(com::core::util::Util::transStrAddBreakStr("0"), "0");
    EXPECT_EQ(com::core::util::Util::transStrAddBreakStr("10000"), "10,000");
}

} // namespace
} // namespace shop_test
