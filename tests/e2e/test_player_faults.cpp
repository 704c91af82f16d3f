// The scripted player (teenpatti-player) against a devserver that fails where a player meets it:
// the lobby's room list, a purchase's verification, a table server that closes the connection in
// the middle of a hand, table peers that send malformed and oversized frames; and a Facebook login
// through the desktop stand-in. Each case starts its own devserver with its faults queued, plays
// tests/e2e/scripts/faults-*.play, and compares what the player was shown with the devserver's
// state. Screenshots go to $DRAVIK_BUILD_DIR/screenshots/player/faults-*.

#include "e2e/Processes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using e2e::readAll;
using nlohmann::json;

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

class FaultRun : public ::testing::Test {
protected:
    const fs::path shots = e2e::buildDir() / "screenshots" / "player";
    std::unique_ptr<e2e::DevWorld> world;
    std::string out; // what the last script printed

    // A devserver with two seeded bots and these faults; false (with the reason) when it did not start.
    ::testing::AssertionResult start(std::vector<std::string> faults, e2e::WorldOptions options = {}) {
        std::vector<std::string> args{"--bots", "2", "--seed", "7"};
        args.insert(args.end(), faults.begin(), faults.end());
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The install tree's own module: no update to wait for.
        options.update = false;
        world = std::make_unique<e2e::DevWorld>(std::string("e2e_") + test->name(), args, options);
        fs::create_directories(shots);
        if (!world->ready()) return ::testing::AssertionFailure() << world->problem;
        return ::testing::AssertionSuccess();
    }
    // Plays a script on the world's storage folder and returns its exit status.
    int play(const std::string& name) {
        const std::string stem = fs::path(name).stem().string();
        e2e::Child p({(e2e::buildDir() / "bin/teenpatti-player").string(), "--install", world->tree.string(),
                      "--storage", (world->work / "storage").string(), "--script",
                      (e2e::sourceDir() / "tests/e2e/scripts" / name).string(), "--shots", shots.string(),
                      "--quiet", "--trace-file", (shots / (stem + ".trace")).string()});
        const int status = p.wait(300000);
        out = p.output();
        std::ofstream(shots / (stem + ".out")) << out;
        std::ofstream(shots / (stem + ".server.log")) << world->serverLog();
        return status;
    }
    std::string failure() const { return out + "\n" + world->serverLog(); }

    // The devserver's record of a player, from its state file (null when there is none).
    json player(const std::string& id = "10001") const {
        const json state = json::parse(readAll(world->state), nullptr, false);
        if (state.is_object() && state.contains("players"))
            for (const auto& p : state["players"])
                if (p.value("id", "") == id) return p;
        return nullptr;
    }
    // The balances the player's card showed at the script's `dump coinsT` steps, in order.
    std::vector<int64_t> cards() const {
        std::vector<int64_t> shown;
        static const std::regex card("coinsT <TextField> [^\n]*\"([0-9,]+)\"");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), card); it != std::sregex_iterator();
             ++it) {
            std::string digits = (*it)[1].str();
            std::erase(digits, ',');
            shown.push_back(std::stoll(digits));
        }
        return shown;
    }
    // The card's last balance equals the devserver's, which its coin history ends with.
    void expectCardMatchesServer() const {
        const auto shown = cards();
        ASSERT_FALSE(shown.empty()) << out;
        const json p = player();
        ASSERT_TRUE(p.is_object()) << readAll(world->state);
        EXPECT_EQ(shown.back(), p["coins"].get<int64_t>()) << p.dump(1);
        ASSERT_FALSE(p["history"].empty());
        EXPECT_EQ(p["history"].back()["after"], p["coins"]);
    }
};

} // namespace

// The room list refused at the lobby entry, then at each press of a stake room dropped, answered
// with no JSON and past the time-out; the next request passes.
TEST_F(FaultRun, TheRoomListFailingEachWayShowsWhyAndALaterPressGetsTheRooms) {
    ASSERT_TRUE(start({"--fault", "getRoomCondition=refuse:The rooms are closed*1", "--fault",
                       "getRoomCondition=drop:repeats*1", "--fault", "getRoomCondition=notjson*1", "--fault",
                       "getRoomCondition=delay:7000*1"}));
    ASSERT_EQ(play("faults-rooms.play"), 0) << failure();
    const std::string log = world->serverLog();
    EXPECT_GE(count(log, "game: getRoomCondition -> fault"), 3u) << log; // a drop may be met more than once
    EXPECT_NE(log.find("seat 2 joined by 10001"), std::string::npos) << log;
}

