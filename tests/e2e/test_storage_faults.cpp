// The stored state under damage, with the shipped launcher and module in the scripted player
// against the devserver: a baseline run leaves a storage folder with every file the client keeps
// (the module in storage, the device id and the advertising id, a receipt the server never
// confirmed, the lobby music and the table's sounds), then each run starts from a copy of it with
// one file damaged one way (missing, empty, cut short, random, a folder, a link out of storage, a
// FIFO, unreadable), or with the whole folder full or read-only. Every run must reach the lobby
// as the same guest and have the receipt credited, within a bound on the wall clock, without a
// crash; at the end the server holds one player and one credited order.
//
// Full and read-only storage need a mount namespace (a small full tmpfs, a read-only bind
// mount), made with unshare(1): as root directly, else in a user namespace. Unreadable is mode
// 000, which does not stop root: there a link to itself stands in (opening fails all the same).

#include "StorageDamage.h"
#include "e2e/Processes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using e2e::readAll;
using nlohmann::json;
using storage_damage::Damage;

namespace {

constexpr const char* kModule = "assets/Dravik_main";
constexpr const char* kMusic = "assets/Dravik_main/assets/audio/hall/bgplay.mp3";
constexpr const char* kSound = "assets/Dravik_main/assets/audio/teenpatti/poker_chaal.mp3";
constexpr const char* kPending = "pending_purchases.json";
constexpr int kCaseSeconds = 240;    // a run that takes longer has hung
constexpr std::size_t kParallel = 3; // runs at once in each group

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How a run's storage folder stands.
enum class Jail { None, Full, ReadOnly };

struct Case {
    Case(std::string what, std::string file, std::optional<Damage> damage, Jail jail, bool atTable)
        : what(std::move(what)), file(std::move(file)), damage(damage), jail(jail), atTable(atTable) {}
    std::string what;
    std::string file;             // relative to storage; empty for Full and ReadOnly
    std::optional<Damage> damage; // none: Full or ReadOnly
    Jail jail = Jail::None;
    bool atTable = false; // the run visits a table (its sounds)
    fs::path dir;         // the run's own folder
    std::unique_ptr<e2e::Child> child;
    std::unique_ptr<storage_damage::FifoWatch> fifo;
    int status = -1;
    bool timedOut = false;
    std::string out;
};

class StorageFaults : public ::testing::Test {
protected:
    std::unique_ptr<e2e::DevWorld> world;
    fs::path baseline, shots;

    static fs::path script(const char* name) { return e2e::sourceDir() / "tests/e2e/scripts" / name; }

    std::vector<std::string> playerArgs(const fs::path& storage, const fs::path& store,
                                        const fs::path& scriptFile, const fs::path& traceFile,
                                        bool quiet = true) const {
        std::vector<std::string> argv = {(e2e::buildDir() / "bin/teenpatti-player").string(),
                                         "--install",
                                         world->tree.string(),
                                         "--storage",
                                         storage.string(),
                                         "--store",
                                         store.string(),
                                         "--script",
                                         scriptFile.string(),
                                         "--shots",
                                         shots.string(),
                                         "--realtime",
                                         "--trace-file",
                                         traceFile.string()};
        if (quiet) argv.push_back("--quiet");
        return argv;
    }

    // The player as argv says, in a mount namespace where `storage` is a small full tmpfs holding
    // a copy of `source`, or `source` itself bound read-only at `storage`.
    static std::vector<std::string> jailed(Jail jail, const fs::path& storage, const fs::path& source,
                                           std::vector<std::string> argv) {
        // Full: the tmpfs filled to its last block after the copy; writes fail, reads do not.
        const char* mountStorage = jail == Jail::Full
                                       ? "mount -t tmpfs -o size=4m tmpfs \"$1\"; cp -a \"$2\"/. \"$1\"/; "
                                         "dd if=/dev/zero of=\"$1/.filler\" bs=4096 2>/dev/null || true"
                                       : "mount --bind \"$2\" \"$1\"; mount -o remount,bind,ro \"$1\"";
        std::vector<std::string> out = {"/usr/bin/unshare", "--mount", "--propagation", "private"};
        if (::geteuid() != 0) out.insert(out.begin() + 1, {"--user", "--map-root-user"});
        out.insert(out.end(), {"/bin/sh", "-c",
                               std::string("set -e; ") + mountStorage +
                                   "; echo 'storage jail: ready'; shift 2; exec \"$@\"",
                               "jail", storage.string(), source.string()});
        out.insert(out.end(), argv.begin(), argv.end());
        return out;
    }

