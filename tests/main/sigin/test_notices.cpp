// The notices popup against the development server: the dated title list, the HTML content in
// its scrolling pane, refused and malformed replies, and its atlas.

#include "SiginFixture.h"

#include "com/component/PanelScrollV.h"
#include "com/hall/activity/ActivityCenter.h"
#include "com/hall/activity/ActivityPanle.h"
#include "com/hall/activity/GameAnnouncement.h"
#include "com/hall/util/HallUtil.h"
#include "platform/io/Files.h"

using com::hall::activity::ActivityPanle;
using com::hall::activity::GameAnnouncement;
using com::hall::activity::GameAnnouncementItem;

namespace sigin_test {

// Lengths are counted in UTF-16 units, not bytes or characters. Up to 14 units stay whole; longer
// titles keep at most 11 and gain three dots. In the emoji row, 11 units would split the emoji's
// pair, so only the 10 before it are kept.
TEST(NoticeRules, TitlesAreCutAtFourteenUnits) {
    const std::pair<std::string, std::string> table[] = {
        {"Weekend double", "Weekend double"},              // 14: whole
        {"Festival bonus!", "Festival bo..."},             // 15: 11 and "..."
        {"Lucky day \U0001F389 for all", "Lucky day ..."}, // the emoji takes units 11 and 12
        {"日本語のお知らせです。よろしくお願いします", "日本語のお知らせです。..."},
        {"", ""},
    };
    for (const auto& [title, shown] : table)
        EXPECT_EQ(GameAnnouncementItem::cutTitle(title), shown) << title;
}

TEST(NoticeRules, MonthNamesAndDates) {
    // Months count from 0, so 0 is "Jan" and 11 is "Dec". Whole numbers are taken as integers, as
    // digits in a string or as a float such as 4.0; out-of-range, fractional and other values give
    // an empty name.
    const std::pair<Json, std::string> months[] = {
        {0, "Jan"}, {11, "Dec"}, {"3", "Apr"}, {4.0, "May"},        {12, ""}, {-1, ""}, {Json(), ""},
        {"x", ""},  {3.5, ""},   {"-2", ""},   {Json::array(), ""},
    };
    for (const auto& [month, name] : months)
        EXPECT_EQ(GameAnnouncementItem::monthName(month), name) << month.dump();
    EXPECT_EQ(GameAnnouncementItem::dateText(5), "5");
    // The day passes through a number, so the leading zero is lost; what is not a number gives an
    // empty text instead of an error.
    EXPECT_EQ(GameAnnouncementItem::dateText("05"), "5");
    EXPECT_EQ(GameAnnouncementItem::dateText(Json()), "");
    EXPECT_EQ(GameAnnouncementItem::dateText("soon"), "");
}

// Sets the server's notices or its faults, opens the popup and reads the rows and the content
// pane. The popup is kept in a member because tests close it or switch its tabs after open() has
// returned the notices part.
class Notices : public Sigin {
protected:
    std::shared_ptr<GameAnnouncement> open() {
        lobby->showActivity();
        popup = top<ActivityPanle>();
        EXPECT_TRUE(pumpUntil(requestsEnded));
        app->step(0.5);
        // Gives null when there is no popup or it has not built its notices part, so tests check
        // the result before using it.
        return popup && popup->gameAnnouncement ? popup->gameAnnouncement : nullptr;
    }
    // Builds a record with the field names the popup reads. Month and date are passed as JSON so
    // that a test can send them as numbers or as strings.
    static Json notice(const std::string& title, const std::string& content, Json month, Json date) {
        return {{"tileName", title},
                {"content", content},
                {"creatTime", {{"year", 124}, {"month", month}, {"date", date}, {"time", 1700000000000}}}};
    }
    // Rows scrolled out of the list's window are hidden, so this counts the rows being drawn, not
    // the notices held.
    static int drawnRows(const GameAnnouncement& g) {
        int n = 0;
        for (auto& item : g.items)
            n += item->visible();
        return n;
    }
    std::shared_ptr<ActivityPanle> popup;
};

// Follows one popup through the first display, scrolling, choosing and reopening. The steps build
// on each other: the content is scrolled first, so that choosing another row can show that the
// scroll position is reset.
TEST_F(Notices, ListsTheNoticesAndShowsTheChosenOneFromItsTop) {
    std::string longText = "<b>Diwali festival</b><br>";
    for (int i = 1; i <= 12; ++i)
        longText +=
            "Day " + std::to_string(i) + ": <font color='#FFC55F'>double coins</font> at every table.<br>";
    // The second month is a string on purpose: "3" must give "Apr" just as the number 9 gives
    // "Oct".
    Json list = Json::array({notice("Diwali festival week", longText, 9, 24),
                             notice("Weekend double", "Short and <i>sweet</i>.", "3", 5),
                             notice("Fair play", "Every hand is dealt from a fresh deck.", 0, 1)});
    // Brings the list to seven rows, one more than the window draws, so that the title list needs
    // its scroll bar.
    for (int i = 4; i <= 7; ++i)
        list.push_back(notice("Notice " + std::to_string(i), "Text " + std::to_string(i), 11, i));
    server->setNotices(list);
    openLobby();
    login();
    auto g = open();
    ASSERT_TRUE(g);
    auto notices = requestsOf("getNotices");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].signOk);
    EXPECT_EQ(notices[0].datas, "{\"playerId\":\"" + PlayerDataBase::instance().playerId + "\"}");
    // The chosen tab is the one that is disabled; the rows below mark the chosen notice in the
    // same way.
    EXPECT_FALSE(popup->announcementB->enabled()); // the selected tab

    ASSERT_EQ(g->items.size(), 7u);
    EXPECT_LE(drawnRows(*g), 6);
    // The title has 20 units, so its first 11, "Diwali fest", are kept and the dots follow.
    EXPECT_EQ(g->items[0]->titleT->text(), "Diwali fest...");
    EXPECT_EQ(g->items[0]->monthT->text(), "Oct");
    EXPECT_EQ(g->items[0]->dateT->text(), "24");
    EXPECT_EQ(g->items[1]->titleT->text(), "Weekend double");
    EXPECT_EQ(g->items[1]->monthT->text(), "Apr");
    EXPECT_EQ(g->items[2]->monthT->text(), "Jan");
    // The first notice is chosen without a tap, and its text is already in the pane.
    EXPECT_EQ(g->currentItem, g->items[0]);
    EXPECT_FALSE(g->items[0]->enabled());
    EXPECT_TRUE(g->items[1]->enabled());
    EXPECT_EQ(g->contentT->text(), longText);
    EXPECT_TRUE(g->contentT->isHtmlText());
    EXPECT_TRUE(g->contentList->scrollBar()->visible()); // taller than the pane
    // No box of the list's own behind the text: the pane's picture is its background.
    ASSERT_TRUE(g->contentList->background());
    EXPECT_EQ(g->contentList->background()->alpha(), 0);
    EXPECT_TRUE(g->titleList->scrollBar()->visible());

    // The long text scrolls.
    // The middle of the pane's window (the list's bounds hold all of its text).
    auto pane = g->contentList->localToGlobal(
        {float(g->contentList->panelWidth) / 2, float(g->contentList->panelHeight) / 2});
    // Dragging upwards moves the content up, so its y becomes negative. The second of frames
    // afterwards lets the movement run out.
    app->drag({pane.x, pane.y + 150}, {pane.x, pane.y - 150}, 0.3);
    app->step(1);
    EXPECT_LT(g->contentList->container->y(), 0);
    app->screenshot("notices_scrolled.png");

    // Another row: its text from the top, without a bar; the chosen row cannot be tapped again.
    ASSERT_TRUE(app->tap("GameAnnouncementItem1"));
    EXPECT_EQ(g->currentItem, g->items[1]);
    EXPECT_EQ(g->contentT->text(), "Short and <i>sweet</i>.");
    // The pane was scrolled just before, so y is 0 only because choosing a row moves it back to
    // the top.
    EXPECT_EQ(g->contentList->container->y(), 0);
    EXPECT_FALSE(g->contentList->scrollBar()->visible());
    EXPECT_FALSE(g->items[1]->enabled());
    EXPECT_TRUE(g->items[0]->enabled());
    // The tap still finds the row and succeeds, but the row is disabled, so the choice does not
    // change.
    ASSERT_TRUE(app->tap("GameAnnouncementItem1"));
    EXPECT_EQ(g->currentItem, g->items[1]);
    app->step(0.5);
    app->screenshot("notices_selected.png");

    // A drag of the list that ends on a row chooses nothing.
    auto row = app->centreOf(*g->items[3]);
    // The press begins on a row that is not chosen; moving 120 px turns it into a scroll, so the
    // release must not count as a tap.
    app->drag({row.x, row.y}, {row.x, row.y - 120}, 0.3);
    app->step(1);
    EXPECT_EQ(g->currentItem, g->items[1]);
    EXPECT_LT(g->titleList->container->y(), 0);
    EXPECT_LE(drawnRows(*g), 6);

    // The notices tab button is the selected tab: it does nothing.
    ASSERT_TRUE(app->tap("announcementB"));
    EXPECT_TRUE(g->visible());

    // Closing and opening again asks again.
    ASSERT_TRUE(app->tap("closeBtn"));
    app->step(0.5);
    EXPECT_TRUE(popup->isDisposed());
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    // open() replaces both popup and g; the rows read before belong to the closed popup.
    g = open();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->items.size(), 7u);
    // The second opening sends its own request, so the list is not kept between popups.
    EXPECT_EQ(requestsOf("getNotices").size(), 2u);
    EXPECT_EQ(missingTextures(), 0);
}

