// The player-info popup against the development server: statistics and the biggest hand, the
// rename, the shop and log-out buttons, and the avatar by its stored value.

#include "SiginFixture.h"

#include "com/core/util/SharedAssets.h"
#include "com/hall/info/PlayerDetails.h"
#include "com/hall/info/PlayerDetailsControl.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture.h"

#include <SDL.h>

#include <cstring>

using com::hall::info::PlayerDetails;
using com::hall::info::PlayerDetailsControl;
using com::hall::info::PlayerStatistical;

namespace sigin_test {

// The ratio is wins over wins plus losses, rounded to whole percent: 1 and 7 give 12.5, shown as
// "13%". No games at all must give "0%" rather than a division by zero. The last row adds two
// largest 32-bit values, whose sum only fits in 64 bits.
TEST(PlayerStatisticalRules, WinRatioInWholePercentHalvesUp) {
    const struct {
        std::int64_t win, loss;
        const char* ratio;
    } table[] = {{0, 0, "0%"},  {1, 7, "13%"},  {2, 1, "67%"},
                 {1, 2, "33%"}, {3, 0, "100%"}, {2147483647, 2147483647, "50%"}};
    for (const auto& c : table)
        EXPECT_EQ(PlayerStatistical::winRatio(c.win, c.loss), c.ratio) << c.win << "/" << c.loss;
}

// A hand is a list of cards split by semicolons, and the two fields of a card become a texture
// name: "2,7" gives "p_2_7".
TEST(PlayerStatisticalRules, BiggestHandFacesSkipMalformedCardsAndStopAtThree) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PlayerStatistical::faceNames(""), V{});
    EXPECT_EQ(PlayerStatistical::faceNames("1,1;2,13;3,12;4,2"), (V{"p_1_1", "p_2_13", "p_3_12"}));
    // "bad" and the empty piece take up none of the three places. The fields are kept as text, so
    // "05" stays "05" and is not turned into 5.
    EXPECT_EQ(PlayerStatistical::faceNames("1,1;bad;;4,05"), (V{"p_1_1", "p_4_05"}));
    EXPECT_EQ(PlayerStatistical::faceNames("2,7"), (V{"p_2_7"}));
}

// Blank covers more than the ASCII space: the ideographic space U+3000 and the no-break space
// U+00A0 count as well. Spaces around a letter do not make a name blank.
TEST(PlayerStatisticalRules, BlankNames) {
    for (const char* blank : {"", " ", "   ", "\u3000 \u00a0"})
        EXPECT_TRUE(PlayerDetailsControl::isBlank(blank)) << blank;
    for (const char* name : {"a", " a ", "名"})
        EXPECT_FALSE(PlayerDetailsControl::isBlank(name)) << name;
}

// Opens the popup and reads or types into its parts. Input events are handed straight to the text
// input, while buttons are tapped through the app.
class InfoPopup : public Sigin {
protected:
    // Returns once the popup's request has been answered. Tests that look at the state before the
    // answer call showPlayerDetails() themselves instead.
    std::shared_ptr<PlayerDetails> open() {
        lobby->showPlayerDetails();
        auto popup = top<PlayerDetails>();
        EXPECT_TRUE(pumpUntil(requestsEnded));
        app->step(0.5);
        return popup;
    }
    // Typing into the focused input, as SDL delivers it.
    static void type(platform::TextInput& input, const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the buffer holds; the event was zeroed, so the text
        // always ends in a null byte. Longer text would be cut without notice, so tests must keep
        // it short.
        std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
        input.handleSdlEvent(e);
    }
    // Sends one key press per character to remove. A count larger than the text is fine: the input
    // is simply empty by then.
    static void erase(platform::TextInput& input, int count) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_BACKSPACE;
        for (int i = 0; i < count; ++i)
            input.handleSdlEvent(e);
    }
    // Wins, losses, rounds and win ratio in one string, so a single comparison covers the four
    // fields.
    std::string texts(const std::shared_ptr<PlayerDetails>& p) {
        auto& s = *p->playerStatistical;
        return s.winsT->text() + " " + s.defeatT->text() + " " + s.roundsT->text() + " " + s.oddsT->text();
    }
    int shownCards(const std::shared_ptr<PlayerDetails>& p) {
        int n = 0;
        // A card slot can be null as well as hidden, so the pointer is tested before visible() is
        // asked.
        for (auto& c : p->playerStatistical->cards)
            n += c && c->visible();
        return n;
    }
};