    void runMatrix(const std::string& name, std::vector<Case> cases);

    // The baseline storage folder, made by one run from nothing.
    ::testing::AssertionResult makeBaseline() {
        baseline = world->work / "baseline";
        const fs::path trace = shots / "storage-baseline.trace";
        e2e::Child p(playerArgs(baseline, world->work / "baseline.store.json",
                                script("storage-baseline.play"), trace));
        const int status = p.wait(600000);
        std::ofstream(shots / "storage-baseline.out") << p.output();
        if (status != 0) return ::testing::AssertionFailure() << p.output() << "\n" << world->serverLog();
        // The module in storage, as an update leaves it: the install tree's files, linked.
        const fs::path from = world->tree / kModule, to = baseline / kModule;
        for (const char* f : {"Dravik_main.so", "manifest.sha256", "config.xml"}) {
            fs::remove(to / f);
            fs::create_hard_link(from / f, to / f);
        }
        for (const char* f : {"device-id", ".advertising.json", kPending, kMusic, kSound})
            if (!fs::is_regular_file(baseline / f))
                return ::testing::AssertionFailure() << "the baseline lacks " << f;
        return ::testing::AssertionSuccess();
    }

    void startCase(Case& c, std::size_t index) {
        c.dir = world->work / "cases" / std::to_string(index);
        fs::remove_all(c.dir);
        fs::create_directories(c.dir);
        const fs::path storage = c.dir / "storage", store = c.dir / "store.json";
        fs::copy_file(world->work / "baseline.store.json", store);
        fs::path source = storage;
        if (c.jail == Jail::None) {
            e2e::copyTree(baseline, storage);
            if (c.damage) storage_damage::damage(storage / c.file, *c.damage, c.dir / "outside");
            if (c.damage == Damage::Fifo)
                c.fifo = std::make_unique<storage_damage::FifoWatch>(storage / c.file);
        } else {
            // Without the module in storage (the packaged one runs): its copy would fill memory.
            source = c.dir / "source";
            e2e::copyTree(baseline, source);
            for (const char* f : {"Dravik_main.so", "manifest.sha256", "config.xml"})
                fs::remove(source / kModule / f);
            fs::create_directories(storage);
            if (c.jail == Jail::ReadOnly) {
                fs::remove_all(storage);
                fs::copy(source, storage, fs::copy_options::recursive);
                source = storage;
            }
        }
        std::ofstream run(c.dir / "run.play");
        run << "include " << script("storage-case.play").string() << "\n";
        if (c.atTable) run << "include " << script("storage-case-table.play").string() << "\n";
        run.close();
        auto argv = playerArgs(storage, store, c.dir / "run.play", c.dir / "trace.txt");
        if (c.jail != Jail::None) argv = jailed(c.jail, storage, source, argv);
        c.child = std::make_unique<e2e::Child>(argv);
    }
};

// Each file (with whether its run visits a table) in every damage; with `jails`, the folder full
// and read-only.
std::vector<Case> matrix(const std::vector<std::pair<std::string, bool>>& files, bool jails) {
    std::vector<Case> cases;
    for (const auto& [file, atTable] : files)
        for (Damage d : storage_damage::allDamages())
            cases.emplace_back(file + " " + storage_damage::name(d), file, d, Jail::None, atTable);
    if (jails) {
        cases.emplace_back("the storage folder full", "", std::nullopt, Jail::Full, false);
        cases.emplace_back("the storage folder read-only", "", std::nullopt, Jail::ReadOnly, false);
    }
    return cases;
}

} // namespace

