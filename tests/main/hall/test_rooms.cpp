// The road into a table: the room conditions' load, the stake-room screen, the entry check with
// its refusals, and the hand-over with the room id.

#include "main/LobbyFixture.h"

#include "com/core/datas/RoomConditionData.h"
#include "com/hall/main/LeverMode.h"

#include <chrono>

namespace lobby_test {

using com::core::datas::RoomConditionData;
using com::hall::main::LeverMode;
using com::hall::main::LeverModeControl;
using devserver::Fault;

namespace {
Json room(const char* id, std::int64_t min, std::int64_t max) {
    return {{"roomId", id},        {"roomName", id},    {"blanceSort", "coins"},
            {"limitJoinNum", min}, {"maxJoinNum", max}, {"basicBit", 100}};
}
} // namespace

class Rooms : public Lobby {
protected:
    std::shared_ptr<LeverMode> openRooms() {
        if (!app->tap("gameMode_classic_b")) return nullptr;
        auto c = LeverModeControl::instance();
        return c ? c->teenpattiRoomSecondLevel.lock() : nullptr;
    }
    bool atTable() { return app->find("standInScene") != nullptr; }
    std::string toast() { return root()->flutterPanel->visible() ? root()->flutterPanel->text() : ""; }
    size_t roomRequests() { return datasOf("getRoomCondition").size(); }
};

TEST_F(Rooms, TheEntryCheckJudgesTheBalanceAgainstBothBoundsIn64Bits) {
    const std::int64_t big = std::int64_t(1) << 40;
    server->setRooms(Json::array({room("11", 1000, 5000), room("12", -1, -1), room("13", 100, big),
                                  room("14", std::int64_t(1) << 31, -1)}));
    toClearLobby();
    struct Row {
        const char* button;
        double balance;
        const char* room; // entered, or null
        std::string refusal;
    };
    const std::vector<Row> rows = {
        {"lever_basic_b", 999, nullptr, "1000+ coins to enter the room"},
        {"lever_basic_b", 1000, "11", ""},
        {"lever_basic_b", 5000, "11", ""},
        {"lever_basic_b", 5001, nullptr, "Up to 5000 coins to enter the room"},
        {"lever_middle_b", 0, "12", ""},
        {"lever_royal_b", double(big), "13", ""},
        {"lever_royal_b", double(big + 1), nullptr, "Up to 1099511627776 coins to enter the room"},
        {"lever_vip_b", 2147483648.0, "14", ""},
        {"lever_vip_b", 2147483647.0, nullptr, "2147483648+ coins to enter the room"},
    };
    auto& p = PlayerDataBase::instance();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.button) + " " + std::to_string(row.balance));
        p.haveMoney = row.balance;
        p.playerRoomId.clear();
        p.loadBgType = 2;
        auto screen = openRooms();
        ASSERT_TRUE(screen);
        app->step(0.1);
        ASSERT_TRUE(app->tap(row.button));
        if (row.room) {
            EXPECT_TRUE(atTable());
            EXPECT_EQ(p.playerRoomId, row.room);
            EXPECT_EQ(p.loadBgType, 3u);
            EXPECT_TRUE(screen->isDisposed());
            rebuildLobby();
        } else {
            EXPECT_FALSE(atTable());
            EXPECT_EQ(toast(), row.refusal);
            EXPECT_TRUE(p.playerRoomId.empty());
            EXPECT_EQ(p.loadBgType, 2u);
            if (std::string(row.button) == "lever_basic_b" && row.balance == 999) {
                app->step(0.3);
                app->screenshot("lobby_room_refused_toast.png");
            }
            ASSERT_TRUE(app->tap("backB"));
        }
    }
    EXPECT_TRUE(analytics->logged("event:经典玩法场次界面"));
    EXPECT_TRUE(analytics->logged("event:经典玩法场次界面_VIP场"));
    EXPECT_TRUE(analytics->logged("event:经典玩法场次界面_皇家场"));
    EXPECT_TRUE(analytics->logged("event:大厅界面_Classic场按钮"));
    // Loaded once in the run: no more asking on the returns from the table.
    EXPECT_EQ(roomRequests(), 1u);
}

