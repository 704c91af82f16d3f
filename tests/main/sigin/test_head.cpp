// The avatar chooser over the player-info popup, against the development server.

#include "SiginFixture.h"

#include "com/core/util/SharedAssets.h"
#include "com/hall/info/ChangeHeadPanle.h"
#include "com/hall/info/PlayerDetails.h"
#include "platform/render/Texture.h"

using com::hall::info::ChangeHeadControl;
using com::hall::info::ChangeHeadPanle;
using com::hall::info::PlayerDetails;

namespace sigin_test {

// Drives the avatar chooser by tapping named display objects, then checks the panel, the requests
// the server recorded, the local player record and what the lobby was told. open() needs a lobby
// and a login first and fills details and chooser, which the helpers and tests read afterwards.
// The same avatar goes by two numbers here: its item counts from 1, its stored value from 0.
class HeadChooser : public Sigin {
protected:
    // Player info, then the chooser from a tap on its avatar.
    void open() {
        lobby->showPlayerDetails();
        details = top<PlayerDetails>();
        // The popup asks for the player info as it opens, so the tap on the avatar waits for that
        // answer and half a second of frames.
        ASSERT_TRUE(pumpUntil(requestsEnded));
        app->step(0.5);
        ASSERT_TRUE(app->tap("headerI"));
        app->step(0.5);
        chooser = top<ChangeHeadPanle>();
        ASSERT_TRUE(chooser);
        // The player-info popup is only hidden behind the chooser, not closed: the tests expect
        // the same object to be visible again later.
        EXPECT_FALSE(details->visible());
        EXPECT_TRUE(lobby->called("showChangeHead"));
    }
    // Joins the numbers of the selected items, so one comparison also proves that nothing else is
    // selected: items 5 and 6 together would give "56", and no selection gives "".
    std::string highlighted() {
        std::string out;
        for (auto& item : chooser->itemArr)
            if (item->selected()) out += item->headUrl;
        return out;
    }
    // Lists the avatar values in the order they were sent. The list runs on through a test, so a
    // second confirmation is compared with both values.
    std::vector<std::string> sentHeads() {
        std::vector<std::string> out;
        for (auto& r : requestsOf("updatePlayerInfo"))
            out.push_back(nlohmann::json::parse(r.datas)["headUrl"].get<std::string>());
        return out;
    }
    std::shared_ptr<PlayerDetails> details;
    std::shared_ptr<ChangeHeadPanle> chooser;
};

TEST_F(HeadChooser, ConfirmSendsTheChosenAvatarAndShowsItInBothPlaces) {
    openLobby();
    login();
    // The stored value is set on the server and in the local record, so the two agree. "2" is the
    // third avatar, hence the highlighted "3".
    editPlayer([](devserver::Player& p) { p.head = "2"; });
    PlayerDataBase::instance().headUrl = "2";
    open();
    EXPECT_EQ(highlighted(), "3");
    // Highlighting the stored avatar is not a choice: currentItem stays null until a tap, and
    // confirming then sends nothing and leaves the chooser open.
    EXPECT_FALSE(chooser->currentItem);
    ASSERT_TRUE(app->tap("subitB")); // nothing chosen yet
    app->step(0.1);
    EXPECT_TRUE(sentHeads().empty());

    ASSERT_TRUE(app->tap("HeadItem5"));
    EXPECT_EQ(highlighted(), "5");
    app->screenshot("head_chooser.png");
    ASSERT_TRUE(app->tap("subitB"));
    // The chooser closes itself only after the server has accepted, so its disposal marks the end
    // of the exchange.
    ASSERT_TRUE(pumpUntil([&] { return chooser->isDisposed(); }));
    EXPECT_EQ(sentHeads(), (std::vector<std::string>{"4"}));
    EXPECT_TRUE(requestsOf("updatePlayerInfo")[0].signOk);
    EXPECT_EQ(PlayerDataBase::instance().headUrl, "4");
    EXPECT_TRUE(details->visible());
    EXPECT_EQ(details->playerIntroduction->headerI->texture(),
              com::core::util::SharedAssets::texture("info_headicon5_130X130"));
    // The lobby is told the number counted from 1, while the request, the local record and the
    // server hold "4".
    EXPECT_EQ(lobby->heads, (std::vector<std::string>{"5"}));
    EXPECT_EQ(server->store().find(PlayerDataBase::instance().playerId)->head, "4");
    app->screenshot("head_confirmed.png");

    // Two taps: only the last is highlighted and sent, even when it is the stored avatar.
    ASSERT_TRUE(app->tap("headerI"));
    app->step(0.5);
    // The earlier chooser is disposed, so the member must be pointed at the new one before
    // highlighted() reads it.
    chooser = top<ChangeHeadPanle>();
    EXPECT_EQ(highlighted(), "5");
    ASSERT_TRUE(app->tap("HeadItem2"));
    ASSERT_TRUE(app->tap("HeadItem6"));
    EXPECT_EQ(highlighted(), "6");
    ASSERT_TRUE(app->tap("subitB"));
    ASSERT_TRUE(pumpUntil([&] { return chooser->isDisposed(); }));
    EXPECT_EQ(sentHeads(), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(missingTextures(), 0);
}

TEST_F(HeadChooser, CancelSendsNothingAndARefusalKeepsTheChoice) {
    openLobby();
    login();
    PlayerDataBase::instance().headUrl = "http://127.0.0.1:1/picture.png";
    open();
    EXPECT_EQ(highlighted(), ""); // a picture address marks no avatar
    ASSERT_TRUE(app->tap("HeadItem1"));
    ASSERT_TRUE(app->tap("cancelB"));
    EXPECT_TRUE(details->visible()); // from the start of the closing
    app->step(0.5);
    EXPECT_TRUE(chooser->isDisposed());
    EXPECT_TRUE(sentHeads().empty());
    EXPECT_EQ(details->playerIntroduction->headerI->texture(),
              com::core::util::SharedAssets::texture("teenpatti_hall_btn_defaultHead"));

    ASSERT_TRUE(app->tap("headerI"));
    app->step(0.5);
    chooser = top<ChangeHeadPanle>();
    server->setFault("updatePlayerInfo", devserver::Fault::refuse("Please choose one of the avatars"));
    ASSERT_TRUE(app->tap("HeadItem4"));
    ASSERT_TRUE(app->tap("subitB"));
    ASSERT_TRUE(pumpUntil(requestsEnded));
    app->step(0.5);
    EXPECT_FALSE(chooser->isDisposed());
    // itemArr counts from 0, so HeadItem4 is entry 3. The choice survives the refusal, and
    // confirming could be tried again.
    EXPECT_EQ(chooser->currentItem, chooser->itemArr[3]);
    EXPECT_FALSE(details->visible());
    EXPECT_EQ(PlayerDataBase::instance().headUrl, "http://127.0.0.1:1/picture.png");
    // The lobby hears of a new avatar only on success; neither the cancelled nor the refused
    // choice reached it.
    EXPECT_TRUE(lobby->heads.empty());

    // The chooser's control goes with the player-info popup; its avatars then do nothing.
    ASSERT_TRUE(app->tap("closeBtn")); // the chooser's, on top
    app->step(0.5);
    EXPECT_TRUE(details->visible());
    details->closePanel();
    EXPECT_FALSE(ChangeHeadControl::instance());
}

} // namespace sigin_test