// The runs of one group of cases against a world and a baseline of their own (the groups run as
// CTest tests of their own, side by side).
void StorageFaults::runMatrix(const std::string& name, std::vector<Case> cases) {
    e2e::WorldOptions options;
    options.update = false; // the install tree's module, announced as it is
    options.soundsOnAssetHost = true;
    world = std::make_unique<e2e::DevWorld>(name,
                                            std::vector<std::string>{"--bots", "2", "--seed", "7", "--fault",
                                                                     "purchaseSuccessVerify=drop:repeats*1"},
                                            options);
    ASSERT_TRUE(world->ready()) << world->problem;
    shots = e2e::buildDir() / "screenshots" / "player" / "storage";
    fs::create_directories(shots);
    ASSERT_TRUE(makeBaseline());
    const std::string baselineId = readAll(baseline / "device-id");
    const std::string music = readAll(baseline / kMusic), sound = readAll(baseline / kSound);

    std::deque<std::pair<Case*, std::size_t>> waiting;
    for (std::size_t i = 0; i < cases.size(); ++i)
        waiting.push_back({&cases[i], i});
    std::vector<Case*> running;
    std::map<Case*, std::chrono::steady_clock::time_point> started;
    while (!waiting.empty() || !running.empty()) {
        while (running.size() < kParallel && !waiting.empty()) {
            auto [c, index] = waiting.front();
            waiting.pop_front();
            startCase(*c, index);
            started[c] = std::chrono::steady_clock::now();
            running.push_back(c);
        }
        for (auto it = running.begin(); it != running.end();) {
            Case& c = **it;
            auto status = c.child->finished();
            const bool late =
                std::chrono::steady_clock::now() - started[&c] > std::chrono::seconds(kCaseSeconds);
            if (!status && !late) {
                ++it;
                continue;
            }
            c.timedOut = !status;
            c.status = status.value_or(-1);
            c.child->readNow();
            c.out = c.child->output();
            c.child.reset(); // ends a run that hung
            it = running.erase(it);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const std::string kCredited = "shop: purchaseSuccessVerify answered (credited), 0 pending";
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string trace = readAll(c.dir / "trace.txt");
        std::ofstream(c.dir / "out.txt") << c.what << "\n" << c.out;
        if (c.jail != Jail::None && !contains(c.out, "storage jail: ready")) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no mount namespace here: " << c.out.substr(0, 300)
                      << "\n";
            continue;
        }
        EXPECT_FALSE(c.timedOut) << "hung past " << kCaseSeconds << " s\n" << c.out;
        EXPECT_EQ(c.status, 0) << c.out;
        EXPECT_FALSE(contains(c.out, "AddressSanitizer") || contains(c.out, "runtime error:")) << c.out;
        EXPECT_TRUE(contains(trace, kCredited)) << "the receipt is credited";
        if (c.fifo) {
            EXPECT_FALSE(c.fifo->rescued()) << "a read waited on the FIFO";
        }
        // The store's own record is used up once the server has credited it.
        const json store = json::parse(readAll(c.dir / "store.json"), nullptr, false);
        EXPECT_TRUE(store.is_object() && store["owned"].empty()) << readAll(c.dir / "store.json");
        if (c.jail != Jail::None || !c.damage) continue;
        const fs::path storage = c.dir / "storage";
        const Damage d = *c.damage;
        const bool loads = d == Damage::CutShort || d == Damage::Random; // may still decode
        if (c.file == "device-id") {
            EXPECT_EQ(readAll(storage / "device-id"), baselineId) << "taken again from the advertising id";
        } else {
            EXPECT_EQ(readAll(storage / "device-id"), baselineId);
        }
        if (c.file == kMusic && !loads) {
            EXPECT_TRUE(contains(trace, "lobby music: bgplay.mp3 downloaded and kept"));
            EXPECT_TRUE(readAll(storage / kMusic) == music) << "the music is whole again";
        }
        if (c.file == kSound && !loads && d != Damage::Missing) {
            EXPECT_TRUE(contains(trace, "TableSounds: poker_chaal.mp3 does not load; fetched again"));
            EXPECT_TRUE(readAll(storage / kSound) == sound) << "the sound is whole again";
        }
        if (c.file == "armmy_info.data" && d != Damage::Missing) {
            EXPECT_NE(fs::symlink_status(storage / c.file).type(), fs::file_type::not_found)
                << "left as it was";
        }
    }

    // One guest all along, and the receipt credited exactly once.
    const json state = json::parse(readAll(world->state), nullptr, false);
    ASSERT_TRUE(state.is_object()) << readAll(world->state);
    EXPECT_EQ(state["players"].size(), 1u) << "no run made a new guest";
    EXPECT_EQ(state["orders"].size(), 1u);
    int purchases = 0;
    for (const auto& p : state["players"])
        for (const auto& h : p["history"])
            purchases += h["type"] == 3;
    EXPECT_EQ(purchases, 1);
}

