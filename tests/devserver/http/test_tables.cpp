// The room conditions lead to this devserver's own tables, and coins won or lost there land in the
// same store and coin history that HTTP serves.

#include "Fixture.h"

#include <asio.hpp>

using namespace devtest;
using nlohmann::json;

namespace {

class WithTables : public ServerTest {
protected:
    bool tables() const override { return true; }
    void configure(devserver::DevServerOptions& o) override {
        o.bots = 1;
        o.tableTimeScale = 0.01; // whole hands in a blink
        o.seed = 7;
        o.botAvatar = 2;
    }
};

// Joins the table at url:port and reads until the table's state (the first whole frame) is in.
std::string joinTable(asio::ip::tcp::socket& s, const json& room, const std::string& id) {
    s.connect({asio::ip::make_address(room["url"].get<std::string>()), room["port"].get<uint16_t>()});
    asio::write(s, asio::buffer("2@" + id + "@&\n"));
    std::string in;
    std::error_code ec;
    while (in.find("@&") == std::string::npos && !ec) {
        char buf[512];
        size_t n = s.read_some(asio::buffer(buf), ec);
        in.append(buf, n);
    }
    return in;
}

TEST_F(WithTables, RoomsPointAtLiveTablesThatBookCoinsInTheStore) {
    std::string id = guest();
    auto rooms = callJson("getRoomCondition", {{"playerId", id}, {"type", "1"}})["data"];
    ASSERT_EQ(rooms.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rooms[i]["port"], server->tablePorts()[i]);
        EXPECT_NE(rooms[i]["port"], 0);
    }
    EXPECT_EQ(rooms[0]["basicBit"], 100);
    EXPECT_EQ(server->listeningLine().find("tables=0"), std::string::npos);

    asio::io_context io;
    asio::ip::tcp::socket s(io);
    std::string in = joinTable(s, rooms[0], id);
    EXPECT_EQ(in.rfind("1@", 0), 0u) << "the join is answered with the table's state: " << in;

    // A hand against the bot runs on its own (our seat times out and packs); its bets are coin
    // changes of this player, recorded as history like every other change.
    json history;
    for (int i = 0; i < 2000; ++i) {
        history = callJson("getHistorys", {{"playerId", id}})["data"];
        if (history.size() > 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(history.size(), 1u) << "no table coin change reached the store";
    // The history names the room as the lobby does, not by its number.
    EXPECT_NE(history[0]["itemName"].get<std::string>().find(" at the Basic table"), std::string::npos)
        << history[0].dump();
    EXPECT_EQ(history[0]["thenHave"], server->store().find(id)->coins);
    s.close();
}

TEST_F(WithTables, TheFirstBotWearsAnAvatarPictureWhoseAddressSurvivesTheProtocol) {
    std::string id = guest();
    json room = server->roomList()[0];
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    std::string state = joinTable(s, room, id);
    ASSERT_EQ(state.rfind("1@", 0), 0u) << state;
    // 1@<seat,id,name,coins,wins,losses,head,out;...>#pot#chips#raises: the bot's record first.
    std::string records = state.substr(2, state.find('#') - 2);
    std::string bot = records.substr(0, records.find(';'));
    std::string head = bot.substr(0, bot.rfind(','));
    head = head.substr(head.rfind(',') + 1);
    const std::string url = server->avatarUrl(2) + "?room=11&bot=1";
    EXPECT_EQ(head, server->avatarUrl(2) + "?room=11%$bot=1") << bot;

    // Turned back as the client does, the address downloads the picture.
    std::string back = head;
    for (size_t at; (at = back.find("%$")) != std::string::npos;)
        back.replace(at, 2, "&");
    EXPECT_EQ(back, url);
    Reply picture = request(back, {}, true);
    EXPECT_EQ(picture.httpStatus, 200);
    EXPECT_EQ(picture.body, server->avatars()[2].bytes);
    s.close();
}

TEST_F(WithTables, SetRoomsKeepsEachRoomsLiveTable) {
    std::string id = guest();
    auto rooms = [&] { return callJson("getRoomCondition", {{"playerId", id}, {"type", "1"}})["data"]; };
    const json standard = rooms();
    ASSERT_EQ(standard.size(), 4u);
    EXPECT_EQ(server->roomList(), standard);

    json capped = standard;
    capped[0]["maxJoinNum"] = 50000;
    server->setRooms(capped);
    EXPECT_EQ(rooms(), capped);

    // Records without an address get their live table's; a given one is kept; an unknown room gets none.
    server->setRooms(json::array({{{"roomId", "12"}, {"limitJoinNum", 5}, {"maxJoinNum", 10}},
                                  {{"roomId", 11}, {"port", 1}},
                                  {{"roomId", "99"}, {"roomName", "Nowhere"}},
                                  "not a record"}));
    json got = rooms();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]["url"], "127.0.0.1");
    EXPECT_EQ(got[0]["port"], server->tablePorts()[1]);
    EXPECT_EQ(got[0]["maxJoinNum"], 10);
    EXPECT_EQ(got[1]["url"], "127.0.0.1");
    EXPECT_EQ(got[1]["port"], 1);
    EXPECT_FALSE(got[2].contains("url") || got[2].contains("port"));
    EXPECT_EQ(got[3], "not a record");

    server->setRooms(json::array());
    EXPECT_EQ(rooms(), json::array());
    server->setRooms(std::nullopt);
    EXPECT_EQ(rooms(), standard);
}

} // namespace