TEST_F(Notices, RefusedAndMalformedRepliesShowNoRows) {
    openLobby();
    login();
    server->setFault("getNotices", devserver::Fault::refuse("Notices are resting"));
    auto g = open();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->items.empty());
    // The blank content is a single space, not an empty string, and it is the same for a refusal
    // and for a record without content.
    EXPECT_EQ(g->contentT->text(), " ");
    EXPECT_FALSE(root()->flutterPanel->visible()); // no toast, no alert
    EXPECT_FALSE(root()->alertScene);
    EXPECT_FALSE(root()->busyScene->visible());
    popup->closePanel();

    // The reply succeeds but holds a string where a list is expected; it is treated as no notices.
    server->setFault("getNotices", devserver::Fault::reply("not a list"));
    g = open();
    EXPECT_TRUE(g->items.empty());
    popup->closePanel();

    // Records missing their fields: an empty badge and title, the blank content.
    server->setFault("getNotices", devserver::Fault::reply(
                                       Json::array({Json::object(),
                                                    {{"creatTime", "yesterday"}},
                                                    {{"tileName", 7}, {"creatTime", {{"month", 12}}}}})));
    g = open();
    ASSERT_EQ(g->items.size(), 3u);
    for (auto& item : g->items) {
        EXPECT_EQ(item->monthT->text(), "");
        EXPECT_EQ(item->dateT->text(), "");
    }
    EXPECT_EQ(g->items[0]->titleT->text(), "");
    EXPECT_EQ(g->items[2]->titleT->text(), "7");
    EXPECT_EQ(g->contentT->text(), " ");
    EXPECT_EQ(missingTextures(), 0);
}