// Faces of the biggest hand are on the table's card atlas, which the lobby has not loaded: they
// appear once it has loaded in the background.
TEST_F(InfoPopup, ShowsTheServersStatisticsAndTheBiggestHand) {
    openLobby();
    login();
    // Only the server's record is changed, after the login, so these values can reach the popup
    // only through its own request.
    editPlayer([](devserver::Player& p) {
        p.allWin = 1;
        p.allLoss = 7;
        p.bigHand = "1,1;2,13;3,12;4,2";
    });
    // The balance is written to the local record, which is where the popup takes it from.
    PlayerDataBase::instance().haveMoney = 2000;
    lobby->showPlayerDetails();
    auto popup = top<PlayerDetails>();
    ASSERT_TRUE(popup);
    // No frame has run since the popup opened, so the answer cannot have been shown yet and the
    // fields hold their zeros.
    EXPECT_EQ(texts(popup), "0 0 0 0%");
    // Waits for the faces and not just for the requests, because the atlas may still be loading
    // when the answer is in.
    ASSERT_TRUE(pumpUntil([&] { return shownCards(popup) == 3; }));
    // 1 win and 7 losses make 8 rounds, and 12.5 percent rounds up to 13.
    EXPECT_EQ(texts(popup), "1 7 8 13%");
    EXPECT_EQ(PlayerDataBase::instance().allWin, 1);
    // The local record keeps the hand as the server sent it, with four cards; only the display
    // stops at three.
    EXPECT_EQ(PlayerDataBase::instance().bigParr, "1,1;2,13;3,12;4,2");
    EXPECT_EQ(popup->playerStatistical->cards[2]->texture(),
              com::core::util::SharedAssets::texture("p_3_12"));
    EXPECT_EQ(popup->playerIntroduction->coinsT->text(), "2000");
    EXPECT_EQ(popup->playerIntroduction->idT->text(), "ID:" + PlayerDataBase::instance().playerId);
    auto info = requestsOf("getPlayerInfo");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_TRUE(info[0].signOk);
    app->step(0.5);
    app->screenshot("info_statistics.png");
    EXPECT_EQ(missingTextures(), 0);

    // An empty hand shows no faces; a face that does not exist is skipped.
    popup->closePanel();
    editPlayer([](devserver::Player& p) { p.bigHand = ""; });
    popup = open();
    EXPECT_EQ(shownCards(popup), 0);
    popup->closePanel();
    editPlayer([](devserver::Player& p) { p.bigHand = "1,05;2,2"; });
    popup = open();
    EXPECT_EQ(shownCards(popup), 1);
    // "1,05" would need the face p_1_05, which does not exist. It leaves no gap: p_2_2 moves up
    // into slot 0, and the skipped face is not counted as a missing texture.
    EXPECT_EQ(popup->playerStatistical->cards[0]->texture(), com::core::util::SharedAssets::texture("p_2_2"));
    EXPECT_EQ(missingTextures(), 0);
}

