/*
 * Exercises the process-wide Device settings and the Keychain handed out by them, from OS name
 * rules and identifiers to stored values on disk. The fixture resets Device around its tests and
 * points it at a temporary folder, so no setting leaks into the next test. A restart is played by
 * resetting Device and naming the same folder again: whatever is read afterwards has to come from
 * the file. Refusals are expected as result codes or empty optionals.
 */
#include "platform/app/Device.h"
#include "platform/io/Files.h"

#include "StorageDamage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    // The reset comes before setStorageFolder because it also forgets the chosen folder. The
    // process id keeps parallel runs apart, but tests within one process share the path, hence the
    // removal first.
    void SetUp() override {
        Device::reset();
        dir = fs::temp_directory_path() / ("dravik_device_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Device::setStorageFolder(dir);
    }
    void TearDown() override {
        Device::reset();
        fs::remove_all(dir);
    }
    fs::path dir;
};

// Gives the permission bits alone, so a regular file's 0100600 becomes 0600. If stat fails, the
// failure is recorded and the zeroed struct makes the result 0.
unsigned mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

} // namespace

TEST(DeviceKind, TheOsNameRule) {
    const std::pair<const char*, PlatformKind> cases[] = {
        {"Linux 6.1.0-18-amd64", PlatformKind::Android},
        {"Linux 3.4.67", PlatformKind::Android},
        {"Android", PlatformKind::Android},
        {"iPhone OS 16.2", PlatformKind::iOS},
        {"iOS", PlatformKind::iOS},
        {"Windows 10", PlatformKind::Other},
        {"Mac OS X 13.1", PlatformKind::Other},
        {"", PlatformKind::Other},
    };
    for (auto& [name, kind] : cases)
        EXPECT_EQ(Device::kindFromOsName(name), kind) << name;

    Device::reset();
    EXPECT_EQ(Device::platformKind(), PlatformKind::Android); // this desktop build runs on Linux
    Device::setPlatformKind(PlatformKind::iOS);
    EXPECT_EQ(Device::platformKind(), PlatformKind::iOS);
    // An empty optional drops the override, so the kind is worked out from the running system
    // again.
    Device::setPlatformKind(std::nullopt);
    EXPECT_EQ(Device::platformKind(), PlatformKind::Android);
}