TEST_F(Notices, AListFarLongerThanAServerSendsBuildsAtMostItsRowCap) {
    openLobby();
    login();
    Json many = Json::array();
    // Fifty rows past the cap, numbered from 0, so the last title kept is the cap minus one: the
    // list is cut at its end and the first rows remain.
    for (std::size_t i = 0; i < com::hall::util::kMaxListRows + 50; ++i)
        many.push_back(notice("Notice " + std::to_string(i), "Text", 0, 1));
    server->setFault("getNotices", devserver::Fault::reply(many));
    auto g = open();
    ASSERT_TRUE(g);
    ASSERT_EQ(g->items.size(), com::hall::util::kMaxListRows);
    EXPECT_EQ(g->items.back()->titleT->text(), "Notice " + std::to_string(com::hall::util::kMaxListRows - 1));
    EXPECT_EQ(missingTextures(), 0);
}

// The popup lives on the fourth lobby atlas: loaded behind the loading screen when missing, and
// when it is in neither folder, the error alert and no popup.
TEST_F(Notices, LoadsItsAtlasFirstAndGivesUpWhenItIsNowhere) {
    // Passing false leaves the notices' atlas unloaded, so opening the popup has to load it first.
    openLobby(false);
    login();
    lobby->showActivity();
    popup = top<ActivityPanle>();
    ASSERT_TRUE(popup);
    // The popup is already on its layer but has no content yet, and the loading screen covers the
    // wait.
    EXPECT_FALSE(popup->built());
    EXPECT_TRUE(entry->loadingScreen()->visible());
    // gameAnnouncement is null until the atlas is in, so it is tested first; the request for the
    // notices follows the building.
    ASSERT_TRUE(pumpUntil([&] { return popup->gameAnnouncement && requestsEnded(); }));
    settle();
    EXPECT_EQ(popup->gameAnnouncement->items.size(), 3u);
    app->step(0.5);
    app->screenshot("notices_after_loading.png");
    EXPECT_EQ(missingTextures(), 0);
}

