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
    }
};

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
    s.connect({asio::ip::make_address(rooms[0]["url"].get<std::string>()), rooms[0]["port"].get<uint16_t>()});
    asio::write(s, asio::buffer("2@" + id + "@&\n"));
    std::string in;
    std::error_code ec;
    while (in.find("@&") == std::string::npos && !ec) {
        char buf[512];
        size_t n = s.read_some(asio::buffer(buf), ec);
        in.append(buf, n);
    }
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
    EXPECT_NE(history[0]["itemName"].get<std::string>().find("table 11"), std::string::npos)
        << history[0].dump();
    EXPECT_EQ(history[0]["thenHave"], server->store().find(id)->coins);
    s.close();
}

} // namespace