// The edit button is a switch: the first tap opens the input, the second closes it and sends the
// name if it has changed and is not blank. The number of rename requests is followed through the
// whole test, ending at three before the last popup.
TEST_F(InfoPopup, RenamesOnlyAChangedNameAndKeepsItOnARefusal) {
    openLobby();
    login();
    const std::string stored = PlayerDataBase::instance().playerName;
    auto popup = open();
    auto& input = *popup->playerIntroduction->nickNameT;
    EXPECT_FALSE(input.isEditable());
    EXPECT_FALSE(input.touchable());

    // On and off without a change: nothing sent.
    ASSERT_TRUE(app->tap("editnickNameB"));
    EXPECT_TRUE(input.isEditable() && input.touchable() && input.hasFocus());
    EXPECT_TRUE(popup->playerIntroduction->nickNameUnlineI->visible());
    ASSERT_TRUE(app->tap("editnickNameB"));
    EXPECT_FALSE(input.isEditable());
    EXPECT_FALSE(popup->playerIntroduction->nickNameUnlineI->visible());

    // A blank name is never sent: the stored one comes back.
    ASSERT_TRUE(app->tap("editnickNameB"));
    // Forty presses are more than the fourteen characters typing allows, so the input ends up
    // empty whatever name was stored.
    erase(input, 40);
    type(input, "   ");
    ASSERT_TRUE(app->tap("editnickNameB"));
    EXPECT_EQ(input.text(), stored);
    // Covers both rounds above, the unchanged name and the blank one.
    EXPECT_TRUE(requestsOf("updatePlayerInfo").empty());

    // Typing stops at 14 characters.
    ASSERT_TRUE(app->tap("editnickNameB"));
    erase(input, 40);
    // Sixteen characters are typed and the last two are dropped. Erasing two more below leaves the
    // twelve of "Maharaja1234".
    type(input, "Maharaja12345678");
    EXPECT_EQ(input.text(), "Maharaja123456");
    app->screenshot("info_editing.png");
    erase(input, 2);
    ASSERT_TRUE(app->tap("editnickNameB"));
    ASSERT_TRUE(pumpUntil(requestsEnded));
    auto renames = requestsOf("updatePlayerInfo");
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_TRUE(renames[0].signOk);
    // The whole body is compared as text, so the order of the fields counts too. The stored avatar
    // goes along with the new name, because the same request serves both changes.
    EXPECT_EQ(renames[0].datas, "{\"playerId\":\"" + PlayerDataBase::instance().playerId +
                                    "\",\"playerName\":\"Maharaja1234\",\"headUrl\":\"" +
                                    PlayerDataBase::instance().headUrl + "\"}");
    EXPECT_EQ(PlayerDataBase::instance().playerName, "Maharaja1234");
    EXPECT_EQ(input.text(), "Maharaja1234");
    EXPECT_EQ(lobby->nickNames, (std::vector<std::string>{"Maharaja1234"}));
    EXPECT_EQ(root()->flutterPanel->text(), PlayerDetailsControl::RENAMED);
    EXPECT_EQ(server->store().find(PlayerDataBase::instance().playerId)->name, "Maharaja1234");

    // The server refuses: the input keeps the text, the record and the card stay.
    server->setFault("updatePlayerInfo", devserver::Fault::refuse("This name is taken"));
    ASSERT_TRUE(app->tap("editnickNameB"));
    // The text goes in after the existing name, since the tap on the edit button has given the
    // input the focus.
    type(input, "X");
    ASSERT_TRUE(app->tap("editnickNameB"));
    ASSERT_TRUE(pumpUntil(requestsEnded));
    EXPECT_EQ(input.text(), "Maharaja1234X");
    EXPECT_EQ(PlayerDataBase::instance().playerName, "Maharaja1234");
    EXPECT_EQ(root()->flutterPanel->text(), "This name is taken");

    // Close with the changed name: sent again, refused, the popup stays; the name put back, it
    // closes at once.
    ASSERT_TRUE(app->tap("closeBtn"));
    ASSERT_TRUE(pumpUntil(requestsEnded));
    app->step(0.5);
    // One accepted rename, one refused from the button and one refused from closing.
    EXPECT_EQ(requestsOf("updatePlayerInfo").size(), 3u);
    EXPECT_FALSE(popup->isDisposed());
    // With the stored name back in the input there is nothing to send, so closing needs no answer
    // and the count stays at three even though the fault is still set.
    input.setText("Maharaja1234");
    ASSERT_TRUE(app->tap("closeBtn"));
    app->step(0.5);
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(requestsOf("updatePlayerInfo").size(), 3u);

    // Close with a changed name that passes: renamed, then closed.
    server->clearFaults();
    popup = open();
    // The text is set without entering edit mode: closing compares the input with the stored name,
    // however the text got there.
    popup->playerIntroduction->nickNameT->setText("Raja");
    ASSERT_TRUE(app->tap("closeBtn"));
    ASSERT_TRUE(pumpUntil([&] { return popup->isDisposed(); }));
    EXPECT_EQ(PlayerDataBase::instance().playerName, "Raja");
    EXPECT_EQ(lobby->nickNames.back(), "Raja");
}