TEST(DeviceUuid, FormAndUniqueness) {
    // Upper-case digits are required: 8+4+4+4+12 makes 32, and the four hyphens bring the length
    // to 36.
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        auto id = Device::newUuid();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST_F(DeviceTest, ScreenAndKeepAwake) {
    Device::setScreenSize(1280, 720);
    EXPECT_EQ(Device::screenWidth(), 1280);
    EXPECT_EQ(Device::screenHeight(), 720);
    Device::setKeepAwake(true);
    EXPECT_TRUE(Device::keepAwake());
}

TEST_F(DeviceTest, KeychainRoundTripIsPrivateAndSurvivesARestart) {
    auto chain = Device::keychain();
    ASSERT_TRUE(chain);
    EXPECT_FALSE(chain->read("uuid"));
    EXPECT_EQ(chain->add("uuid", "ABC"), Keychain::Result::Ok);
    // A second add must leave the first value alone; the read after the restart still finds ABC.
    EXPECT_EQ(chain->add("uuid", "DEF"), Keychain::Result::Duplicate);
    // The quote, backslash and newline check that values are escaped when written and come back
    // unchanged.
    EXPECT_EQ(chain->add("other", "x\"y\\z\n"), Keychain::Result::Ok);
    EXPECT_EQ(mode(chain->file()), 0600u);
    EXPECT_FALSE(fs::exists(chain->file().string() + ".tmp"));

    // A second run reads what the first stored.
    Device::reset();
    Device::setStorageFolder(dir);
    auto again = Device::keychain();
    EXPECT_EQ(again->read("uuid"), "ABC");
    EXPECT_EQ(again->read("other"), "x\"y\\z\n");
    EXPECT_EQ(again->update("uuid", "NEW"), Keychain::Result::Ok);
    EXPECT_EQ(again->read("uuid"), "NEW");
    EXPECT_EQ(again->remove("uuid"), Keychain::Result::Ok);
    EXPECT_EQ(again->remove("uuid"), Keychain::Result::NotFound);
    // An update does not create a missing entry, and the read below confirms that X was not
    // stored.
    EXPECT_EQ(again->update("uuid", "X"), Keychain::Result::NotFound);
    EXPECT_FALSE(again->read("uuid"));
    EXPECT_EQ(again->read("other"), "x\"y\\z\n");

    // A file made readable by others is made private again on the next write.
    ::chmod(again->file().c_str(), 0644);
    EXPECT_EQ(again->add("uuid", "B"), Keychain::Result::Ok);
    EXPECT_EQ(mode(again->file()), 0600u);
}

TEST_F(DeviceTest, KeychainCorruptMissingOrUnwritable) {
    auto chain = Device::keychain();
    // The unnamed stream closes at the end of this statement, so the bad text is on disk before
    // the read. Unparsable content counts as an empty keychain, and the next add replaces it.
    std::ofstream(chain->file()) << "{not json";
    EXPECT_FALSE(chain->read("uuid"));
    EXPECT_EQ(chain->add("uuid", "A"), Keychain::Result::Ok);
    EXPECT_EQ(chain->read("uuid"), "A");

    Device::setKeychainAvailable(false);
    EXPECT_FALSE(Device::keychain());
    // Switched back on so that the next refusal can come from the empty folder alone.
    Device::setKeychainAvailable(true);
    Device::setStorageFolder({});
    EXPECT_FALSE(Device::keychain());
    // Unless told otherwise, the application's storage folder holds it.
    Device::reset();
    Files::setStorageDir(dir / "app");
    ASSERT_TRUE(Device::keychain());
    EXPECT_EQ(Device::keychain()->file().parent_path(), dir / "app");
    EXPECT_EQ(Device::keychain()->add("uuid", "A"), Keychain::Result::Ok);
    EXPECT_TRUE(fs::exists(dir / "app"));
    // Undone by hand, because the fixture's teardown names Device and not Files.
    Files::setStorageDir({});

    if (::geteuid() != 0) { // root writes anywhere
        Keychain locked(dir / "ro" / "k.json");
        fs::create_directories(dir / "ro");
        // The folder can be listed and entered, but no file can be created in it.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(locked.add("uuid", "A"), Keychain::Result::IoError);
        fs::permissions(dir / "ro", fs::perms::owner_all);
    }
    Keychain blocked(dir / "file" / "k.json"); // its folder is a file
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(blocked.add("uuid", "A"), Keychain::Result::IoError);

    // A FIFO or a folder in its place reads as empty at once, and the next write replaces it.
    for (bool fifo : {true, false}) {
        Keychain odd(dir / "odd.json");
        std::optional<storage_damage::FifoWatch> watch;
        if (fifo)
            watch.emplace(odd.file());
        else
            fs::create_directories(odd.file() / "inside");
        EXPECT_FALSE(odd.read("uuid"));
        // In the second pass the folder holds a child, so a plain rename or a non-recursive remove
        // could not clear it.
        EXPECT_EQ(odd.add("uuid", "B"), Keychain::Result::Ok);
        EXPECT_EQ(odd.read("uuid"), "B");
        if (watch) {
            EXPECT_FALSE(watch->rescued());
        }
        watch.reset();
        fs::remove_all(odd.file());
    }
}

TEST_F(DeviceTest, AdvertisingIdModes) {
    auto stored = Device::advertisingId();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 36u);
    EXPECT_EQ(Device::advertisingId(), stored);              // one per install
    // The id persists under the storage folder, yet a lookup through the app's own keychain must
    // not find it.
    EXPECT_FALSE(Device::keychain()->read("advertisingId")); // not in the app's keychain

    Device::setAdvertisingId(Device::AdvertisingIdMode::Value, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(Device::advertisingId(), "38400000-8cf0-11bd-b23e-10b96e40000d");
    Device::setAdvertisingId(Device::AdvertisingIdMode::Zeros);
    EXPECT_EQ(Device::advertisingId(), "00000000-0000-0000-0000-000000000000");
    Device::setAdvertisingId(Device::AdvertisingIdMode::Missing);
    EXPECT_FALSE(Device::advertisingId());
    Device::setAdvertisingId(Device::AdvertisingIdMode::Stored);
    // Stored mode needs somewhere to keep the id; with no folder there is none, rather than a
    // fresh one per call.
    Device::setStorageFolder({});
    EXPECT_FALSE(Device::advertisingId());
}
