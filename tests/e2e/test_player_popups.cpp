// The scripted player through every lobby popup (tests/e2e/scripts/popups.play) against the
// devserver executable: a purchase through the store stand-in credited once, a new nickname and
// avatar stored by the server, the notices, rankings, coin history, settings, help and sign-in
// popups, with the free coins counting down on the lobby's bar. Screenshots go to
// $DRAVIK_BUILD_DIR/screenshots/player/popups.

#include "e2e/Processes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using e2e::Child;
using e2e::readAll;

namespace {

// Every match's first group, in the order printed.
std::vector<std::string> allOf(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1].str());
    return out;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Seconds of an "HH:MM:SS" countdown.
int secondsOf(const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
           std::stoi(clock.substr(6, 2));
}

} // namespace

TEST(PlayerPopups, EveryLobbyPopupIsOpenedUsedAndClosed) {
    // No update due: the install tree's own module, so the run starts at the login scene.
    e2e::WorldOptions options;
    options.update = false;
    e2e::DevWorld world{"e2e_popups", {"--bots", "2", "--seed", "7", "--free-wait", "600"}, options};
    ASSERT_TRUE(world.ready()) << world.problem;
    const fs::path shots = e2e::buildDir() / "screenshots" / "player";
    fs::create_directories(shots);
    const fs::path storage = world.work / "storage";
    Child p({(e2e::buildDir() / "bin/teenpatti-player").string(), "--install", world.tree.string(),
             "--storage", storage.string(), "--script",
             (e2e::sourceDir() / "tests/e2e/scripts/popups.play").string(), "--shots", shots.string(),
             "--quiet", "--trace-file", (shots / "popups.trace").string()});
    const int status = p.wait(300000);
    const std::string out = p.output();
    std::ofstream(shots / "popups.out") << out;
    const std::string log = world.serverLog();
    ASSERT_EQ(status, 0) << out << "\n" << log;

    // The free coins count down on the bar: two seconds of game time between the two dumps.
    const auto clocks = allOf(out, std::regex("bottomGetFreeT <TextField> [^\n]*\"(\\d\\d:\\d\\d:\\d\\d)\""));
    ASSERT_EQ(clocks.size(), 2u) << out;
    EXPECT_GT(secondsOf(clocks[0]), 500) << clocks[0];
    EXPECT_LE(secondsOf(clocks[0]), 600) << clocks[0];
    EXPECT_EQ(secondsOf(clocks[0]) - secondsOf(clocks[1]), 2) << clocks[0] << " then " << clocks[1];

    // The knobs: moved right and left, and found where they were left when the popup opens again,
    // give or take the one volume step (a whole percentage of the track, 4.2 px) that a volume holds.
    const auto effects = allOf(out, std::regex("gameSoundKnob <Image> (\\d+),"));
    const auto music = allOf(out, std::regex("bgMusicKnob <Image> (\\d+),"));
    ASSERT_EQ(effects.size(), 3u) << out;
    ASSERT_EQ(music.size(), 2u) << out;
    EXPECT_GT(std::stoi(effects[1]), std::stoi(effects[0]) + 50) << out;
    EXPECT_LT(std::stoi(music[0]), std::stoi(effects[0]) - 50) << out;
    EXPECT_NEAR(std::stoi(effects[2]), std::stoi(effects[1]), 5) << out;
    EXPECT_NEAR(std::stoi(music[1]), std::stoi(music[0]), 5) << out;

    // The devserver credited the purchase once, stored the new name and avatar, and its coin
    // history ends with the purchase.
    EXPECT_EQ(count(log, "game: purchaseSuccessVerify -> status 0"), 1) << log;
    EXPECT_EQ(count(log, "game: purchaseSuccessExchange"), 0) << log;
    const auto state = nlohmann::json::parse(readAll(world.state), nullptr, false);
    ASSERT_TRUE(state.is_object()) << readAll(world.state);
    const nlohmann::json* player = nullptr;
    for (const auto& q : state["players"])
        if (q.value("id", "") == "10001") player = &q;
    ASSERT_TRUE(player) << state.dump();
    EXPECT_EQ((*player)["name"], "LuckyAce777");
    EXPECT_EQ((*player)["head"], "3");
    EXPECT_EQ((*player)["coins"], 63000);
    int purchases = 0;
    for (const auto& h : (*player)["history"])
        purchases += h.value("item", "").find("Purchase") != std::string::npos;
    EXPECT_EQ(purchases, 1) << player->dump();
    EXPECT_EQ((*player)["history"].back()["after"], 63000);
    // Nothing is left waiting for the server, and the store item was used up.
    const std::string pending = readAll(storage / "pending_purchases.json");
    EXPECT_EQ(pending.find("teenpatti_coins"), std::string::npos) << pending;
    const std::string trace = readAll(shots / "popups.trace");
    EXPECT_NE(trace.find("shop: store item consumed"), std::string::npos);

    for (const char* shot :
         {"lobby.png", "shop-bought.png", "info-changed.png", "notice-3.png", "rank-buyers.png",
          "history.png", "settings-reopened.png", "help.png", "sign-in-again.png"})
        EXPECT_TRUE(fs::exists(shots / "popups" / shot)) << shot;
}
