// A module file that is damaged on disk, and a storage folder that cannot be written: the launcher
// never loads a module file that fails its manifest, never downloads what it cannot keep, and
// tells the player what it cannot save.

#include "Fixture.h"
#include "StorageDamage.h"
#include "util/DeviceId.h"

namespace lt {
namespace {

using State = launcher::Dravik::State;

class Integrity : public LauncherTest {
protected:
    // An update from the devserver, installed into the storage folder by a first start.
    void installStorageModule(const std::string& version) {
        publishModule(version);
        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        ASSERT_TRUE(launcher->moduleFromStorage());
        stopLauncher();
    }
    bool traced(const std::string& part) const {
        for (const auto& line : app->trace())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    fs::path storageModule() const { return storageModuleDir() / "Dravik_main.so"; }
};

// Each damage is refused before the file is mapped; the install tree's module runs instead, and
// the missing version file makes the next start download the module again.
TEST_F(Integrity, DamagedStorageModuleFallsBackToTheInstallModuleAndTheNextStartDownloadsAgain) {
    struct Row {
        std::string what;
        std::function<void(const fs::path& module, const fs::path& dir)> damage;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"cut short", [](const fs::path& m, const fs::path&) { replaceFile(m, readText(m).substr(0, 1000)); },
         "size differs"},
        {"one byte flipped",
         [](const fs::path& m, const fs::path&) {
             std::string b = readText(m);
             b[b.size() / 2] ^= 0x01;
             replaceFile(m, b);
         },
         "digest differs"},
        {"no manifest", [](const fs::path&, const fs::path& d) { fs::remove(d / "manifest.sha256"); },
         "no manifest"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        installStorageModule("0.2");
        ASSERT_EQ(archiveRequests(), 1u);
        row.damage(storageModule(), storageModuleDir());

        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        EXPECT_FALSE(launcher->moduleFromStorage());
        EXPECT_EQ(launcher->moduleFile(), installModuleDir() / "Dravik_main.so");
        EXPECT_FALSE(launcher->alertShown());
        EXPECT_TRUE(traced("module file refused (" + row.reason)) << row.reason;
        EXPECT_EQ(archiveRequests(), 1u); // the storage version equalled the server's
        EXPECT_FALSE(fs::exists(storageModuleDir() / "config.xml"));
        stopLauncher();

        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        EXPECT_EQ(archiveRequests(), 2u);
        EXPECT_TRUE(launcher->moduleFromStorage());
        EXPECT_EQ(readText(storageModule()), testModuleBytes());
        stopLauncher();

        fs::remove_all(storage.path);
        fs::create_directories(storage.path);
        server->clearRequests();
    }
}

// Each stored module file in each damaged state: the start never waits or stops on it, and within
// two starts the storage module is whole again (what stood in its files' way removed, a link
// never followed).
TEST_F(Integrity, EveryDamageOfAStoredModuleFileIsLeftWithinTwoStarts) {
    using storage_damage::Damage;
    for (const std::string file : {"config.xml", "manifest.sha256", "Dravik_main.so"}) {
        for (Damage damage : storage_damage::allDamages()) {
            SCOPED_TRACE(file + " " + storage_damage::name(damage));
            installStorageModule("0.2");
            storage_damage::damage(storageModuleDir() / file, damage, install.path / "outside");
            std::optional<storage_damage::FifoWatch> fifo;
            if (damage == Damage::Fifo) fifo.emplace(storageModuleDir() / file);

            for (int run = 0; run < 2; ++run) {
                start();
                ASSERT_TRUE(waitRunning()) << alertText();
                EXPECT_FALSE(launcher->alertShown());
                stopLauncher();
            }
            if (fifo) {
                EXPECT_FALSE(fifo->rescued()) << "a read waited on the FIFO";
            }
            start();
            ASSERT_TRUE(waitRunning()) << alertText();
            EXPECT_TRUE(launcher->moduleFromStorage());
            EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.2"));
            EXPECT_EQ(readText(storageModule()), testModuleBytes());
            EXPECT_LE(archiveRequests(), 2u);
            stopLauncher();

            fifo.reset();
            fs::remove_all(storage.path);
            fs::create_directories(storage.path);
            server->clearRequests();
        }
    }
}

TEST_F(Integrity, DamagedInstallModuleAsWellShowsTheAlertWhoseOkUpdatesAgain) {
    installStorageModule("0.2");
    replaceFile(storageModule(), readText(storageModule()).substr(0, 1000));
    installModule = false; // the install tree's module is cut short too, its manifest whole
    replaceFile(installModuleDir() / "Dravik_main.so", testModuleBytes());
    writeManifest(installModuleDir());
    installManifest = false;
    replaceFile(installModuleDir() / "Dravik_main.so", testModuleBytes().substr(0, 1000));

    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(alertText(), launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    EXPECT_EQ(launcher->state(), State::Stopped);
    EXPECT_EQ(launcher->moduleRoot(), nullptr);
    EXPECT_NE(launcher->startPicture(), nullptr);
    // OK checks again: without the storage version file the update is due, and it installs.
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_TRUE(launcher->moduleFromStorage());
    EXPECT_EQ(archiveRequests(), 2u);
}

// No download while the folder cannot be written; OK asks again, and installs once it can.
TEST_F(Integrity, UnwritableStorageWithAnUpdateDownloadsNothingUntilItCanBeWritten) {
    publishModule("0.2");
    refuseStorageWrites();
    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(alertText(), launcher::Dravik::STORAGE_FULL_TEXT);
    EXPECT_EQ(archiveRequests(), 0u);
    EXPECT_FALSE(launcher->updateSceneShown());
    EXPECT_EQ(launcher->moduleRoot(), nullptr); // not the older module either
    app->screenshot("launcher_alert_storage_full.png");

    const size_t checks = count("getUpdate");
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitFor([&] { return count("getUpdate") == checks + 1 && launcher->alertShown(); }));
    EXPECT_EQ(alertText(), launcher::Dravik::STORAGE_FULL_TEXT);
    EXPECT_EQ(archiveRequests(), 0u);

    platform::Files::setWriteHook(nullptr);
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_EQ(archiveRequests(), 1u);
    EXPECT_TRUE(launcher->moduleFromStorage());
    EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.2"));
}

// A full file system: the first archive shows the size, and no retry downloads it again until
// there is room for it and its files.
TEST_F(Integrity, FullStorageDownloadsOnceAndWaitsForRoom) {
    publishModule("0.2");
    launcher::util::StorageCheck::setAvailableBytesForTests(4096);
    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertText(), launcher::Dravik::STORAGE_FULL_TEXT);
    EXPECT_EQ(archiveRequests(), 1u);
    EXPECT_FALSE(fs::exists(storageModuleDir() / "Dravik_main.zip"));
    EXPECT_FALSE(fs::exists(storageModuleDir() / "config.xml"));