// Four purchases whose verification is dropped, refused, answered late and dropped; each is
// credited once after the next shop opening (the last: lobby entry) sends it again.
TEST_F(FaultRun, APurchaseWhoseVerificationFailsIsCreditedOnceAfterTheRetry) {
    // Each failure is followed by one request that passes (no delay): the retry.
    ASSERT_TRUE(start(
        {"--fault", "purchaseSuccessVerify=drop:repeats*1", "--fault", "purchaseSuccessVerify=delay:0*1",
         "--fault", "purchaseSuccessVerify=refuse:The store is closed*1", "--fault",
         "purchaseSuccessVerify=delay:0*1", "--fault", "purchaseSuccessVerify=delay:7000*1", "--fault",
         "purchaseSuccessVerify=delay:0*1", "--fault", "purchaseSuccessVerify=drop:repeats*1"}));
    ASSERT_EQ(play("faults-purchase.play"), 0) << failure();
    expectCardMatchesServer();
    const json p = player();
    ASSERT_TRUE(p.is_object());
    int purchases = 0;
    for (const auto& h : p["history"])
        if (h["type"] == 3) {
            ++purchases;
            EXPECT_EQ(h["change"], 50000) << h.dump();
        }
    EXPECT_EQ(purchases, 4) << p.dump(1);
    const json state = json::parse(readAll(world->state), nullptr, false);
    EXPECT_EQ(state["orders"].size(), 4u) << state["orders"].dump(1);
    // Nothing is left to send.
    const fs::path pending = world->work / "storage" / "pending_purchases.json";
    if (fs::exists(pending)) {
        EXPECT_EQ(readAll(pending).find("orderId"), std::string::npos) << readAll(pending);
    }
}

// The basic table closes the connection once the player has bet in its first hand.
TEST_F(FaultRun, TheTableClosingMidHandSendsThePlayerBackWithTheServersBalance) {
    ASSERT_TRUE(start({"--table-fault", "11=close*1"}));
    ASSERT_EQ(play("faults-table-close.play"), 0) << failure();
    const std::string log = world->serverLog();
    EXPECT_NE(log.find("the connection is closed mid-hand"), std::string::npos) << log;
    // Back from the closed table, the card shows 13,000 less the blind and the chaal that stayed in
    // the hand; after the next visit, the server's balance.
    ASSERT_EQ(cards().size(), 2u) << out;
    EXPECT_EQ(cards().front(), 12800);
    expectCardMatchesServer();
}

// Malformed frames before every turn at the basic table, then an oversized frame at the middle one.
TEST_F(FaultRun, MalformedFramesAreDroppedAndAnOversizedOneEndsTheVisitWithTheAlert) {
    ASSERT_TRUE(start({"--table-fault", "11=junk*1", "--table-fault", "12=oversized*1"}));
    ASSERT_EQ(play("faults-table-frames.play"), 0) << failure();
    const std::string log = world->serverLog();
    EXPECT_NE(log.find("is sent malformed frames"), std::string::npos) << log;
    EXPECT_NE(log.find("is sent an oversized frame"), std::string::npos) << log;
    const std::string trace = readAll(shots / "faults-table-frames.trace");
    EXPECT_NE(trace.find("table: a message passed 65536 bytes"), std::string::npos);
    expectCardMatchesServer();
}

// The install tree names a Facebook app id, so the login scene's Facebook button logs in through
// the desktop stand-in.
TEST_F(FaultRun, AFacebookLoginThroughTheStandInReachesTheLobby) {
    e2e::WorldOptions o;
    o.facebookAppId = "1234567890123456";
    ASSERT_TRUE(start({}, o));
    ASSERT_EQ(play("faults-facebook.play"), 0) << failure();
    const std::string log = world->serverLog();
    EXPECT_NE(log.find("game: facebookLogin"), std::string::npos) << log;
    const json p = player();
    ASSERT_TRUE(p.is_object()) << readAll(world->state);
    EXPECT_EQ(p.value("facebookId", ""), "100000000000001") << p.dump(1);
}
