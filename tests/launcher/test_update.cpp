// The update flow against the devserver: version table, download, verification, unpacking and
// loading, and every failure's way out.

#include "Fixture.h"
#include "com/core/ReplyStatus.h"
#include "util/ModuleInstaller.h"

namespace lt {
namespace {

using State = launcher::Dravik::State;

// Adds nothing to LauncherTest; it is a name for the tests that start without a seeded module.
// Each one sets up folders and server first, calls start(), and then pumps with waitFor,
// waitRunning or waitAlert until the launcher gets somewhere. Versions, archives and faults must
// therefore be in place before start(), as the launcher meets them on its way.
class Update : public LauncherTest {};

TEST_F(Update, FirstStartWithoutConfigDownloadsVerifiesUnpacksAndLoadsTheStorageModule) {
    installVersion.reset(); // no config.xml anywhere
    publishModule("0.1", {{"assets/audio/hall/new.mp3", "ID3-new"}});
    // The 300 ms hold the launcher in Downloading long enough for the wait after start() to see
    // that state. With times at 1 the delay is used up by the first archive request.
    devserver::Fault slow = devserver::Fault::delayed(std::chrono::milliseconds(300));
    slow.times = 1;
    server->setFault(std::string(devserver::kArchiveFault), slow);
    start();
    // The overlay stands over the start picture while the archive downloads.
    ASSERT_TRUE(waitFor([&] { return launcher->state() == State::Downloading; }));
    EXPECT_TRUE(launcher->updateSceneShown());
    EXPECT_NE(launcher->startPicture(), nullptr);
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_TRUE(launcher->moduleFromStorage());
    EXPECT_EQ(launcher->moduleFile(), storageModuleDir() / "Dravik_main.so");
    EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.1"));
    EXPECT_EQ(readText(storageModuleDir() / "assets/audio/hall/new.mp3"), "ID3-new");
    // The archive itself stays beside the files it held, yet it is not in the manifest list
    // expected further down.
    EXPECT_TRUE(fs::exists(storageModuleDir() / "Dravik_main.zip"));
    EXPECT_FALSE(fs::exists(storageModuleDir().parent_path() / "Dravik_main.staging"));
    // Every unpacked file in the manifest, with the size and digest of the archive's bytes.
    auto manifest = launcher::util::ModuleManifest::parse(readText(storageModuleDir() / "manifest.sha256"));
    // An ASSERT, because the loop below dereferences the manifest.
    ASSERT_TRUE(manifest);
    std::vector<std::string> listed;
    for (const auto& e : manifest->entries()) {
        listed.push_back(e.path);
        const std::string bytes = readText(storageModuleDir() / e.path);
        EXPECT_EQ(e.size, bytes.size()) << e.path;
        EXPECT_EQ(e.sha256, platform::sha256Hex(bytes)) << e.path;
    }
    // The vector compares order as well as content: entries are expected in byte order of their
    // paths, where the capital 'D' comes before 'a'. The kept archive and the manifest itself must
    // not be listed.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"Dravik_main.so", "assets/audio/hall/new.mp3", "config.xml"}));
    // The overlay is down before the module is loaded; the module dropped the start picture.
    EXPECT_FALSE(launcher->updateSceneShown());
    EXPECT_EQ(launcher->startPicture(), nullptr);
    // A module from storage hangs in the launcher's content layer. The packaged one goes to the
    // app's overlay instead, which VersionTable checks.
    EXPECT_EQ(launcher->moduleRoot()->parent(), launcher->contentLayer.get());
    EXPECT_EQ(launcher->loadModule, "Dravik_main");

    // The download is one POST with the single field "cache".
    for (const auto& r : server->requests()) {
        if (r.path != "/update/Dravik_main.zip") continue;
        EXPECT_EQ(r.httpMethod, "POST");
        // Ends the test on a wrong field count, since form[0] is read next.
        ASSERT_EQ(r.form.size(), 1u);
        EXPECT_EQ(r.form[0].first, "cache");
    }
    // The loop above checks nothing if no request matches, so this count is what proves that the
    // archive was fetched, and fetched once.
    EXPECT_EQ(archiveRequests(), 1u);
    // The update request is signed and carries the platform of server.xml.
    for (const auto& r : server->requests())
        if (r.methodName == "getUpdate") {
            EXPECT_TRUE(r.signOk);
            EXPECT_EQ(r.datas, "{\"platform\":\"google\"}");
        }
}

// One fresh start per row: the server's version against the chosen config.xml.
TEST_F(Update, VersionTable) {
    // storage and install are the versions in the two config.xml files. In storage, nullopt means
    // that no file is written, while an empty install string stands for a config.xml with an empty
    // version.
    struct Row {
        std::string server;
        std::optional<std::string> storage, install;
        bool downloads;
    };
    // Versions compare as decimal numbers, not part by part: 0.05 is below 0.1, though 5 is above
    // 1. A text that is no number, such as "0.1.2" or "abc" on either side, means no download; an
    // empty one counts as lower than 0.2, and blanks around " 0.3 " are ignored. The storage
    // version wins whenever there is one: server 0.2 with storage 0.1 downloads even though the
    // install has 0.3.
    const std::vector<Row> rows = {
        {"0.2", std::nullopt, "0.1", true},    {"0.1", std::nullopt, "0.1", false},
        {"0.05", std::nullopt, "0.1", false},  {"0.2", std::nullopt, "0.1.2", false},
        {"abc", std::nullopt, "0.1", false},   {"0.2", std::nullopt, "", true},
        {"0.2", std::nullopt, " 0.3 ", false}, {"0.2", "0.3", "0.1", false},
        {"0.2", "0.1", "0.3", true},           {"1", std::nullopt, "0.9", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("server " + row.server + " storage " + row.storage.value_or("-") + " install " +
                     row.install.value_or("-"));
        // googletest has already run SetUp for the first row and will run TearDown after the last,
        // so each round ends the current fixture and builds a new one. Storage is emptied in
        // between, or a module downloaded for one row would decide the version of the next.
        TearDown();
        fs::remove_all(storage.path);
        fs::create_directories(storage.path);
        server.reset();
        SetUp();
        // Set after SetUp and before start(), so the row's value is the one the launcher starts
        // with.
        installVersion = row.install;
        if (row.storage) writeText(storageModuleDir() / "config.xml", configXml(*row.storage));
        publishModule(row.server); // the archive's own config.xml says what is announced
        start();
        ASSERT_TRUE(waitRunning()) << alertText();
        EXPECT_EQ(archiveRequests(), row.downloads ? 1u : 0u);
        // Without a download no storage module exists here, so the packaged one runs.
        EXPECT_EQ(launcher->moduleFromStorage(), row.downloads);
        // The packaged module goes above all of the launcher's layers.
        if (!row.downloads) {
            EXPECT_EQ(launcher->moduleRoot()->parent(), &app->overlay());
        }
    }
}

TEST_F(Update, EqualVersionLoadsTheStorageModuleWithoutADownload) {
    writeText(storageModuleDir() / "config.xml", configXml("0.3"));
    replaceFile(storageModuleDir() / "Dravik_main.so", testModuleBytes());
    // Comes after both files are written, as the manifest records sizes and digests of what is in
    // the folder.
    writeManifest(storageModuleDir());
    publishModule("0.3");
    start();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(archiveRequests(), 0u);
    EXPECT_TRUE(launcher->moduleFromStorage());
    EXPECT_FALSE(launcher->updateSceneShown());
}

TEST_F(Update, UnpackMakesFoldersReplacesFilesAndKeepsWhatTheArchiveLacks) {
    writeText(storageModuleDir() / "config.xml", configXml("0.1"));
    writeText(storageModuleDir() / "assets/keep.txt", "kept");
    writeText(storageModuleDir() / "assets/swap.txt", "old");
    // An archive's own manifest (the build packs the install tree's) is not what gets unpacked.
    publish({{"Dravik_main.so", testModuleBytes()},
             {"assets/swap.txt", "new"},
             {"manifest.sha256", "not the launcher's\n"},
             {"config.xml", configXml("0.2")}},
            "0.2", std::nullopt, {"assets/", "assets/empty/"});
    start();
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_TRUE(launcher->moduleFromStorage());
    auto manifest = launcher::util::ModuleManifest::parse(readText(storageModuleDir() / "manifest.sha256"));
    ASSERT_TRUE(manifest);
    // assets/keep.txt stays on disk but is not counted: the manifest covers what this archive
    // unpacked, not everything in the folder.
    EXPECT_EQ(manifest->entries().size(), 3u); // Dravik_main.so, assets/swap.txt, config.xml
    // No file lies in this folder, so only the archive's own folder entry can have made it.
    EXPECT_TRUE(fs::is_directory(storageModuleDir() / "assets/empty"));
    EXPECT_EQ(readText(storageModuleDir() / "assets/swap.txt"), "new");
    EXPECT_EQ(readText(storageModuleDir() / "assets/keep.txt"), "kept");
    EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.2"));
}

// A storage module of an earlier update that every failure must leave as it was.
class UpdateOverOld : public LauncherTest {
protected:
    // Version 0.1 lies below the 0.2 that the tests of this class offer, so each of them gets as
    // far as the download. "old code" is no loadable module; it only serves to be compared.
    void SetUp() override {
        LauncherTest::SetUp();
        writeText(storageModuleDir() / "config.xml", configXml("0.1"));
        replaceFile(storageModuleDir() / "Dravik_main.so", "old code");
        writeText(storageModuleDir() / "assets/a.txt", "old a");
    }
    // goodFiles() has different contents for all three files, so even one file replaced too early
    // shows up here. The staging folder must be gone as well, not just left unused.
    void expectOldModule() {
        EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.1"));
        EXPECT_EQ(readText(storageModuleDir() / "Dravik_main.so"), "old code");
        EXPECT_EQ(readText(storageModuleDir() / "assets/a.txt"), "old a");
        EXPECT_FALSE(fs::exists(storageModuleDir() / "x"));
        EXPECT_FALSE(fs::exists(storageModuleDir().parent_path() / "Dravik_main.staging"));
    }
    // The alert is up; its OK sends a new "getUpdate".
    void expectAlertRetries(const std::string& title, const std::string& text) {
        // A failed ASSERT in here leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(waitAlert());
        EXPECT_EQ(alertTitle(), title);
        EXPECT_EQ(alertText(), text);
        // Counted before the tap, so that only a request caused by OK can satisfy the wait.
        const size_t before = count("getUpdate");
        ASSERT_TRUE(pressOk());
        EXPECT_TRUE(waitFor([&] { return count("getUpdate") == before + 1; }));
    }
    std::vector<std::pair<std::string, std::string>> goodFiles() {
        return {{"Dravik_main.so", testModuleBytes()},
                {"assets/a.txt", "new a"},
                {"config.xml", configXml("0.2")}};
    }
};

TEST_F(UpdateOverOld, BadSignaturesWriteNothingAndTheAlertRetries) {
    // sig gets the archive's bytes and returns the text to put in the .sig file; nullopt leaves
    // the published signature as it is.
    struct Row {
        std::string what;
        std::function<std::optional<std::string>(const std::string& bytes)> sig;
        bool flipByte = false;
    };
    // The rows fail in different ways: a good signature over changed bytes, an empty .sig file,
    // text that does not decode, and a well-formed signature over the right bytes from another
    // UpdateKey.
    const std::vector<Row> rows = {
        {"flipped byte", [](const std::string&) { return std::nullopt; }, true},
        {"missing sig", [](const std::string&) { return std::string(); }},
        {"not Base64", [](const std::string&) { return std::string("%%%not base64%%%"); }},
        {"other key", [](const std::string& b) { return UpdateKey().sign(b); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string bytes = publish(goodFiles(), "0.2");
        if (row.flipByte) {
            // Flips a single bit in the middle. The length stays the same and the .sig file is
            // untouched, so only a check over the contents can notice.
            bytes[bytes.size() / 2] ^= 0x20;
            writeText(install.path / "Dravik_main.zip", bytes);
        } else if (auto s = row.sig(bytes)) {
            writeText(install.path / "Dravik_main.zip.sig", *s);
        }
        start();
        expectAlertRetries("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
        EXPECT_TRUE(launcher->updateSceneShown()); // the overlay stays beneath the alert
        expectOldModule();
        // After a good update the archive is kept in this folder, so its absence shows that the
        // check comes before anything is stored.
        EXPECT_FALSE(fs::exists(storageModuleDir() / "Dravik_main.zip"));
        stopLauncher();
    }
}

TEST_F(UpdateOverOld, UnsafeEntryNamesUnpackNothing) {
    // Covers parent steps at the start and further in, an absolute path, a backslash, a colon, a
    // "." part and an empty part. The archive's own file name is refused too, because the
    // downloaded archive is kept under it.
    const std::vector<std::string> names = {
        "../x", "/x", "a\\b", "c:x", "a/./b", "a//b", "Dravik_main.zip", "assets/../../x"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto files = goodFiles();
        // Placed second, behind a valid Dravik_main.so. If names were checked only as each entry
        // is written out, the module file could already be replaced when the bad name turns up.
        files.insert(files.begin() + 1, {name, "evil"});
        publish(files, "0.2");
        start();
        expectAlertRetries("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
        expectOldModule();
        EXPECT_FALSE(fs::exists(storage.path / "x"));
        EXPECT_FALSE(fs::exists(storage.path / "assets/x"));
        stopLauncher();
    }
    // Names the archive writer will not even store.
    using launcher::util::ModuleInstaller;
    // The explicit length of 3 matters for "a\0b": built from the bare literal, the string would
    // end at the zero byte and test the plain name "a".
    for (const std::string& name : std::vector<std::string>{"x\x01y", "a\x7f", std::string("a\0b", 3), ""})
        EXPECT_FALSE(ModuleInstaller::acceptableName(name, "Dravik_main.zip"));
    // The counterpart to the refusals: an ordinary path several folders deep has to pass, or a
    // rule that refuses everything would go unnoticed.
    EXPECT_TRUE(ModuleInstaller::acceptableName("assets/textures/core/core1.png", "Dravik_main.zip"));
}

// Puts the link behind the regular files. If the writer fails, the result is an empty string, so
// callers have to check for that before offering it.
std::string archiveWithLink(const std::vector<std::pair<std::string, std::string>>& files) {
    platform::ZipWriter w;
    for (const auto& [name, contents] : files)
        w.addFile(name, contents);
    w.addLink("assets/link", "../../x");
    return w.finish().value_or(std::string());
}

TEST_F(UpdateOverOld, SymbolicLinkEntriesUnpackNothing) {
    const std::string bytes = archiveWithLink(goodFiles());
    ASSERT_FALSE(bytes.empty());
    offer(bytes, "0.2");
    start();
    expectAlertRetries("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    expectOldModule();
    EXPECT_FALSE(fs::exists(storageModuleDir() / "assets/link"));
}

TEST_F(Update, UpdateDescriptionThatIsNoJsonOrHasNoMainShowsTheMessageAlert) {
    // A normal start is finished first; the replies are then handed to getUpdateCallBack directly,
    // with no server involved.
    publishModule("0.1");
    start();
    ASSERT_TRUE(waitRunning());
    launcher->resetLoader();
    // The status passes in all three replies, as the number 0 or the text "0", so it is the data
    // that fails: content that is not JSON, JSON without the expected entry, and data that is not
    // an object.
    for (const platform::Json& reply :
         {platform::Json{{"status", 0}, {"data", {{"content", "not json"}}}},
          platform::Json{{"status", "0"}, {"data", {{"content", "{\"other\":1}"}}}},
          platform::Json{{"status", 0}, {"data", "no object"}}}) {
        launcher->getUpdateCallBack(reply);
        ASSERT_TRUE(launcher->alertShown());
        EXPECT_EQ(alertTitle(), "Message");
        EXPECT_EQ(alertText(), "Error occured，please retry or give us feedback.\nClick to try again.");
        // Takes the alert down so that the next round's alertShown() cannot be satisfied by this
        // one.
        launcher->alert()->removeFromParent();
    }
}

TEST_F(UpdateOverOld, ArchiveTheZipReaderCannotOpenShowsTheAlert) {
    const std::string junk = "this is no zip archive";
    offer(junk, "0.2");
    start();
    expectAlertRetries("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    expectOldModule();
}

TEST_F(UpdateOverOld, InterruptedUnpackKeepsThePreviousModuleAndTheNextTryInstalls) {
    publish(goodFiles(), "0.2");
    int staged = 0;
    // Returning false makes a write fail. Writes outside the staging folder pass uncounted; inside
    // it the first gives 1 < 2 and succeeds, the second gives 2 < 2 and fails, as would any later
    // one.
    platform::Files::setWriteHook([&](const fs::path&, const fs::path& target) {
        if (target.string().find("Dravik_main.staging") == std::string::npos) return true;
        return ++staged < 2; // the second file breaks off
    });
    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertText(), launcher::Dravik::STORAGE_FULL_TEXT); // a write that fails is the storage's
    expectOldModule();
    // Has to happen before OK is pressed: the counter is already at 2, so every staged write of
    // the retry would fail as well.
    platform::Files::setWriteHook(nullptr);
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_EQ(readText(storageModuleDir() / "config.xml"), configXml("0.2"));
    EXPECT_EQ(readText(storageModuleDir() / "assets/a.txt"), "new a");
    EXPECT_TRUE(launcher->moduleFromStorage());
}

TEST_F(UpdateOverOld, DownloadFailuresShowBadConnectionAboveTheOverlay) {
    struct Row {
        std::string what;
        devserver::Fault fault;
    };
    // Ten times the 300 ms timeout set below, so this row fails by running out of time and not
    // through a broken reply.
    devserver::Fault slow = devserver::Fault::delayed(std::chrono::milliseconds(3000));
    slow.times = 1;
    const std::vector<Row> rows = {
        {"dropped", devserver::Fault::drop()},
        {"HTTP error page", devserver::Fault::notJson()},
        {"silent too long", slow},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        publish(goodFiles(), "0.2");
        server->setFault(std::string(devserver::kArchiveFault), row.fault);
        launcher::util::LoadServerFile::setTimeoutMs(300);
        start();
        ASSERT_TRUE(waitAlert());
        EXPECT_EQ(alertTitle(), "");
        EXPECT_EQ(alertText(), "Bad internet connection");
        EXPECT_TRUE(launcher->updateSceneShown());
        expectOldModule();
        // The dropped and error-page faults carry no limit here, so they are lifted before OK; the
        // retry is meant to go through to a running module.
        server->clearFaults();
        const size_t before = count("getUpdate");
        ASSERT_TRUE(pressOk());
        EXPECT_TRUE(waitFor([&] { return count("getUpdate") == before + 1; }));
        ASSERT_TRUE(waitRunning()) << alertText();
        stopLauncher();
        // The retry has installed 0.2 over the old module. Left there, the next row's 0.2 would
        // not be newer, nothing would be downloaded and no alert would come. SetUp then writes the
        // 0.1 module again.
        fs::remove_all(storage.path);
        fs::create_directories(storage.path);
        SetUp();
    }
}

TEST_F(UpdateOverOld, EmptyDownloadFailsTheVerification) {
    publish(goodFiles(), "0.2");
    // A reply of no bytes counts as a completed download, so the failure appears with the update
    // alert and not as a bad connection.
    server->setFault(std::string(devserver::kArchiveFault), devserver::Fault::empty());
    start();
    expectAlertRetries("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    expectOldModule();
}

// An archive over the download cap is no bad connection, and another try would fetch it again:
// the update alert, nothing written.
TEST_F(UpdateOverOld, AnArchiveOverTheSizeCapShowsTheUpdateAlertAndWritesNothing) {
    publish(goodFiles(), "0.2");
    // 64 bytes is less than any archive holding the module file, so the cap is certain to be hit.
    launcher::util::LoadServerFile::setMaxBytes(64);
    start();
    expectAlertRetries("", launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    const auto& trace = app->trace();
    // The alert text is the same as for a bad signature; only this trace line shows that the size
    // cap was the reason.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "launcher download failed: reply larger than the limit"),
              trace.end());
    expectOldModule();
}

TEST_F(Update, UpdateRequestFailuresShowTheMessageAlertWhoseOkAsksAgain) {
    struct Row {
        devserver::Fault fault;
        std::string text;
    };
    // Only the dropped connection is reported as a bad connection. Once the server has answered,
    // an error page, a refusal and an oversized reply all lead to the general error text.
    const std::vector<Row> rows = {
        {devserver::Fault::drop(), "Bad internet connection\nClick to try again."},
        {devserver::Fault::notJson(),
         "Error occured，please retry or give us feedback.\nClick to try again."},
        {devserver::Fault::refuse("No update is offered"),
         "Error occured，please retry or give us feedback.\nClick to try again."},
        // A reply past the one cap of game-server replies is an unreadable one.
        {devserver::Fault::reply(std::string(com::core::util::kMaxReplyBytes, 'a')),
         "Error occured，please retry or give us feedback.\nClick to try again."},
    };
    publishModule("0.1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // A copy, since the rows are const. With times at 1 the fault hits the first request only,
        // and the one sent by OK gets a proper answer.
        devserver::Fault f = row.fault;
        f.times = 1;
        server->setFault("getUpdate", f);
        start();
        ASSERT_TRUE(waitAlert());
        EXPECT_EQ(alertTitle(), "Message");
        EXPECT_EQ(alertText(), row.text);
        // The request fails before any archive is fetched, so unlike the download failures there
        // is no overlay beneath this alert.
        EXPECT_FALSE(launcher->updateSceneShown());
        ASSERT_TRUE(pressOk());
        ASSERT_TRUE(waitRunning()) << alertText();
        stopLauncher();
    }
}

// The launcher reads a reply's status as the main module does.
TEST(UpdateReplyStatus, SameTestAsTheMainModule) {
    using launcher::service::http::HttpDataBaseDravik;
    using platform::Json;
    // A status passes when it amounts to zero: the number, false, an empty text, or a text that is
    // a decimal zero once blanks are trimmed, such as "00" or "-0". Null, arrays and objects do
    // not pass, nor does "0x0" or "0 1".
    const std::vector<std::pair<Json, bool>> rows = {
        {0, true},      {"0", true},    {" 0 ", true}, {"00", true},           {"0.0", true},
        {"", true},     {false, true},  {0.0, true},   {"\t0\n", true},        {"-0", true},
        {1, false},     {"1", false},   {true, false}, {nullptr, false},       {"abc", false},
        {"0x0", false}, {"0 1", false}, {-1, false},   {Json::array(), false}, {Json::object(), false},
    };
    for (const auto& [status, passes] : rows) {
        EXPECT_EQ(HttpDataBaseDravik::replyPasses(Json{{"status", status}, {"data", "x"}}), passes)
            << status.dump();
    }
    // A missing status is not taken as zero, and a reply that is not an object fails even when it
    // is the number 0 itself.
    EXPECT_FALSE(HttpDataBaseDravik::replyPasses(Json{{"data", "no status"}}));
    EXPECT_FALSE(HttpDataBaseDravik::replyPasses(Json(0)));
}

TEST_F(Update, ModuleThatCannotLoadShowsTheAlert) {
    installModule = false;
    // The file exists but is no shared library, so the start gets as far as loading and fails
    // there.
    replaceFile(installModuleDir() / "Dravik_main.so", "not a shared object");
    publishModule("0.1");
    start();
    ASSERT_TRUE(waitAlert());
    EXPECT_EQ(alertText(), launcher::Dravik::ABNORMAL_UPDATE_TEXT);
    EXPECT_NE(launcher->startPicture(), nullptr); // nothing took the screen over
}

} // namespace
} // namespace lt

namespace lt {
namespace {

// The real main module of this build, packaged, takes the screen over from the launcher.
TEST_F(Update, TheBuiltMainModuleLoadsAndTakesTheScreenOver) {
    const fs::path real = buildDir() / "install/assets/Dravik_main";
    // Needs the build's install tree; without it the test stops here with a failure instead of
    // skipping.
    ASSERT_TRUE(fs::exists(real / "Dravik_main.so"));
    installModule = false;
    installManifest = false; // the build's own manifest must pass the launcher's check
    fs::create_directories(installModuleDir());
    // overwrite_existing is needed because copy reports an error for a file that is already in the
    // target folder.
    fs::copy(real, installModuleDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    start();
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_FALSE(launcher->moduleFromStorage());
    EXPECT_EQ(launcher->moduleRoot()->parent(), &app->overlay());
    // Waited for, not checked at once, because the module may drop the picture some frames after
    // it counts as running.
    EXPECT_TRUE(waitFor([&] { return launcher->startPicture() == nullptr; }));
    // The module must find this very launcher as its services. The cast turns the pointer into the
    // base type, so both sides compare the same subobject.
    EXPECT_EQ(com::core::LauncherServices::find().get(),
              static_cast<com::core::LauncherServices*>(launcher.get()));
    // Its loading screen, over whatever its first scene is.
    app->step(0.5);
    app->screenshot("launcher_main_module_loading.png");
}

} // namespace
} // namespace lt