TEST_F(Notices, AnAtlasFoundNowhereEndsThePopupWithTheErrorAlert) {
    openLobby(false);
    const auto empty = storage / "no-install";
    std::filesystem::create_directories(empty);
    // Points the install folder at an empty directory once the lobby is open, so only the atlas
    // looked up next is affected.
    platform::Files::setInstallDir(empty);
    lobby->showActivity();
    // No frame has run since the call: the failure is found at once, and the popup is already off
    // its layer.
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    ASSERT_TRUE(root()->alertScene);
    EXPECT_EQ(root()->alertScene->tipsT->text(), com::core::util::HttpDataBase::ERROR_REPLY_TEXT);
    EXPECT_FALSE(entry->loadingScreen()->visible());
    // The popup gave up before it was built, so the notices were never asked for.
    EXPECT_TRUE(requestsOf("getNotices").empty());
    // The install folder is set by a static call and outlives this test, so it is put back for the
    // ones that follow.
    platform::Files::setInstallDir(frame_test::installTree());
}

// The activity centre has no button on the panel; shown from code it lists ten placeholders,
// and a row tapped writes only a trace.
TEST_F(Notices, TheActivityCentreShownFromCode) {
    openLobby();
    login();
    open();
    // Switching hides the notices part but keeps it, and its tab button becomes enabled because it
    // is no longer the selected one.
    popup->setPanleState(ActivityPanle::ACTIVITY_CENTER);
    ASSERT_TRUE(popup->activityCenter);
    EXPECT_FALSE(popup->gameAnnouncement->visible());
    EXPECT_EQ(popup->activityCenter->items.size(), 10u);
    EXPECT_EQ(popup->announcementB->enabled(), true);
    ASSERT_TRUE(app->tap("ActivityCenterItem1"));
    bool traced = false;
    // The line must match exactly, prefix and title together, so a trace from another row would
    // not count.
    for (const auto& line : app->trace())
        traced |= line == std::string(com::hall::activity::ActivityCenter::DETAILS_TRACE) + "Lucky Spin!";
    EXPECT_TRUE(traced);
    app->step(0.5);
    app->screenshot("notices_activity_centre.png");
    popup->setPanleState(ActivityPanle::NOTICES);
    EXPECT_TRUE(popup->gameAnnouncement->visible());
    EXPECT_FALSE(popup->activityCenter->visible());
    // Returning to the notices shows the part built earlier, so there is still just the one
    // request.
    EXPECT_EQ(requestsOf("getNotices").size(), 1u); // built once
    EXPECT_EQ(missingTextures(), 0);
}

} // namespace sigin_test