TEST_F(Rooms, TheStakeRoomScreenCoversTheLobbyAndBackGivesAFreshOneNextTime) {
    toClearLobby();
    auto first = openRooms();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent()->name(), "roomSecondLevel");
    app->step(0.5);
    app->screenshot("lobby_stake_rooms.png");
    EXPECT_FALSE(traced("missing texture"));
    // Its background takes the taps meant for the lobby beneath (the history button there).
    app->tap(1200, 820);
    EXPECT_TRUE(root()->popupLayer->numChildren() == 0);
    EXPECT_EQ(HallHooks::lobby()->contentScene()->getChildAt(-1)->name(), "roomSecondLevel");
    ASSERT_TRUE(app->tap("backB"));
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(HallHooks::lobby()->contentScene()->getChildAt(-1)->name(),
              "roomSecondLevel"); // the empty holder
    auto second = openRooms();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->parent()->numChildren(), 1);
    // Enough coins for the basic room of the devserver: the table's key.
    ASSERT_TRUE(app->tap("lever_basic_b"));
    EXPECT_TRUE(atTable());
    EXPECT_EQ(PlayerDataBase::instance().playerRoomId, "11");
    EXPECT_TRUE(RoomConditionData::instance().getConditionByID("11")->serverPort() >= 0);
}

TEST_F(Rooms, WithoutLoadedRoomsEveryRoomIsBusyAndTheNextEntryAsksAgain) {
    // Pressed before the reply.
    server->setFault("getRoomCondition", Fault::delayed(std::chrono::milliseconds(400)));
    PlayerDataBase::instance().isneedSiginShow = false;
    toLogin();
    ASSERT_TRUE(app->tap("guestB"));
    ASSERT_TRUE(pumpUntil(
        [this] { return hallScene() && hallScene()->built() && !entry->loadingScreen()->visible(); }));
    closeStandIns();
    ASSERT_TRUE(openRooms());
    ASSERT_TRUE(app->tap("lever_basic_b"));
    EXPECT_EQ(toast(), LeverModeControl::tipBusy);
    ASSERT_TRUE(drain());
    // After the reply the same press is judged (and passes).
    ASSERT_TRUE(app->tap("lever_basic_b"));
    EXPECT_TRUE(atTable());
    rebuildLobby();
    EXPECT_EQ(roomRequests(), 1u);
}

TEST_F(Rooms, AFailedOrEmptyLoadIsAskedForAgainByAPressAndAtTheNextEntry) {
    server->setFault("getRoomCondition", Fault::refuse("Maintenance"));
    toClearLobby();
    EXPECT_FALSE(PlayerDataBase::instance().isroomConfig);
    ASSERT_TRUE(openRooms());
    ASSERT_TRUE(app->tap("lever_middle_b"));
    EXPECT_EQ(toast(), LeverModeControl::tipBusy);
    // The press asked again (refused too); a second press meanwhile sends nothing more.
    ASSERT_TRUE(app->tap("lever_middle_b"));
    ASSERT_TRUE(drain());
    EXPECT_EQ(roomRequests(), 2u);
    EXPECT_FALSE(PlayerDataBase::instance().isroomConfig);

    // An empty list passes but holds no room: not loaded either, at a press or at an entry.
    server->clearFaults();
    server->setRooms(Json::array());
    ASSERT_TRUE(app->tap("lever_middle_b"));
    ASSERT_TRUE(drain());
    EXPECT_EQ(roomRequests(), 3u);
    EXPECT_FALSE(PlayerDataBase::instance().isroomConfig);
    HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
    rebuildLobby();
    EXPECT_EQ(roomRequests(), 4u);
    EXPECT_FALSE(PlayerDataBase::instance().isroomConfig);

    // A list without the VIP room, asked for by a press: that room stays busy and asks for nothing
    // more, the others are judged, in the same lobby.
    server->setRooms(Json::array({room("11", -1, -1)}));
    ASSERT_TRUE(openRooms());
    ASSERT_TRUE(app->tap("lever_vip_b"));
    EXPECT_EQ(toast(), LeverModeControl::tipBusy);
    ASSERT_TRUE(drain());
    EXPECT_EQ(roomRequests(), 5u);
    EXPECT_TRUE(PlayerDataBase::instance().isroomConfig);
    ASSERT_TRUE(app->tap("lever_vip_b"));
    ASSERT_TRUE(drain());
    EXPECT_EQ(roomRequests(), 5u);
    EXPECT_EQ(LeverModeControl::getMinNeedCoins("14"), "");
    EXPECT_EQ(LeverModeControl::getMinNeedCoins("11"), "-1");
    ASSERT_TRUE(app->tap("lever_basic_b"));
    EXPECT_TRUE(atTable());

    // Logging out and in again keeps the loaded table.
    rebuildLobby();
    HallHooks::lobby()->cutoverGame("Dravik_login");
    ASSERT_TRUE(pumpUntil([this] { return loginShown(); }));
    guestIn();
    EXPECT_EQ(roomRequests(), 5u);
}

} // namespace lobby_test
