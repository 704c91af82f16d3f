// Runs the shipped executables the way `scripts/run` does: the devserver on loopback announcing
// a newer module, then the launcher headless on a copy of the install tree and an empty storage
// folder. The launcher must download, verify and unpack the module, load it from storage and
// show the first scene: the login view, built once its atlases have loaded.

#include "e2e/Processes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using e2e::buildDir;
using e2e::Child;
namespace fs = std::filesystem;

TEST(EndToEnd, FirstStartUpdatesFromTheDevserverAndShowsTheFirstScene) {
    const fs::path build = buildDir();
    // No packaged module version: the first start must download one.
    e2e::DevWorld world("e2e", {"--bots", "0"});
    ASSERT_TRUE(world.ready()) << world.problem;
    const fs::path tree = world.tree, storage = world.work / "storage";

    Child game({(build / "bin/teenpatti").string(), "--install", tree.string(), "--storage", storage.string(),
                "--headless", "--exit-after-scene", "10"});
    int status = game.wait(180000);
    const std::string log = game.output();
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("module loaded from storage"), std::string::npos) << log;
    EXPECT_NE(log.find("cutoverGame: Dravik_login shown"), std::string::npos) << log;
    EXPECT_NE(log.find("view built: Dravik_login"), std::string::npos) << log;
    EXPECT_EQ(log.find("no scene for"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(storage / "assets/Dravik_main/Dravik_main.so"));
    EXPECT_TRUE(fs::exists(storage / "assets/Dravik_main/config.xml"));
    EXPECT_EQ(log.find("missing texture"), std::string::npos) << log;
    // The device id never reaches the trace whole.
    std::ifstream idFile(storage / "device-id");
    std::string id;
    std::getline(idFile, id);
    if (id.size() >= 8) {
        EXPECT_EQ(log.find(id), std::string::npos);
    }
}

// The command line of the shipped launcher: --help, and a storage folder it cannot make.
TEST(EndToEnd, HelpPrintsTheUsageAndAStorageFolderThatCannotBeMadeIsNamed) {
    const fs::path build = buildDir();
    const std::string game = (build / "bin/teenpatti").string();
    for (const char* flag : {"--help", "-h"}) {
        Child help({game, flag});
        EXPECT_EQ(help.wait(60000), 0) << help.output();
        EXPECT_NE(help.output().find("usage: teenpatti --install DIR --storage DIR"), std::string::npos)
            << help.output();
    }

    const fs::path work = build / "test-tmp" / ("e2e_folders_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work / "plain-file") << "x";
    const fs::path storage = work / "plain-file" / "storage";
    Child bad({game, "--install", (build / "install").string(), "--storage", storage.string(), "--headless"});
    EXPECT_EQ(bad.wait(60000), 2) << bad.output();
    EXPECT_NE(bad.output().find("cannot make the storage folder " + storage.string() + ": Not a directory"),
              std::string::npos)
        << bad.output();
    fs::remove_all(work);
}
