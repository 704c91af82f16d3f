// Start-up: server.xml, the scale factors, analytics and the device id.

#include "Fixture.h"
#include "StorageDamage.h"
#include "platform/app/Trace.h"
#include "util/DeviceId.h"

namespace lt {
namespace {

using com::core::BaseConfig;
using com::core::PlayerDataBase;

class Startup : public LauncherTest {};

// This server.xml holds two elements only, so httpUrl and faceBookID must come out empty without
// stopping the start. The debug address is that of the fixture's server, where the single
// getUpdate is counted at the end.
TEST_F(Startup, ServerXmlValuesGoToTheConfigurationAndAMissingElementReadsEmpty) {
    writeText(install.path / "server.xml", "<data><platform>google</platform><httpUrlDebug>" +
                                               server->servletUrl() + "</httpUrlDebug></data>");
    publishModule("0.1");
    start();
    ASSERT_TRUE(waitRunning()) << alertText();
    EXPECT_EQ(BaseConfig::platform, "google");
    EXPECT_EQ(BaseConfig::httpUrl, "");
    EXPECT_EQ(BaseConfig::faceBookID, "");
    EXPECT_EQ(BaseConfig::httpUrlDebug, server->servletUrl());
    // No app id: the social login was never initialised, and the start went on.
    for (const auto& c : platform::Services::desktopSocialLogin()->calls())
        EXPECT_NE(c.op, platform::SocialCall::Op::Init);
    EXPECT_EQ(count("getUpdate"), 1u);
}

// No server.xml is written here, so the app id checked below is the one the fixture's own file
// carries. It is the counterpart of the test above, where the id is absent and no Init call may
// appear.
TEST_F(Startup, FacebookIsInitialisedWithTheAppIdOfServerXml) {
    publishModule("0.1");
    start();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(BaseConfig::faceBookID, "100000000000001");
    EXPECT_TRUE(platform::Services::socialLogin().isInitialised());
}

TEST_F(Startup, MissingOrBrokenServerXmlShowsTheAlertAndSendsNothing) {
    // The empty body stands for a missing file, because nothing is written after the remove. The
    // other body leaves its platform element unclosed, so it is not well-formed XML.
    for (const std::string& body : {std::string(), std::string("<data><platform>google</data>")}) {
        SCOPED_TRACE(body.empty() ? "missing" : "broken");
        // Needed in the second turn too: the mended file of the first turn is still in the install
        // folder.
        fs::remove(install.path / "server.xml");
        if (!body.empty()) writeText(install.path / "server.xml", body);
        start();
        ASSERT_TRUE(waitAlert());
        EXPECT_EQ(alertTitle(), "Message");
        EXPECT_NE(launcher->startPicture(), nullptr);
        // The alert has to come before the update check, so the server has seen no request yet.
        EXPECT_EQ(count("getUpdate"), 0u);
        // Mended, OK starts again.
        writeServerXml("google", "");
        publishModule("0.1");
        // OK has to read the mended file within the same launcher; start() is not called again.
        ASSERT_TRUE(pressOk());
        ASSERT_TRUE(waitRunning()) << alertText();
        stopLauncher();
        // The mended start may have sent getUpdate, and the next turn expects a count of 0 again.
        server->clearRequests();
    }
}

TEST_F(Startup, ScaleFactorsFollowTheScreen) {
    struct Row {
        int w, h;
        double sx, sy;
    };
    // The reference size is 1440 by 900 and each axis has its own factor: 1280 / 1440 is about
    // 0.889 across, while 720 / 900 is 0.8 down. The values are static, so the second row also
    // shows that a new start replaces those of the first.
    for (const Row& r : {Row{1440, 900, 1.0, 1.0}, Row{1280, 720, 1280.0 / 1440, 0.8}}) {
        // The fixture's screen size has to be set before start(), which brings the launcher up
        // with it.
        width = r.w;
        height = r.h;
        publishModule("0.1");
        start();
        ASSERT_TRUE(waitRunning());
        EXPECT_EQ(BaseConfig::contentWidth, r.w);
        EXPECT_EQ(BaseConfig::contentHeight, r.h);
        EXPECT_DOUBLE_EQ(BaseConfig::gameHallScaleX, r.sx);
        EXPECT_DOUBLE_EQ(BaseConfig::gameHallScaleY, r.sy);
        stopLauncher();
    }
}

TEST_F(Startup, AnalyticsSessionStartsWithTheKeyThenTheLaunchEvents) {
    publishModule("0.1");
    start();
    ASSERT_TRUE(waitRunning());
    auto a = platform::Services::desktopAnalytics();
    EXPECT_TRUE(a->sessionKeyIs("TESTANALYTICSKEY0001"));
    // The whole list is compared, so an additional event or a repeated one fails too. The timed
    // event is looked up separately below and must still be open, that is begun and not ended,
    // once the launcher runs.
    EXPECT_EQ(a->eventNames(), std::vector<std::string>{"游戏启动界面"});
    EXPECT_TRUE(a->openTimedEvents().count("app启动"));
    EXPECT_EQ(BaseConfig::flurryIosId, "TESTANALYTICSKEY0001");
}

// The device id without the app: one "run" is one generateOnlyID on fresh records.
class DeviceIds : public ::testing::Test {
protected:
    // Files and Device hold process-wide state, so each test points both at its own folder. The
    // folder is given to Device after reset(), so that the reset cannot undo it.
    void SetUp() override {
        platform::Files::setStorageDir(storage.path);
        platform::Device::reset();
        platform::Device::setStorageFolder(storage.path);
    }
    // Leaves no platform kind, advertising id or player record behind for the next test in the
    // same process.
    void TearDown() override {
        platform::Device::reset();
        PlayerDataBase::instance().resetForTests();
    }
    // Clearing the records first matters: an id that equals an earlier one can then only have come
    // from something kept outside them, such as the keychain, the stored file or the advertising
    // id. generateOnlyID leaves its result in PlayerDataBase, from where it is read back.
    std::string run() {
        PlayerDataBase::instance().resetForTests();
        launcher::util::DeviceId::generateOnlyID();
        return PlayerDataBase::instance().onlyID;
    }
    // Tells a newly made id by its upper-case digits: one letter from a to f in lower case is
    // enough to fail it, even if wellFormed accepts the id.
    static bool upperUuid(const std::string& id) {
        return launcher::util::DeviceId::wellFormed(id) && id.find_first_of("abcdef") == std::string::npos;
    }
    // GoogleTest builds a new fixture object for each test, so the folder exists before SetUp,
    // outlives TearDown and is not shared between tests.
    TempDir storage{"ids"};
};

TEST_F(DeviceIds, IosKeepsTheKeychainIdAndMakesANewOneWhenItIsGone) {
    platform::Device::setPlatformKind(platform::PlatformKind::iOS);
    const std::string first = run();
    EXPECT_EQ(PlayerDataBase::instance().os, "system_ios");
    // A failure prints the length of the id, not the id itself.
    EXPECT_TRUE(upperUuid(first)) << first.size();
    EXPECT_EQ(run(), first);
    EXPECT_EQ(*platform::Device::keychain()->read("uuid"), first);
    // The keychain accepted the id from the first run on, so no copy in the storage folder brings
    // it back and a new one is due. IosTakesTheStoredCopyBackWhenTheKeychainLostItsId covers the
    // case where such a copy exists.
    platform::Device::keychain()->remove("uuid");
    const std::string second = run();
    EXPECT_NE(second, first);
    EXPECT_EQ(*platform::Device::keychain()->read("uuid"), second);
}

TEST_F(DeviceIds, IosWithoutAKeychainKeepsAStoredId) {
    platform::Device::setPlatformKind(platform::PlatformKind::iOS);
    platform::Device::setKeychainAvailable(false);
    const std::string first = run();
    EXPECT_TRUE(upperUuid(first));
    // With the records cleared by run() and no keychain, the id can only return from the storage
    // folder.
    EXPECT_EQ(run(), first);
}

TEST_F(DeviceIds, AndroidUsesAUsableAdvertisingIdElseAStoredRandomOne) {
    using Mode = platform::Device::AdvertisingIdMode;
    platform::Device::setPlatformKind(platform::PlatformKind::Android);
    struct Row {
        Mode mode;
        std::string value;
        bool usesAdId;
    };
    // Only the first row gives a usable id, and it must be taken over unchanged. The second
    // delivers a text that is not an id, which has to be treated like having none.
    const std::vector<Row> rows = {{Mode::Value, "38400000-8CF0-11BD-B23E-10B96E40000D", true},
                                   {Mode::Value, "not_support", false},
                                   {Mode::Missing, "", false},
                                   {Mode::Zeros, "", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value.empty() ? "no value" : r.value);
        // A stored id is preferred on later runs, so the rows must not share the file. Otherwise
        // the second row would get the id of the first, which is upper case as well and would pass
        // upperUuid without anything having been made.
        fs::remove(storage.path / launcher::util::DeviceId::STORED_FILE);
        platform::Device::setAdvertisingId(r.mode, r.value);
        const std::string first = run();
        EXPECT_EQ(PlayerDataBase::instance().os, "system_android");
        EXPECT_TRUE(r.usesAdId ? first == r.value : upperUuid(first)) << first.size();
        // The same id on the next run, whatever the advertising id does meanwhile.
        platform::Device::setAdvertisingId(Mode::Zeros);
        // In the first row this proves that the advertising id was copied into the stored file,
        // since its source no longer gives it.
        EXPECT_EQ(run(), first);
    }
}

// The guest identity survives one damaged copy: a stored id that does not read falls back to the
// advertising id it was taken from, and a damaged advertising-id file leaves the stored id as it
// is. Only with both gone is a new id made, and the trace says so.
TEST_F(DeviceIds, AndroidKeepsTheGuestWhenOneStoredCopyIsDamaged) {
    using storage_damage::Damage;
    platform::Device::setPlatformKind(platform::PlatformKind::Android);
    const fs::path idFile = storage.path / launcher::util::DeviceId::STORED_FILE;
    const fs::path adFile = storage.path / ".advertising.json";
    for (Damage damage : storage_damage::allDamages()) {
        SCOPED_TRACE(storage_damage::name(damage));
        // remove_all copes with whatever the last damage left at the path: it takes a folder with
        // its contents, removes a link without following it, and accepts that nothing is there.
        fs::remove_all(idFile);
        fs::remove_all(adFile);
        const std::string first = run(); // the stand-in's advertising id, kept in both files
        ASSERT_TRUE(launcher::util::DeviceId::wellFormed(first));

        storage_damage::damage(idFile, damage, storage.path.parent_path() / "outside");
        std::optional<storage_damage::FifoWatch> fifo;
        // Opening a FIFO for reading blocks while nobody writes to it, so the watch must be in
        // place before run(). If rescued() is true, the read did wait and had to be released.
        if (damage == Damage::Fifo) fifo.emplace(idFile);
        EXPECT_EQ(run(), first);
        if (fifo) {
            EXPECT_FALSE(fifo->rescued());
        }
        fifo.reset();
        // The file holds the id and a newline. Its repair is also what the next step builds on:
        // once the advertising file is damaged, this copy is the one good source left.
        EXPECT_EQ(storage_damage::readFile(idFile), first + "\n") << "the stored copy is made whole again";

        storage_damage::damage(adFile, damage, storage.path.parent_path() / "outside");
        if (damage == Damage::Fifo) fifo.emplace(adFile);
        EXPECT_EQ(run(), first);
        fifo.reset();
    }
    // Both copies gone: a new guest, and the trace says so.
    platform::Trace::startCapture();
    // Deleting the stored file and setting the mode to Missing takes away both sources, so run()
    // has nothing to recover the id from.
    fs::remove_all(idFile);
    platform::Device::setAdvertisingId(platform::Device::AdvertisingIdMode::Missing);
    const std::string fresh = run();
    EXPECT_TRUE(upperUuid(fresh));
    bool said = false;
    // One pass checks two things: at least one line reports the new id, and no line contains the
    // id itself.
    for (const auto& line : platform::Trace::captured()) {
        said = said || line.find("device id: a new id was made") != std::string::npos;
        EXPECT_EQ(line.find(fresh), std::string::npos) << "the id never reaches the trace";
    }
    platform::Trace::stopCapture();
    EXPECT_TRUE(said);
}

// On iOS the keychain's id wins; when the keychain lost it, the copy stored after an earlier
// refusal comes back before a new one is made.
TEST_F(DeviceIds, IosTakesTheStoredCopyBackWhenTheKeychainLostItsId) {
    platform::Device::setPlatformKind(platform::PlatformKind::iOS);
    // While the keychain refuses, the id goes to the storage folder and the keychain stays without
    // one. Once it is available again, run() must find the stored copy and also write it back to
    // the keychain, which the last check reads.
    platform::Device::setKeychainAvailable(false);
    const std::string first = run(); // kept in storage/device-id
    platform::Device::setKeychainAvailable(true);
    EXPECT_EQ(run(), first);
    EXPECT_EQ(*platform::Device::keychain()->read("uuid"), first);
}

TEST_F(DeviceIds, OtherSystemsLeaveBothEmpty) {
    platform::Device::setPlatformKind(platform::PlatformKind::Other);
    // No id is made on such a system, so code that reads onlyID has to cope with an empty string.
    EXPECT_EQ(run(), "");
    EXPECT_EQ(PlayerDataBase::instance().os, "");
}

} // namespace
} // namespace lt