// Both buttons leave the popup without the rename that the close button would send.
TEST_F(InfoPopup, AddOpensTheShopAndLogOutLeavesForTheLogin) {
    openLobby();
    login();
    const std::string stored = PlayerDataBase::instance().playerName;
    auto popup = open();
    // An unsent name is put in first, so the check of the stored name below shows that it is
    // dropped.
    popup->playerIntroduction->nickNameT->setText("Unsent");
    ASSERT_TRUE(app->tap("addMoneyB"));
    app->step(0.5);
    EXPECT_TRUE(lobby->called("showShopPanel:1"));
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(PlayerDataBase::instance().playerName, stored);

    // Set to false beforehand, so that finding it true after the tap proves that logging out sets
    // it.
    PlayerDataBase::instance().isneedSiginShow = false;
    popup = open();
    // The popup's own request is forgotten here, so the empty list below means that logging out
    // sends nothing to the server.
    server->clearRequests();
    ASSERT_TRUE(app->tap("loginOutB"));
    EXPECT_TRUE(lobby->called("cutoverGame:Dravik_login"));
    EXPECT_TRUE(PlayerDataBase::instance().isneedSiginShow);
    EXPECT_EQ(PlayerDataBase::instance().loadBgType, 2u);
    // Checked before any further frame is stepped: the popup is gone as soon as the button has
    // been handled, without a closing animation.
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_TRUE(scene("Dravik_login"));
    app->step(0.5);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_FALSE(PlayerDataBase::instance().playerId.empty()); // nothing is cleared
}

// The stored avatar value: built-in avatars by number, the default head otherwise; only http(s)
// addresses are fetched.
TEST_F(InfoPopup, AvatarByItsStoredValue) {
    openLobby();
    login();
    // Numbers count from 0 and the texture names from 1, so "3" shows headicon4 and "0" shows
    // headicon1. "9" has no avatar and falls back to the default head.
    const struct {
        const char* value;
        const char* texture;
        bool fetches;
    } table[] = {
        {"", "teenpatti_hall_btn_defaultHead", false},
        {"3", "info_headicon4_130X130", false},
        {"0", "info_headicon1_130X130", false},
        {"9", "teenpatti_hall_btn_defaultHead", false},
        {"file:///etc/passwd", "teenpatti_hall_btn_defaultHead", false},
        {"ftp://127.0.0.1/a.png", "teenpatti_hall_btn_defaultHead", false},
        {"http://127.0.0.1:1/nobody.png", "teenpatti_hall_btn_defaultHead", true},
    };
    for (const auto& c : table) {
        PlayerDataBase::instance().headUrl = c.value;
        lobby->showPlayerDetails();
        auto popup = top<PlayerDetails>();
        auto& intro = *popup->playerIntroduction;
        // Checked before any frame runs, so the built-in avatar or the default head must be in
        // place from the start, even when a picture is being fetched.
        EXPECT_EQ(intro.headerI->texture(), com::core::util::SharedAssets::texture(c.texture)) << c.value;
        EXPECT_EQ(intro.headLoading(), c.fetches) << c.value;
        // A dead address leaves the default head.
        ASSERT_TRUE(pumpUntil([&] { return requestsEnded() && !intro.headLoading(); }));
        EXPECT_EQ(intro.headerI->texture(), com::core::util::SharedAssets::texture(c.texture)) << c.value;
        popup->closePanel();
    }
    EXPECT_EQ(missingTextures(), 0);
}

