/*
 * Checks the file, zip and XML helpers on ordinary input and, at greater length, on input they
 * must refuse. The file tests run on real temporary folders that the fixture registers with Files,
 * whose roots and write hook are shared by the whole process and are therefore cleared after each
 * test. Relative names are first turned into paths within a root, and those paths then go to the
 * read and write calls. The zip tests mostly build an archive in memory with ZipWriter and pass
 * its bytes to ZipReader, which applies its limits on opening and checks contents on reading.
 * Refusals show up as false, an empty result or an error text.
 */
#include "platform/io/Files.h"
#include "platform/io/Xml.h"
#include "platform/io/Zip.h"

#include "StorageDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A fresh install folder and storage folder under the system's temporary folder.
struct TempFolders : ::testing::Test {
    fs::path root, install, storage;
    void SetUp() override {
        // Process id and test name together give each test its own root, even when several test
        // processes run at once.
        root = fs::temp_directory_path() / ("dravik-io-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        install = root / "install";
        storage = root / "storage";
        // Made with std::filesystem directly, since Files refuses to create anything below the
        // install folder once it is registered.
        fs::create_directories(install / "assets/Dravik_main");
        fs::create_directories(storage);
        Files::setInstallDir(install);
        Files::setStorageDir(storage);
    }
    void TearDown() override {
        // A hook may capture locals of the test body by reference, and those are gone by now, so
        // it must not stay registered for a later write.
        Files::setWriteHook(nullptr);
        Files::setInstallDir({});
        Files::setStorageDir({});
        fs::remove_all(root);
    }
};

} // namespace

TEST_F(TempFolders, WriteReplacesWholeAndAnInterruptedWriteLeavesTheOldFile) {
    auto p = *Files::storagePath("assets/Dravik_main/Dravik_main.zip");
    ASSERT_TRUE(Files::write(p, "old contents")); // parents made on the way
    EXPECT_EQ(Files::readAll(p), "old contents");
    // The new text is shorter than the old, so a write over the old bytes without truncation would
    // leave a visible tail.
    ASSERT_TRUE(Files::write(p, "new"));
    EXPECT_EQ(Files::readAll(p), "new");

    // Crash just before the rename: the temporary file was complete, the target untouched.
    fs::path seenTemp;
    // The hook runs when the temporary file is complete and the target not yet replaced. Returning
    // false gives up the write at that point, which makes write report failure and delete its
    // temporary file.
    Files::setWriteHook([&](const fs::path& temp, const fs::path& target) {
        seenTemp = temp;
        EXPECT_EQ(temp.parent_path(), target.parent_path()); // a rename within one folder
        EXPECT_EQ(Files::readAll(temp), std::string(100000, 'z'));
        EXPECT_EQ(Files::readAll(target), "new");
        return false;
    });
    EXPECT_FALSE(Files::write(p, std::string(100000, 'z')));
    EXPECT_EQ(Files::readAll(p), "new");
    // Proves that the hook ran; otherwise the expectations inside it would have been skipped
    // without notice.
    EXPECT_FALSE(seenTemp.empty());
    EXPECT_FALSE(Files::exists(seenTemp)) << "no temporary file left behind";
    EXPECT_EQ(Files::list(p.parent_path()), std::vector<std::string>{"Dravik_main.zip"});
}