    const size_t checks = count("getUpdate");
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitFor([&] { return count("getUpdate") == checks + 1 && launcher->alertShown(); }));
    EXPECT_EQ(alertText(), launcher::Dravik::STORAGE_FULL_TEXT);
    EXPECT_EQ(archiveRequests(), 1u);

    launcher::util::StorageCheck::setAvailableBytesForTests(std::nullopt);
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_EQ(archiveRequests(), 2u);
    EXPECT_TRUE(launcher->moduleFromStorage());
}

// The device id falls back to a file of the storage folder (no advertising id here); when that
// cannot be written the player is told once, and the id holds for the run.
TEST_F(Integrity, UnwritableStorageWithoutAnUpdateTellsThePlayerOnceAndTheGameGoesOn) {
    publishModule("0.1");
    platform::Device::setAdvertisingId(platform::Device::AdvertisingIdMode::Missing);
    refuseStorageWrites();
    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertTitle(), "Message");
    EXPECT_EQ(alertText(), launcher::Dravik::DATA_NOT_SAVED_TEXT);
    EXPECT_EQ(count("getUpdate"), 0u);
    const std::string id = com::core::PlayerDataBase::instance().onlyID;
    EXPECT_TRUE(launcher::util::DeviceId::wellFormed(id));
    app->screenshot("launcher_alert_data_not_saved.png");

    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_FALSE(launcher->alertShown());
    EXPECT_EQ(archiveRequests(), 0u);
    EXPECT_EQ(com::core::PlayerDataBase::instance().onlyID, id);
    EXPECT_FALSE(fs::exists(storage.path / launcher::util::DeviceId::STORED_FILE));
    stopLauncher();

    // Writable again: the id of that start is kept and nothing is said.
    platform::Files::setWriteHook(nullptr);
    com::core::PlayerDataBase::instance().resetForTests();
    start();
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_FALSE(launcher->alertShown());
    EXPECT_TRUE(fs::exists(storage.path / launcher::util::DeviceId::STORED_FILE));
}

} // namespace
} // namespace lt
