// An announcement is an unsigned reply: a genuine, signed archive of another version than the
// one announced, or of one not above what runs now, is refused with nothing of it kept, the module
// in place runs on, and the same announcement is not fetched again.

#include "Fixture.h"

#include <map>

namespace lt {
namespace {

class Rollback : public LauncherTest {
protected:
    // Every file of the storage module folder and its neighbours, with its bytes.
    std::map<std::string, std::string> storedModule() const {
        std::map<std::string, std::string> files;
        if (!fs::exists(storage.path / "assets")) return files;
        for (const auto& e : fs::recursive_directory_iterator(storage.path / "assets"))
            if (e.is_regular_file())
                files[e.path().lexically_relative(storage.path).generic_string()] = readText(e.path());
        return files;
    }
    bool traced(const std::string& part) const {
        for (const auto& line : app->trace())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Rollback, AnArchiveNotOfTheAnnouncedNewerVersionIsRefusedAndNotFetchedAgain) {
    struct Row {
        std::string what;
        std::optional<std::string> inStorage; // installed by an earlier start; else the packaged 0.1 runs
        std::string announced, archive;
    };
    const std::vector<Row> rows = {
        {"an older archive announced as newer", "0.2", "0.3", "0.1"},
        {"an archive of another version than announced", std::nullopt, "0.3", "0.2"},
        {"an archive of the version that runs", "0.2", "0.3", "0.2"},
        {"an archive without a version file", std::nullopt, "0.3", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.inStorage) {
            publishModule(*row.inStorage);
            start();
            ASSERT_TRUE(waitRunning()) << alertText();
            ASSERT_TRUE(launcher->moduleFromStorage());
            stopLauncher();
        }
        const auto before = storedModule();
        std::vector<std::pair<std::string, std::string>> files = {{"Dravik_main.so", testModuleBytes()}};
        if (!row.archive.empty()) files.push_back({"config.xml", configXml(row.archive)});
        publish(files, row.announced);
        const size_t downloads = archiveRequests();

        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        EXPECT_EQ(archiveRequests(), downloads + 1);
        EXPECT_TRUE(traced("launcher: archive refused"));
        EXPECT_FALSE(launcher->alertShown());
        EXPECT_FALSE(launcher->updateSceneShown());
        EXPECT_EQ(launcher->moduleFromStorage(), row.inStorage.has_value());
        EXPECT_EQ(storedModule(), before) << "nothing of the archive is kept";
        stopLauncher();

        // The next start and an OK of any alert do not fetch the same announcement again.
        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        EXPECT_EQ(archiveRequests(), downloads + 1);
        EXPECT_TRUE(traced("was refused before"));
        EXPECT_EQ(storedModule(), before);
        stopLauncher();

        // Announced anew, with its own version inside: installed.
        publishModule("0.4");
        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        EXPECT_EQ(archiveRequests(), downloads + 2);
        EXPECT_TRUE(launcher->moduleFromStorage());
        EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.4"));
        stopLauncher();

        fs::remove_all(storage.path);
        fs::create_directories(storage.path);
        server->clearRequests();
    }
}

// With no module at all to fall back on, the refusal ends in the alert; its OK checks again but
// does not download the refused archive again.
TEST_F(Rollback, ARefusedArchiveWithNothingToRunShowsTheAlertWithoutADownloadLoop) {
    installVersion = std::nullopt;
    installModule = false;
    installManifest = false;
    publish({{"Dravik_main.so", testModuleBytes()}, {"config.xml", configXml("0.2")}}, "0.3");
    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertText(), launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    EXPECT_EQ(archiveRequests(), 1u);
    EXPECT_FALSE(fs::exists(storageModuleDir() / "config.xml"));
    EXPECT_FALSE(fs::exists(storageModuleDir() / "Dravik_main.so"));
    const size_t checks = count("getUpdate");
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitFor([&] { return count("getUpdate") == checks + 1 && launcher->alertShown(); }));
    EXPECT_EQ(archiveRequests(), 1u);
}

} // namespace
} // namespace lt