#include "LaunchOptions.h"
#include "platform/app/Trace.h"
#include "platform/display/Quad.h"
#include "util/FirstSceneExit.h"

namespace lt {
namespace {

TEST(LaunchOptions, CommandLineTable) {
    using launcher::LaunchOptions;
    std::string error;
    auto o = LaunchOptions::parse(
        {"--install", "/i", "--storage", "/s", "--windowed", "--headless", "--size", "1280x720"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->install, "/i");
    EXPECT_EQ(o->storage, "/s");
    EXPECT_TRUE(o->windowed);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    // The two folders in the opposite order show that the order is free. The checks below fix the
    // defaults: 1440 wide, not windowed, and 0 for an exit count that was not given.
    auto d = LaunchOptions::parse({"--storage", "/s", "--install", "/i"}, &error);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->windowed);
    EXPECT_EQ(d->width, 1440);
    EXPECT_EQ(d->exitAfterScene, 0);
    EXPECT_TRUE(d->storeFile.empty());
    auto e = LaunchOptions::parse({"--install", "/i", "--storage", "/s", "--exit-after-scene", "30",
                                   "--store", "/elsewhere/store.json"},
                                  &error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->exitAfterScene, 30);
    EXPECT_EQ(e->storeFile, "/elsewhere/store.json");
    EXPECT_FALSE(e->help);
    // --help wins wherever it stands, whatever else the line holds.
    for (const std::vector<std::string>& help :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--install", "/i", "--fast", "--help"}}) {
        // The third line lacks --storage and has the unknown --fast, each of which is refused in
        // the table below. With --help present neither counts as an error.
        auto h = LaunchOptions::parse(help, &error);
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->help);
    }
    EXPECT_NE(std::string(LaunchOptions::usage()).find("--storage DIR"), std::string::npos);
    // Besides a missing folder or an unknown option, the rows cover an option at the end without
    // its value, a size without a height, and numbers out of range. "0x10" is a width of 0 and a
    // height of 10, not a hexadecimal number, and "5x" shows that leading digits are not enough.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--install", "/i"},
             {"--storage", "/s"},
             {"--install", "/i", "--storage"},
             {"--install", "/i", "--storage", "/s", "--size", "12x"},
             {"--install", "/i", "--storage", "/s", "--size", "0x10"},
             {"--install", "/i", "--storage", "/s", "--fast"},
             {"--install", "/i", "--storage", "/s", "--exit-after-scene"},
             {"--install", "/i", "--storage", "/s", "--store"},
             {"--install", "/i", "--storage", "/s", "--exit-after-scene", "0"},
             {"--install", "/i", "--storage", "/s", "--exit-after-scene", "5x"},
             {"--install", "/i", "--storage", "/s", "--exit-after-scene", "-1"}}) {
        // Without this, the message of the previous row would satisfy the check that an error was
        // given.
        error.clear();
        EXPECT_FALSE(LaunchOptions::parse(bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

// The storage folder is made when missing; a folder that cannot serve is named with the reason.
TEST(LaunchOptions, FoldersAreMadeOrNamedWithTheSystemsReason) {
    using launcher::LaunchOptions;
    TempDir work("folders");
    // An ordinary file where a folder is wanted: the rows use it as the storage folder, as the
    // parent of one, and as the install folder.
    writeText(work.path / "plain-file", "x");
    struct Row {
        fs::path install, storage;
        bool ok;
        std::string names, reason;
    };
    // In the first row neither "new" nor "storage" exists, so missing parents are made as well.
    // The install folder is treated differently: it is never made here, and a missing one is an
    // error.
    const std::vector<Row> rows = {
        {work.path, work.path / "new/storage", true, "", ""},
        {work.path, work.path / "plain-file/storage", false, (work.path / "plain-file/storage").string(),
         "Not a directory"},
        {work.path, work.path / "plain-file", false, (work.path / "plain-file").string(), ""},
        {work.path / "missing", work.path / "s", false, (work.path / "missing").string(),
         "No such file or directory"},
        {work.path / "plain-file", work.path / "s", false, (work.path / "plain-file").string(),
         "not a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.install.string() + " " + row.storage.string());
        LaunchOptions o;
        o.install = row.install;
        o.storage = row.storage;
        std::string error;
        EXPECT_EQ(o.prepareFolders(&error), row.ok) << error;
        if (row.ok) {
            EXPECT_TRUE(fs::is_directory(row.storage));
            EXPECT_TRUE(o.storage.is_absolute());
            continue;
        }
        // The message must name the folder at fault as well as the reason, because either of the
        // two may be the wrong one.
        EXPECT_NE(error.find(row.names), std::string::npos) << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

// Only the first built view starts the count (the scene switch's line comes before its atlases),
// and only a loading screen gone after it the count of touchable frames. The traced counts are those
// of the frames that first drew the scene and first drew it uncovered, and the app quits once N
// frames of it uncovered are drawn.
TEST(FirstSceneExit, TracesTheFirstSceneFramesAndQuitsAfterItsFrames) {
    platform::testing::TestApp app(1440, 900);
    launcher::util::FirstSceneExit sceneExit(app.app(), 3);
    // The hook below raises this once a frame, so step n belongs to the n-th call of app.frame().
    int step = 0;
    // Quads 100 wide are set 110 apart, so those of one call do not overlap. A second call starts
    // at the left again and covers the earlier ones, which still count as quads.
    auto addQuads = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto q = platform::make<platform::Quad>(100, 100, 0x336699);
            q->setPosition(float(i * 110), 50);
            app.stage().addChild(q);
        }
    };
    auto cover = platform::make<platform::Quad>(500, 500, 0x000000);
    app.overlay().addChild(cover);
    // The test never calls sceneExit to report progress; the trace lines written here are what
    // moves it on. The scene's quads are added in the same step as its line, so they are part of
    // that frame's counts.
    platform::FrameHookHandle scene(platform::FramePhase::Assets, [&] {
        ++step;
        if (step == 1) platform::trace("loading screen hidden"); // before the scene: not counted
        if (step == 2) platform::trace("cutoverGame: Dravik_login shown");
        if (step == 4) {
            addQuads(2);
            platform::trace("view built: Dravik_login");
        }
        // A second view must neither restart the count nor replace the numbers of the first. Its
        // three quads make the later frames differ, so a wrong frame in the trace would show.
        if (step == 5) {
            addQuads(3);
            platform::trace("view built: Dravik_hall");
        }
        if (step == 7) {
            cover->setVisible(false);
            platform::trace("loading screen hidden");
        }
    });
    for (int i = 0; i < 4; ++i)
        app.frame();
    EXPECT_TRUE(sceneExit.shown());
    // The counter still reads 0 at the end of the frame in which the view was built and rises by
    // one with each later frame, so frames 5 and 6 make it 2.
    EXPECT_EQ(sceneExit.framesDrawn(), 0);
    // Taken as a copy right after frame 4, because the following frames change the numbers.
    const auto first = app.stats();
    ASSERT_GE(first.quads, 3);
    // Builds the expected text from measured numbers, as the draw calls are not fixed by the test.
    // With 2 draw calls and 3 quads, line("frame", s) gives "launcher: first scene frame: 2 draw
    // calls, 3 quads".
    auto line = [](const char* what, const platform::Renderer::Stats& s) {
        return std::string("launcher: first scene ") + what + ": " + std::to_string(s.drawCalls) +
               " draw calls, " + std::to_string(s.quads) + " quads";
    };
    app.frame();
    app.frame();
    EXPECT_EQ(sceneExit.framesDrawn(), 2);
    EXPECT_GT(app.stats().quads, first.quads);
    app.frame(); // step 7: uncovered
    const auto uncovered = app.stats();
    // Since the first scene frame, step 5 added three quads and step 7 hid the cover, which was
    // one: 3 - 1 = 2 more.
    EXPECT_EQ(uncovered.quads, first.quads + 2);
    EXPECT_EQ(sceneExit.framesTouchable(), 0);
    app.frame();
    app.frame();
    // Frame 7 uncovered the scene and left the counter at 0; frames 8 and 9 bring it to 2, one
    // short of the 3 given to the constructor. Frame 10 reaches it, and only then may the app be
    // quitting.
    EXPECT_EQ(sceneExit.framesTouchable(), 2);
    EXPECT_FALSE(app.app().quitting());
    app.frame();
    EXPECT_TRUE(app.app().quitting());
    std::vector<std::string> lines;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. It
    // drops the lines the hook itself traced.
    for (const auto& l : app.trace())
        if (l.rfind("launcher: ", 0) == 0) lines.push_back(l);
    // Comparing the whole list also fixes the order and rules out a second "frame" line for the
    // hall view.
    EXPECT_EQ(lines,
              (std::vector<std::string>{line("frame", first), line("touchable", uncovered),
                                        "launcher: quitting after 3 frames of the first scene uncovered"}));
}

} // namespace
} // namespace lt