TEST_F(TempFolders, BasicOperations) {
    auto dir = *Files::storagePath("assets/Dravik_main/assets/audio/hall");
    EXPECT_FALSE(Files::exists(dir));
    ASSERT_TRUE(Files::makeDirs(dir));
    // Written as b then a, so the listing below shows that names come back sorted and not in
    // creation order.
    ASSERT_TRUE(Files::write(dir / "b.mp3", "B"));
    // The length is passed explicitly because the contents begin with a zero byte, which would
    // otherwise end the string at once.
    ASSERT_TRUE(Files::write(dir / "a.mp3", std::string("\0\xff", 2)));
    EXPECT_EQ(Files::list(dir), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    EXPECT_EQ(Files::readAll(dir / "a.mp3"), std::string("\0\xff", 2));
    EXPECT_TRUE(Files::isFile(dir / "a.mp3"));
    EXPECT_TRUE(Files::isDir(dir));
    EXPECT_FALSE(Files::readAll(dir)) << "a folder is not a file";
    EXPECT_FALSE(Files::readAll(dir / "missing"));
    // The second argument caps the size in bytes: one byte against a limit of 0 is refused, not
    // cut short.
    EXPECT_FALSE(Files::readAll(dir / "b.mp3", 0));
    EXPECT_TRUE(Files::remove(dir / "b.mp3"));
    EXPECT_TRUE(Files::remove(dir / "b.mp3")) << "already gone counts as removed";
    // The parent still holds the hall folder. Unlike removeAll, remove does not descend, so it
    // cannot wipe a tree by mistake.
    EXPECT_FALSE(Files::remove(dir.parent_path())) << "not empty";
    EXPECT_TRUE(Files::removeAll(dir.parent_path()));
    EXPECT_FALSE(Files::exists(dir));

    ASSERT_TRUE(Files::write(storage / "keychain", "secret", 0600));
    struct stat st {};
    ASSERT_EQ(::stat((storage / "keychain").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TempFolders, LocatePrefersTheStorageCopy) {
    ASSERT_TRUE(Files::write(storage / "assets/Dravik_main/config.xml", "stored"));
    fs::create_directories(install / "assets/Dravik_main/assets/audio/hall");
    { std::ofstream(install / "assets/Dravik_main/config.xml") << "packaged"; }
    { std::ofstream(install / "assets/Dravik_main/assets/audio/hall/bgplay.mp3") << "mp3"; }
    // The file exists in both folders and the storage copy wins; the mp3 below is found in the
    // install folder because storage has none.
    EXPECT_EQ(Files::locate("assets/Dravik_main/config.xml"), storage / "assets/Dravik_main/config.xml");
    EXPECT_EQ(Files::locate("assets/Dravik_main/assets/audio/hall/bgplay.mp3"),
              install / "assets/Dravik_main/assets/audio/hall/bgplay.mp3");
    EXPECT_FALSE(Files::locate("assets/Dravik_main/Dravik_main.so"));
    // Taken from the storage folder, this name would lead to a file that does exist, so the
    // refusal is due to the name and not to a missing file.
    EXPECT_FALSE(Files::locate("../install/assets/Dravik_main/config.xml"));
}

TEST_F(TempFolders, InstallFolderIsReadOnly) {
    auto cfg = *Files::installPath("assets/Dravik_main/config.xml");
    // installPath still names the file, so reading works through the same path; it is the write
    // that is refused.
    EXPECT_FALSE(Files::write(cfg, "<data/>"));
    EXPECT_FALSE(Files::makeDirs(install / "x"));
    EXPECT_FALSE(Files::removeAll(install / "assets"));
    EXPECT_TRUE(Files::isDir(install / "assets/Dravik_main"));
}

TEST_F(TempFolders, JoinThatWouldLeaveItsRootIsRefused) {
    // Parent steps are refused even where they balance out, as in a/.. which would end at the root
    // itself. Drive letters and backslashes are refused too, although Linux treats them as
    // ordinary characters. Repeated slashes and single dots are accepted and dropped from the
    // result.
    struct Case {
        const char* rel;
        bool ok;
    } cases[] = {
        {"assets/Dravik_main/config.xml", true},
        {"a//b/./c", true},
        {"", true},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"C:/x", false},
        {"c:x", false},
        {"a\\..\\..\\x", false},
        {"..\\x", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(Files::joinInside(storage, c.rel).has_value(), c.ok) << c.rel;
    EXPECT_EQ(*Files::joinInside(storage, "a//b/./c"), storage / "a/b/c");
    // System calls stop at a zero byte, so this name would be checked as three characters but
    // opened as a.
    EXPECT_FALSE(Files::joinInside(storage, std::string("a\0b", 3)));
    EXPECT_FALSE(Files::joinInside({}, "x"));

    // A symbolic link inside the root that points out of it.
    fs::create_directory_symlink(root / "install", storage / "link");
    // The text of this name is harmless, so the refusal depends on following the link on disk. The
    // inner link below stays within the root and is accepted, even though the file does not exist
    // yet.
    EXPECT_FALSE(Files::joinInside(storage, "link/assets"));
    fs::create_directories(storage / "real");
    fs::create_directory_symlink(storage / "real", storage / "inner");
    EXPECT_TRUE(Files::joinInside(storage, "inner/file"));
}

// Whatever stands where a stored file should be, reading refuses it at once with the reason, and
// the game's own writer clears the way (never touching where a link leads).
TEST_F(TempFolders, DamagedStoredFilesAreRefusedWithoutWaitingAndClearedForTheNextWrite) {
    using storage_damage::Damage;
    const fs::path outside = root / "outside";
    struct Row {
        Damage damage;
        std::optional<Files::ReadFailure> failure; // none: it reads (what it holds is the caller's test)
        bool viaStoragePath;                       // storagePath still names it
    };
    // Empty, shortened and random files are still regular files, so reading succeeds and judging
    // the contents is left to the caller. The outward link also reads when its bare path is used;
    // it is storagePath that turns it away.
    const Row rows[] = {
        {Damage::Missing, Files::ReadFailure::Missing, true},
        {Damage::Empty, std::nullopt, true},
        {Damage::CutShort, std::nullopt, true},
        {Damage::Random, std::nullopt, true},
        {Damage::Directory, Files::ReadFailure::NotRegular, true},
        {Damage::LinkOut, std::nullopt, false},
        {Damage::Fifo, Files::ReadFailure::NotRegular, true},
        {Damage::Unreadable, Files::ReadFailure::Unreadable, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(storage_damage::name(row.damage));
        const fs::path p = storage / "device-id";
        // Known contents go in first, so that the link case can later show that the file outside
        // still holds them.
        storage_damage::writeFile(p, "0123456789");
        storage_damage::damage(p, row.damage, outside);
        std::optional<storage_damage::FifoWatch> watch;
        if (row.damage == Damage::Fifo) watch.emplace(p);

        Files::ReadFailure why = Files::ReadFailure::None;
        // The limit is 1 << 20, or 1048576 bytes, far above the ten written here, so size plays no
        // part in the refusals.
        auto bytes = Files::readAll(p, 1 << 20, &why);
        EXPECT_EQ(bytes.has_value(), !row.failure);
        if (row.failure) {
            EXPECT_EQ(why, *row.failure) << Files::toString(why);
        }
        // Must accept and refuse the same rows as readAll. The caller owns the returned handle and
        // closes it.
        std::FILE* f = Files::openRegular(p);
        EXPECT_EQ(f != nullptr, !row.failure);
        if (f) std::fclose(f);
        EXPECT_EQ(Files::storagePath("device-id").has_value(), row.viaStoragePath);
        if (watch) {
            EXPECT_FALSE(watch->rescued()) << "a reader waited on the FIFO";
        }

        // Unlike storagePath, this call changes the disk: it removes whatever blocks the path and
        // then names it, so it belongs before a write and not before a read.
        auto owned = Files::ownedStoragePath("device-id");
        ASSERT_TRUE(owned);
        EXPECT_EQ(*owned, p);
        // symlink_status does not follow links, so a link left in place would show up here as a
        // link and fail the check.
        const auto kind = fs::symlink_status(p).type();
        EXPECT_TRUE(kind == fs::file_type::not_found || kind == fs::file_type::regular);
        ASSERT_TRUE(Files::write(*owned, "new id"));
        EXPECT_EQ(Files::readAll(p), "new id");
        if (row.damage == Damage::LinkOut) {
            // Had the write gone through the link, this file would now hold the new id.
            EXPECT_EQ(storage_damage::readFile(outside / "device-id.outside"), "0123456789");
        }
        watch.reset();
        fs::remove_all(p);
    }
    // A link or a file where a folder of the way should be is removed too; names are checked as
    // by joinInside.
    fs::create_directory_symlink(outside, storage / "away");
    storage_damage::writeFile(storage / "plain", "x");
    EXPECT_EQ(Files::ownedStoragePath("away/file"), storage / "away/file");
    EXPECT_EQ(Files::ownedStoragePath("plain/file"), storage / "plain/file");
    EXPECT_TRUE(Files::isDir(storage / "away"));
    EXPECT_TRUE(Files::isDir(storage / "plain"));
    EXPECT_FALSE(Files::ownedStoragePath("../file"));
    // joinInside accepts an empty name, but here it names no file below the root and is refused.
    EXPECT_FALSE(Files::ownedStoragePath(""));
    EXPECT_TRUE(fs::exists(outside / "device-id.outside"));
}

TEST(Zip, ReadsFoldersAndFilesFromMemory) {
    ZipWriter w;
    w.addDir("assets");
    // One folder is added without a trailing slash and one with it; both are listed with exactly
    // one.
    w.addDir("assets/textures/");
    w.addFile("config.xml", "<data><version>0.2</version></data>");
    w.addFile("assets/textures/core1.png", std::string(70000, '\x7f'));
    // The literal is split because E is a hex digit and would be read as part of the \x7f escape.
    // The length of 6 keeps the zero byte, and the final false stores the entry uncompressed.
    w.addFile("Dravik_main.so",
              std::string("\x7f"
                          "ELF\0\1",
                          6),
              false);
    // A link's target is kept as the entry's contents, which is why reading entry 5 returns this
    // text.
    w.addLink("assets/link", "../../x");
    auto bytes = w.finish();
    ASSERT_TRUE(bytes);

    std::string err;
    auto z = ZipReader::open(*bytes, {}, &err);
    ASSERT_TRUE(z) << err;
    auto& e = z->entries();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const ZipEntry& x) { return x.isLink; }), 1);
    EXPECT_TRUE(e[5].isLink);
    EXPECT_EQ(z->read(5), "../../x");
    EXPECT_EQ(e[0].name, "assets/");
    EXPECT_TRUE(e[0].isDir);
    EXPECT_EQ(e[1].name, "assets/textures/");
    EXPECT_EQ(e[2].name, "config.xml");
    EXPECT_FALSE(e[2].isDir);
    EXPECT_EQ(e[3].size, 70000u);
    EXPECT_LT(e[3].compressedSize, 70000u);
    // Names alone are judged. The link's target climbs upwards, yet its name does not, so code
    // that unpacks links has to look at the target itself.
    EXPECT_TRUE(z->allNamesSafe());
    EXPECT_EQ(z->read(2), "<data><version>0.2</version></data>");
    EXPECT_EQ(z->read("assets/textures/core1.png"), std::string(70000, '\x7f'));
    EXPECT_EQ(z->read(4), std::string("\x7f"
                                      "ELF\0\1",
                                      6));
    // A folder reads as an empty string, while an index past the end or an unknown name gives no
    // value.
    EXPECT_EQ(z->read(0), "");
    EXPECT_FALSE(z->read(99));
    EXPECT_FALSE(z->read("nope"));
}

TEST(Zip, UnsafeNamesAreReported) {
    const char* unsafe[] = {"../x",  "a/../../x", "/x", "/",  "C:/x", "a\\..\\x",
                            "a/./b", "a//b",      "",   "..", "./"};
    for (auto n : unsafe)
        EXPECT_FALSE(ZipReader::isSafeName(n)) << n;
    // Dots matter only when they make up a whole path part, so a..b and ...x pass. A single
    // trailing slash marks a folder and is accepted, as are bytes outside ASCII.
    const char* safe[] = {"x", "assets/", "a/b/c.png", "a..b", "...x", "नाम/ok.txt"};
    for (auto n : safe)
        EXPECT_TRUE(ZipReader::isSafeName(n)) << n;

    ZipWriter w;
    w.addFile("ok.txt", "1");
    w.addFile("../evil.so", "2");
    w.addFile("/etc/evil", "3");
    // Opening does not refuse odd names. They are kept as written and flagged, so a caller must
    // check safeName or allNamesSafe before turning one into a path.
    auto z = ZipReader::open(*w.finish());
    ASSERT_TRUE(z);
    ASSERT_EQ(z->entries().size(), 3u);
    EXPECT_EQ(z->entries()[1].name, "../evil.so");
    EXPECT_TRUE(z->entries()[0].safeName);
    EXPECT_FALSE(z->entries()[1].safeName);
    EXPECT_FALSE(z->entries()[2].safeName);
    EXPECT_FALSE(z->allNamesSafe());
}

TEST(Zip, CapsAndDamageAreRefused) {
    ZipWriter w;
    // Five entries of 1000 bytes make 5000 in total. The limits are entry count, then unpacked
    // size, and both are inclusive: 4 entries or 4999 bytes are too few, while 5 and 5000 are just
    // enough.
    for (int i = 0; i < 5; ++i)
        w.addFile("f" + std::to_string(i), std::string(1000, 'a'));
    auto bytes = *w.finish();
    std::string err;
    EXPECT_FALSE(ZipReader::open(bytes, {4, 1u << 30}, &err));
    EXPECT_NE(err.find("too many"), std::string::npos);
    EXPECT_FALSE(ZipReader::open(bytes, {100, 4999}, &err));
    EXPECT_TRUE(ZipReader::open(bytes, {5, 5000}));

    EXPECT_FALSE(ZipReader::open("", {}, &err));
    EXPECT_FALSE(ZipReader::open("<html>404 Not Found</html>", {}, &err));
    // A zip file keeps its directory at the end, so the first half alone has nothing to list
    // entries from.
    EXPECT_FALSE(ZipReader::open(bytes.substr(0, bytes.size() / 2), {}, &err));

    // A stored entry whose contents were changed: the CRC check catches it.
    ZipWriter s;
    // Stored without compression so that the text can be found and altered directly in the archive
    // bytes.
    s.addFile("a.txt", "hello world, hello world", false);
    auto sb = *s.finish();
    auto at = sb.find("hello world, hello world");
    ASSERT_NE(at, std::string::npos);
    sb[at] = 'J';
    auto z = ZipReader::open(sb);
    // The directory is untouched, so opening still succeeds; the damage comes to light when the
    // entry is read.
    ASSERT_TRUE(z);
    EXPECT_FALSE(z->read(0, &err));
}

TEST(Zip, DeclaredSizesCannotWrapTheTotal) {
    // "a.txt" declares 100 bytes and "b.txt" (a zip64 entry) 2^64 - 50: the sum wrapped to 50,
    // passed the cap, and reading "b.txt" threw from inside the reader.
    const std::string wrap(
        "\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x21\x00\x8f\x5d\x0e\x5e\x06\x00\x00\x00\x64\x00"
        "\x00\x00\x05\x00\x00\x00\x61\x2e\x74\x78\x74\xab\xa8\xa0\x3d\x00\x00\x50\x4b\x03\x04\x2d\x00\x00"
        "\x00\x08\x00\x00\x00\x21\x00\xb0\xc5\xe5\x3d\xff\xff\xff\xff\xff\xff\xff\xff\x05\x00\x14\x00\x62"
        "\x2e\x74\x78\x74\x01\x00\x10\x00\xce\xff\xff\xff\xff\xff\xff\xff\x05\x00\x00\x00\x00\x00\x00\x00"
        "\xab\xac\x84\x01\x00\x50\x4b\x01\x02\x14\x00\x14\x00\x00\x00\x08\x00\x00\x00\x21\x00\x8f\x5d\x0e"
        "\x5e\x06\x00\x00\x00\x64\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x61\x2e\x74\x78\x74\x50\x4b\x01\x02\x2d\x00\x2d\x00\x00\x00\x08\x00\x00\x00\x21\x00"
        "\xb0\xc5\xe5\x3d\xff\xff\xff\xff\xff\xff\xff\xff\x05\x00\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x29\x00\x00\x00\x62\x2e\x74\x78\x74\x01\x00\x10\x00\xce\xff\xff\xff\xff\xff\xff\xff\x05"
        "\x00\x00\x00\x00\x00\x00\x00\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x7a\x00\x00\x00\x65"
        "\x00\x00\x00\x00\x00",
        245);
    std::string err;
    // The refusal has to come from open under the default limits, so that no caller gets a reader
    // whose entry claims a size near 2^64.
    EXPECT_FALSE(ZipReader::open(wrap, {}, &err));
    EXPECT_NE(err.find("limit"), std::string::npos) << err;
}

TEST(Xml, ParsesAndSurvivesBadInput) {
    // The text starts with a UTF-8 byte order mark, which the parser must skip rather than take
    // for text before the root.
    auto doc = xmlParse("\xEF\xBB\xBF<data><platform>google</platform><version> 0.1 </version><e/></data>");
    ASSERT_TRUE(doc);
    auto data = doc->child("data");
    EXPECT_EQ(xmlChildText(data, "platform"), "google");
    // Spaces around the value are kept, so a caller comparing versions has to trim them itself.
    EXPECT_EQ(xmlChildText(data, "version"), " 0.1 ");
    EXPECT_EQ(xmlChildText(data, "e"), "");
    // An absent element and an empty one give the same result, so this helper cannot tell them
    // apart.
    EXPECT_EQ(xmlChildText(data, "missing"), "");
    std::string err;
    // In turn: no input, an unclosed element, a mismatched end tag, no element at all, and two
    // root elements.
    for (const char* bad : {"", "<data>", "<a></b>", "not xml", "<data/><x/>"}) {
        EXPECT_FALSE(xmlParse(bad, &err)) << bad;
    }
    // Entities are not expanded from a DTD.
    auto ent = xmlParse("<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>");
    // Either outcome is accepted, refusing the document or leaving the entity unexpanded. If it
    // parses, the text must not contain root, an account name normally present in that file.
    if (ent) {
        EXPECT_EQ(std::string(ent->child("d").text().get()).find("root"), std::string::npos);
    }
    EXPECT_FALSE(xmlLoadFile("/nonexistent/server.xml", &err));
}