// Pictures from the asset host, square or not, PNG or JPEG: the default head until the picture
// has loaded, then the picture's middle cut to a circle at the avatar's size.
TEST_F(InfoPopup, ADownloadedHeadIsCutToACircle) {
    openLobby();
    login();
    // index picks one of the server's avatar pictures, and side is the expected width and height
    // in pixels of the texture cut from it.
    const struct {
        size_t index;
        int side;
    } table[] = {{0, 128}, {2, 120}, {3, 120}, {4, 90}};
    for (const auto& c : table) {
        PlayerDataBase::instance().headUrl = server->avatarUrl(c.index);
        lobby->showPlayerDetails();
        auto popup = top<PlayerDetails>();
        auto& intro = *popup->playerIntroduction;
        EXPECT_EQ(intro.headerI->texture(),
                  com::core::util::SharedAssets::texture("teenpatti_hall_btn_defaultHead"));
        ASSERT_TRUE(pumpUntil([&] { return requestsEnded() && !intro.headLoading(); }));
        auto head = intro.headerI->texture();
        ASSERT_TRUE(head);
        EXPECT_NE(head, com::core::util::SharedAssets::texture("teenpatti_hall_btn_defaultHead"))
            << server->avatarUrl(c.index);
        EXPECT_EQ(int(head->width()), c.side);
        EXPECT_EQ(int(head->height()), c.side);
        // The texture keeps its own pixel size, for example 90, while the image on screen is 130
        // wide and high whatever was loaded.
        EXPECT_FLOAT_EQ(intro.headerI->width(), 130);
        EXPECT_FLOAT_EQ(intro.headerI->height(), 130);
        if (c.index == 4) {
            app->step(0.5);
            app->screenshot("info_downloaded_head.png");
        }
        popup->closePanel();
    }

    // A popup closed while its picture is on the way: nothing happens later.
    server->setAssetFault("avatars/" + server->avatars()[1].name,
                          devserver::Fault::delayed(std::chrono::milliseconds(200)));
    // The picture is held back for 200 ms, so the popup is closed well before it arrives.
    PlayerDataBase::instance().headUrl = server->avatarUrl(1);
    lobby->showPlayerDetails();
    auto popup = top<PlayerDetails>();
    // Keeps its own reference to the part, so that it can still be examined after the popup has
    // closed.
    auto intro = popup->playerIntroduction;
    EXPECT_TRUE(intro->headLoading());
    popup->closePanel();
    // Closing ends the loading state at once rather than when the answer comes.
    EXPECT_FALSE(intro->headLoading());
    ASSERT_TRUE(pumpUntil(requestsEnded));
    // requestsEnded alone does not show that the delayed picture has come, so its answer is
    // drained before the last checks.
    ASSERT_TRUE(drain()) << "the picture's late answer has come";
    idle(5);
    // The image is released on closing and must stay null; a late picture must not bring it back.
    EXPECT_FALSE(intro->headerI);
    EXPECT_EQ(missingTextures(), 0);
}

// A picture past the avatars' cap of 1024 px is refused before it is cropped on the frame thread;
// one at the cap is taken.
TEST_F(InfoPopup, AHeadPictureWiderThanAnAvatarIsRefused) {
    openLobby();
    login();
    auto popup = open();
    auto& intro = *popup->playerIntroduction;
    serveWidePictures();
    // One pixel past the cap: the loading ends and the default head is still there.
    intro.showHeadValue(wideAt(1025));
    EXPECT_TRUE(pumpUntil([&] { return !intro.headLoading(); }));
    EXPECT_EQ(intro.headerI->texture(),
              com::core::util::SharedAssets::texture("teenpatti_hall_btn_defaultHead"));
    intro.showHeadValue(wideAt(1024));
    EXPECT_TRUE(pumpUntil([&] { return !intro.headLoading(); }));
    platform::HttpClient::setStandIn({});
    ASSERT_TRUE(intro.headerI->texture());
    // The cut leaves a texture only 6 px wide from a picture 1024 px wide, which also tells it
    // apart from the default head.
    EXPECT_EQ(intro.headerI->texture()->width(), 6);
    popup->closePanel();
}

// The balance as plain whole digits: no separators, no fraction, no exponent.
TEST_F(InfoPopup, TheBalanceShowsAsPlainDigits) {
    openLobby();
    login();
    // The fraction is cut off, not rounded: 1234567.9 shows 1234567. 1e15 is large enough for
    // default number formatting to switch to an exponent.
    const std::pair<double, std::string> table[] = {
        {2000, "2000"}, {1234567.9, "1234567"}, {1e15, "1000000000000000"}, {0, "0"}};
    for (const auto& [money, shown] : table) {
        PlayerDataBase::instance().haveMoney = money;
        auto popup = open();
        EXPECT_EQ(popup->playerIntroduction->coinsT->text(), shown);
        popup->closePanel();
    }
}

} // namespace sigin_test