TEST_F(StorageFaults, TheModuleVersionAndManifestDamagedEachWayStillReachTheLobby) {
    runMatrix("e2e_storage_version", matrix({{std::string(kModule) + "/config.xml", false},
                                             {std::string(kModule) + "/manifest.sha256", false}},
                                            false));
}

TEST_F(StorageFaults, TheModuleFileDamagedEachWayStillReachesTheLobby) {
    runMatrix("e2e_storage_module", matrix({{std::string(kModule) + "/Dravik_main.so", false}}, false));
}

TEST_F(StorageFaults, TheIdentityAndReceiptFilesDamagedEachWayLoseNoAccountAndNoReceipt) {
    runMatrix("e2e_storage_identity",
              matrix({{"device-id", false}, {".advertising.json", false}, {kPending, false}}, false));
}

TEST_F(StorageFaults, TheSoundsAndTheAccountsFileDamagedEachWayStillReachTheLobby) {
    runMatrix("e2e_storage_sounds",
              matrix({{"armmy_info.data", false}, {kMusic, false}, {kSound, true}}, false));
}

TEST_F(StorageFaults, AFullOrReadOnlyStorageFolderStillReachesTheLobby) {
    runMatrix("e2e_storage_jails", matrix({}, true));
}

// The purchase the full storage could not keep, the game killed right after: the next start, with
// room again, has the store's own record verified at the lobby entry and credited once.
TEST_F(StorageFaults, APurchaseOnAFullStorageSurvivesAKillAndIsCreditedOnceAtTheNextLobbyEntry) {
    e2e::WorldOptions options;
    options.update = false;
    world = std::make_unique<e2e::DevWorld>("e2e_storage_kill",
                                            std::vector<std::string>{"--bots", "2", "--seed", "7", "--fault",
                                                                     "purchaseSuccessVerify=drop:repeats*1"},
                                            options);
    ASSERT_TRUE(world->ready()) << world->problem;
    shots = e2e::buildDir() / "screenshots" / "player";
    fs::create_directories(shots / "storage");
    const fs::path storage = world->work / "storage", store = world->work / "store.json";
    {
        e2e::Child p(playerArgs(storage, store, script("faults-new-player.play"), world->work / "new.trace"));
        ASSERT_EQ(p.wait(300000), 0) << p.output();
    }
    const fs::path source = world->work / "source", fullStorage = world->work / "full-storage";
    e2e::copyTree(storage, source);
    fs::create_directories(fullStorage);
    e2e::Child full(jailed(Jail::Full, fullStorage, source,
                           playerArgs(fullStorage, store, script("storage-full-purchase.play"),
                                      world->work / "full.trace", false)));
    if (!full.waitFor(std::regex("storage jail: ready"), 60000))
        GTEST_SKIP() << "no mount namespace here: " << full.output();
    ASSERT_TRUE(full.waitFor(std::regex("ok +[^\n]*screenshot storage/purchase-not-kept\\.png"), 240000))
        << full.output();
    EXPECT_TRUE(fs::exists(shots / "storage/purchase-not-kept.png"));
    EXPECT_NE(full.output().find("the player is told the purchases are kept only until the game closes"),
              std::string::npos);
    full.kill(SIGKILL);
    json kept = json::parse(readAll(store), nullptr, false);
    ASSERT_TRUE(kept.is_object() && kept["owned"].size() == 1u) << readAll(store);

    // Room again: the storage folder as it was, which the full run could not change.
    e2e::Child next(playerArgs(storage, store, script("storage-case.play"), world->work / "next.trace"));
    ASSERT_EQ(next.wait(300000), 0) << next.output() << world->serverLog();
    const std::string trace = readAll(world->work / "next.trace");
    EXPECT_TRUE(contains(trace, "shop: 1 store items owned and not credited yet")) << trace;
    kept = json::parse(readAll(store), nullptr, false);
    EXPECT_TRUE(kept.is_object() && kept["owned"].empty()) << readAll(store);
    const json state = json::parse(readAll(world->state), nullptr, false);
    ASSERT_TRUE(state.is_object() && state["players"].size() == 1u) << readAll(world->state);
    EXPECT_EQ(state["orders"].size(), 1u);
    int purchases = 0;
    for (const auto& h : state["players"][0]["history"])
        purchases += h["type"] == 3;
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(state["players"][0]["coins"], 13000 + 50000);
}
