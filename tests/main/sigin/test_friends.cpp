// The friends popup and the friend search, opened by their openers from code: placeholder rows,
// tabs built once, inert buttons, and the way between the two popups.

#include "SiginFixture.h"

#include "com/component/PanelScrollV.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/friend/SeachFriendPanle.h"
#include "platform/render/Texture.h"

#include <SDL.h>

#include <cstring>

using namespace com::hall::friend_;

namespace sigin_test {

class Friends : public Sigin {
protected:
    // Steps past the opening animation before looking. The result is null when the popup on top is
    // of another type, so callers assert it first.
    std::shared_ptr<FriendPanle> open() {
        lobby->showFriend();
        app->step(0.5);
        return top<FriendPanle>();
    }
    // An item that is not a PersonRow goes in as null instead of being skipped, so the size still
    // matches the list's item count.
    static std::vector<std::shared_ptr<PersonRow>> rows(com::component::PanelScrollV& list) {
        std::vector<std::shared_ptr<PersonRow>> out;
        for (auto& item : list.getItems())
            out.push_back(std::dynamic_pointer_cast<PersonRow>(item));
        return out;
    }
};

TEST_F(Friends, NineFriendsAndTabsBuiltOnce) {
    openLobby();
    auto popup = open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->friendList);
    // The selected tab is the one whose button is disabled, and the other tabs' lists stay null
    // until their button is first tapped.
    EXPECT_FALSE(popup->friendB->enabled());
    EXPECT_FALSE(popup->requestList);
    EXPECT_TRUE(server->requests().empty());
    auto friends = rows(*popup->friendList->list);
    ASSERT_EQ(friends.size(), 9u);
    // The names count from 1, the ids from 102000, and the six head pictures repeat: row 0 is
    // "nickName1" with "ID:102000" and picture 1, row 6 is back at picture 1, and row 8 is
    // "nickName9" with "ID:102008" and picture 3.
    for (size_t i = 0; i < friends.size(); ++i) {
        EXPECT_EQ(friends[i]->nickNameT->text(), "nickName" + std::to_string(i + 1));
        EXPECT_EQ(friends[i]->idT->text(), "ID:" + std::to_string(102000 + i));
        EXPECT_EQ(
            friends[i]->headI->texture(),
            com::core::util::SharedAssets::texture("info_headicon" + std::to_string(i % 6 + 1) + "_130X130"));
    }
    app->screenshot("friends_friends.png");

    // Inert buttons change nothing.
    ASSERT_TRUE(app->tap("inviteB"));
    // The tap is expected to return true even though this button is disabled, so it is the list's
    // visibility that shows nothing changed.
    ASSERT_TRUE(app->tap("friendB")); // the selected tab
    EXPECT_TRUE(popup->friendList->visible());

    ASSERT_TRUE(app->tap("requsetB"));
    ASSERT_TRUE(popup->requestList);
    EXPECT_FALSE(popup->friendList->visible());
    EXPECT_FALSE(popup->requsetB->enabled());
    EXPECT_TRUE(popup->friendB->enabled());
    auto requests = rows(*popup->requestList->list);
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[8]->idT->text(), "ID:202168");
    ASSERT_TRUE(app->tap("accB"));
    ASSERT_TRUE(app->tap("rejectB"));
    ASSERT_TRUE(app->tap("acceptB"));
    // Accepting or rejecting removes no row: the list still has its nine placeholders after all
    // three taps.
    EXPECT_EQ(rows(*popup->requestList->list).size(), 9u);
    app->screenshot("friends_requests.png");

    ASSERT_TRUE(app->tap("newsB"));
    ASSERT_TRUE(popup->newsList);
    EXPECT_EQ(popup->newsList->newsT->text(), NewsList::NEWS);
    EXPECT_TRUE(popup->newsList->newsT->isHtmlText());
    app->screenshot("friends_news.png");

    // Back to the friends: the same rows as before.
    ASSERT_TRUE(app->tap("friendB"));
    EXPECT_TRUE(popup->friendList->visible());
    EXPECT_FALSE(popup->newsList->visible());
    // This compares shared pointers, not texts, so it holds only if the list kept the very same
    // row objects. The earlier vector keeps those rows alive, so a rebuilt row could not pass by
    // landing at an old address.
    EXPECT_EQ(rows(*popup->friendList->list), friends);
    EXPECT_TRUE(server->requests().empty());

    ASSERT_TRUE(app->tap("closeB"));
    app->step(0.5);
    // The test's own pointer keeps the popup object alive after it has left the layer, which is
    // what allows asking whether it was disposed.
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_EQ(missingTextures(), 0);
}

TEST_F(Friends, AddOpensTheSearchWhoseCloseShowsTheFriendsAgain) {
    openLobby();
    auto popup = open();
    ASSERT_TRUE(app->tap("addB"));
    EXPECT_TRUE(lobby->called("showSeachFriend"));
    // The friends popup is hidden here, not closed. It stays in the layer under the search, ready
    // to be shown again when the search closes.
    EXPECT_FALSE(popup->visible());
    app->step(0.5);
    auto search = top<SeachFriendPanle>();
    ASSERT_TRUE(search);
    auto results = search->list->getItems();
    ASSERT_EQ(results.size(), 9u);
    EXPECT_EQ(std::dynamic_pointer_cast<PersonRow>(results[0])->idT->text(), "ID:926510");

    // The field stops at 32 characters; searching does nothing.
    ASSERT_TRUE(app->tap("seachT"));
    ASSERT_TRUE(search->seachT->hasFocus());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "0123456789012345678901234567890123456789");
    search->seachT->handleSdlEvent(e);
    EXPECT_EQ(search->seachT->text(), "01234567890123456789012345678901");
    ASSERT_TRUE(app->tap("seachB"));
    ASSERT_TRUE(app->tap("addFriendB"));
    EXPECT_EQ(search->list->getItems().size(), 9u);
    app->screenshot("friends_search.png");

    ASSERT_TRUE(app->tap("closeB"));
    EXPECT_TRUE(popup->visible()); // at once, while the search still fades
    app->step(0.5);
    EXPECT_TRUE(search->isDisposed());
    EXPECT_TRUE(server->requests().empty());

    // A search whose friends popup has gone closes alone.
    lobby->showSeachFriend();
    app->step(0.5);
    search = top<SeachFriendPanle>();
    // Closed from code while the search lies over it, so the search's own close has no friends
    // popup to bring back. The step after the tap gives both closing animations time to end, and
    // the empty layer then shows that neither popup was left behind or shown again.
    popup->closePanel();
    ASSERT_TRUE(app->tap("closeB"));
    app->step(0.5);
    EXPECT_TRUE(search->isDisposed());
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_EQ(missingTextures(), 0);
}

} // namespace sigin_test
