// The scripted player (teenpatti-player) against the devserver executable with bots: a first
// start on an empty storage folder (the update, the login scene, a guest login into the lobby),
// a second start on the same folder (no download, the same device), a new player's walk through
// the lobby followed by whole hands at the table and a later start whose sounds come from
// storage, a run through login and table faults, and the report of a step that cannot pass. The
// scripts are tests/e2e/scripts/*.play; screenshots go to $DRAVIK_BUILD_DIR/screenshots/player.

#include "e2e/Processes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using e2e::Child;
using e2e::readAll;

namespace {

class PlayerRun : public ::testing::Test {
protected:
    const fs::path build = e2e::buildDir();
    const fs::path shots = build / "screenshots" / "player";
    // Two bots, dealing and choosing the same way every run, so that a script can play whole hands.
    e2e::DevWorld world{"e2e_player", {"--bots", "2", "--seed", "7"}, worldOptions()};
    const fs::path storage = world.work / "storage";

    // Plays a script and returns its exit status; `out` gets what it printed.
    int play(const fs::path& script, std::string& out) { return play(script, storage, out); }
    int play(const fs::path& script, const fs::path& folder, std::string& out) {
        fs::create_directories(shots); // each long case runs alone, maybe first in a fresh build
        Child p({(build / "bin/teenpatti-player").string(), "--install", world.tree.string(), "--storage",
                 folder.string(), "--script", script.string(), "--shots", shots.string(), "--quiet",
                 "--trace-file", (shots / (script.stem().string() + ".trace")).string()});
        const int status = p.wait(300000);
        out = p.output();
        std::ofstream(shots / (script.stem().string() + ".out")) << out; // what it printed, for a look
        return status;
    }
    // The tests of whole visits keep the sounds on the asset host only, so that the game downloads
    // and stores them.
    static e2e::WorldOptions worldOptions() {
        e2e::WorldOptions o;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        o.soundsOnAssetHost = test && std::string_view(test->name()).starts_with("ANewPlayer");
        return o;
    }
    // The asset host's sound requests in the server's log from `from` on ("bgplay.mp3", ...).
    static std::vector<std::string> soundRequests(const std::string& log, size_t from = 0) {
        std::vector<std::string> files;
        static const std::regex get("GET /Dravik/([A-Za-z0-9_]+\\.mp3) -> 200");
        for (auto it = std::sregex_iterator(log.begin() + std::ptrdiff_t(from), log.end(), get);
             it != std::sregex_iterator(); ++it)
            files.push_back((*it)[1].str());
        return files;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    static fs::path script(const char* name) { return e2e::sourceDir() / "tests/e2e/scripts" / name; }
};

} // namespace

TEST_F(PlayerRun, FirstStartDownloadsAndEntersTheLobbyAndTheSecondStartUsesStorage) {
    ASSERT_TRUE(world.ready()) << world.problem;
    std::string out;
    ASSERT_EQ(play(script("first-start.play"), out), 0) << out << "\n" << world.serverLog();
    EXPECT_NE(out.find("passed: "), std::string::npos) << out;
    for (const char* shot : {"first-start/update.png", "first-start/login.png", "first-start/lobby.png"})
        EXPECT_TRUE(fs::exists(shots / shot)) << shot;
    EXPECT_TRUE(fs::exists(storage / "assets/Dravik_main/config.xml"));
    const std::string device = readAll(storage / "device-id");
    ASSERT_GE(device.size(), 8u);
    const std::string firstTrace = readAll(shots / "first-start.trace");
    EXPECT_NE(firstTrace.find("launcher download: "), std::string::npos);
    EXPECT_NE(firstTrace.find("http guestLogin: reply"), std::string::npos);

    ASSERT_EQ(play(script("second-start.play"), out), 0) << out << "\n" << world.serverLog();
    for (const char* shot : {"second-start/login.png", "second-start/lobby.png"})
        EXPECT_TRUE(fs::exists(shots / shot)) << shot;
    // The same device, so the same guest account.
    EXPECT_EQ(readAll(storage / "device-id"), device);
}

TEST_F(PlayerRun, ANewPlayerWalksTheGuideClaimsTheDayAndVisitsTheLobbysScreens) {
    ASSERT_TRUE(world.ready()) << world.problem;
    fs::create_directories(shots); // its traces go there from the start, whichever test runs first
    std::string out;
    ASSERT_EQ(play(script("new-player-lobby.play"), out), 0) << out << "\n" << world.serverLog();
    for (const char* shot : {"guide.png", "claimed.png", "stakes.png", "shop.png", "player-details.png"})
        EXPECT_TRUE(fs::exists(shots / "new-player-lobby" / shot)) << shot;

    // The lobby music came from the asset host, and is kept in storage.
    const std::string firstLog = world.serverLog();
    EXPECT_TRUE(has(soundRequests(firstLog), "bgplay.mp3")) << firstLog;

    // The same player at the table: whole hands against the bots, a gift, back to the lobby.
    const int status = play(script("table.play"), out);
    const std::string log = world.serverLog();
    std::ofstream(shots / "table.server.log") << log;
    ASSERT_EQ(status, 0) << out << "\n" << log;
    // Every action the table offers was the player's own (seat 2) at least once.
    for (const char* line : {"seat 2 chaal 100 blind", "seat 2 sees", "seat 2 chaal 200 seen",
                             "seat 2 raises", "PK seat 2 against 0", "PK seat 2 against 1", "seat 2 packs",
                             "seat 2 gives rose to seat 0", "seat 2 left", "hand 4 dealt"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Back in the lobby, the card shows the devserver's balance, which its coin history ends with.
    const std::smatch card = [&] {
        std::smatch m;
        static const std::regex shown("coinsT <TextField> [^\n]*\"([0-9,]+)\"");
        std::regex_search(out, m, shown);
        return m;
    }();
    ASSERT_FALSE(card.empty()) << out;
    std::string digits = card[1].str();
    std::erase(digits, ',');
    const auto state = nlohmann::json::parse(readAll(world.state), nullptr, false);
    ASSERT_TRUE(state.is_object()) << readAll(world.state);
    const nlohmann::json* player = nullptr;
    for (const auto& p : state["players"])
        if (p.value("id", "") == "10001") player = &p;
    ASSERT_TRUE(player) << state.dump();
    EXPECT_EQ(digits, std::to_string((*player)["coins"].get<int64_t>()));
    ASSERT_FALSE((*player)["history"].empty());
    EXPECT_EQ((*player)["history"].back()["after"], (*player)["coins"]);

    // The second start played the music from storage; the table's sounds came from the asset host.
    const auto atTable = soundRequests(log, firstLog.size());
    EXPECT_FALSE(has(atTable, "bgplay.mp3")) << log;
    EXPECT_FALSE(atTable.empty()) << log;
    // A third start: the lobby and the table take every sound from storage.
    ASSERT_EQ(play(script("table-again.play"), out), 0) << out << "\n" << world.serverLog();
    const std::string third = world.serverLog();
    EXPECT_TRUE(soundRequests(third, log.size()).empty()) << third.substr(log.size());
}

// The same player against a devserver that fails at the login and at the table's join: every
// fault queued in order, each met once (tests/e2e/scripts/faults.play).
TEST(PlayerFaults, LoginAndTableFaultsShowWhatWentWrongAndThePlayerGetsIn) {
    e2e::DevWorld world{"e2e_faults",
                        {"--bots", "2", "--seed", "7", "--fault", "guestLogin=drop*2", "--fault",
                         "guestLogin=refuse:Login is closed*1", "--fault", "guestLogin=notjson*1", "--fault",
                         "guestLogin=delay:7000*1", "--table-fault", "11=refuse:The table is full today*1"}};
    ASSERT_TRUE(world.ready()) << world.problem;
    const fs::path shots = e2e::buildDir() / "screenshots" / "player";
    fs::create_directories(shots);
    Child p({(e2e::buildDir() / "bin/teenpatti-player").string(), "--install", world.tree.string(),
             "--storage", (world.work / "storage").string(), "--script",
             (e2e::sourceDir() / "tests/e2e/scripts/faults.play").string(), "--shots", shots.string(),
             "--quiet", "--trace-file", (shots / "faults.trace").string()});
    const int status = p.wait(300000);
    ASSERT_EQ(status, 0) << p.output() << "\n" << world.serverLog();
    const std::string log = world.serverLog();
    EXPECT_NE(log.find("seat 2 joined by 10001"), std::string::npos) << log;
}

TEST_F(PlayerRun, AStepThatCannotPassExitsNonZeroWithTheStepTheTraceTailAndAScreenshot) {
    ASSERT_TRUE(world.ready()) << world.problem;
    const fs::path bad = world.work / "cannot-pass.play";
    std::ofstream(bad) << "# the login scene, then a button no screen has\n"
                          "wait scene Dravik_login within 120\n"
                          "tap noSuchButton within 2\n"
                          "screenshot never-taken.png\n";
    std::string out;
    EXPECT_EQ(play(bad, out), 1) << out;
    EXPECT_NE(out.find("ok   " + bad.string() + ":2  wait scene Dravik_login within 120"), std::string::npos)
        << out;
    EXPECT_NE(out.find("FAILED " + bad.string() +
                       ":3: tap noSuchButton within 2\n"
                       "  no shown object is named noSuchButton (gave up after 2.00 s)\n"
                       "  trace tail ("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  | cutoverGame: Dravik_login shown\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  screenshot: " + (shots / "cannot-pass-failed-line3.png").string()),
              std::string::npos)
        << out;
    EXPECT_TRUE(fs::exists(shots / "cannot-pass-failed-line3.png"));
    EXPECT_EQ(out.find("never-taken"), std::string::npos) << out;

    // A script that does not read stops before the game starts, naming every bad line.
    std::ofstream(bad, std::ios::trunc) << "wait scene\ntap okB\nhop guestB\n";
    const fs::path unused = world.work / "unused-storage";
    EXPECT_EQ(play(bad, unused, out), 2) << out;
    EXPECT_NE(out.find(bad.string() + ":1: expected: wait scene KEY"), std::string::npos) << out;
    EXPECT_NE(out.find(bad.string() + ":3: unknown step: hop"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(unused)) << "the game started";
}
