// The lobby music: where it comes from (package, storage, asset host), when it plays, and that it
// follows the app's activate and deactivate and the lobby's life.

#include "main/LobbyFixture.h"

#include "StorageDamage.h"
#include "com/core/util/AssetSound.h"

#include <chrono>
#include <optional>

namespace lobby_test {

using com::core::BaseConfig;
using devserver::Fault;
using platform::SoundCall;
using platform::SoundMixer;

namespace {
// The recorded plays and stops of the lobby music: "play@0", "stop", "volume:0.5".
std::vector<std::string> music() {
    std::vector<std::string> out;
    for (const auto& c : SoundMixer::calls()) {
        if (c.sound != "bgplay") continue;
        if (c.op == SoundCall::Op::Play) {
            EXPECT_EQ(c.loops, 10000000);
            out.push_back("play@" + std::to_string(int(c.startMs)));
        } else if (c.op == SoundCall::Op::Stop) {
            out.push_back("stop");
        } else if (c.op == SoundCall::Op::Volume) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "volume:%.2f", c.volume);
            out.push_back(buf);
        }
    }
    return out;
}
} // namespace

class Music : public Lobby {
protected:
    bool playing() {
        auto hall = HallMain::instance();
        return hall && hall->soundchannelHall != nullptr;
    }
    void viaTable() {
        HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
        com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    }
};

TEST_F(Music, ThePackagedMusicPlaysAndFollowsTheApp) {
    toLobby();
    ASSERT_TRUE(pumpUntil([this] { return playing(); }));
    EXPECT_EQ(music(), (std::vector<std::string>{"play@0", "volume:0.50"}));

    // Deactivate stops it; activate plays it again from its beginning.
    SoundMixer::clearCalls();
    entry->onDeactivate();
    entry->onActivate();
    EXPECT_EQ(music(), (std::vector<std::string>{"stop", "play@0", "volume:0.50"}));

    // The settings' music slider.
    SoundMixer::clearCalls();
    BaseConfig::bgMusicVolume = 80;
    HallHooks::lobby()->updateHallSoundVolume();
    EXPECT_EQ(music(), (std::vector<std::string>{"volume:0.80"}));

    // A second entry finds the sound loaded and starts at once, at the volume set meanwhile.
    SoundMixer::clearCalls();
    HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
    BaseConfig::bgMusicVolume = 30;
    EXPECT_EQ(music(), (std::vector<std::string>{"stop"}));
    // At the table there is no channel: the app's activate starts nothing.
    entry->onDeactivate();
    entry->onActivate();
    EXPECT_EQ(music(), (std::vector<std::string>{"stop"}));
    SoundMixer::clearCalls();
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    EXPECT_TRUE(playing());
    EXPECT_EQ(music(), (std::vector<std::string>{"play@0", "volume:0.30"}));

    // In a game the music is released.
    SoundMixer::clearCalls();
    PlayerDataBase::instance().isInGame = true;
    HallMainControl::instance()->playHallSound();
    EXPECT_FALSE(playing());
    EXPECT_EQ(music(), (std::vector<std::string>{"stop"}));
    entry->onActivate();
    EXPECT_EQ(music(), (std::vector<std::string>{"stop"}));
}

TEST_F(Music, MusicAskedForInTheBackgroundStartsAtTheNextActivate) {
    toLogin();
    entry->onDeactivate();
    guestIn();
    ASSERT_TRUE(drain());
    app->step(0.5);
    EXPECT_FALSE(playing());
    EXPECT_TRUE(music().empty());

    // Leaving forgets that it was due: nothing plays at the table.
    HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
    entry->onActivate();
    EXPECT_TRUE(music().empty());

    // The next lobby, again in the background: it plays once the app is back.
    entry->onDeactivate();
    com::control::MainControl::instance()->cutoverGame("Dravik_hall");
    ASSERT_TRUE(drain());
    EXPECT_FALSE(playing());
    entry->onActivate();
    EXPECT_TRUE(playing());
    EXPECT_EQ(music(), (std::vector<std::string>{"play@0", "volume:0.50"}));
}

// A client tree without the lobby music: it can come only from the asset host.
class HostedMusic : public Music {
protected:
    void SetUp() override {
        Music::SetUp();
        useClientTree({"core", "login", "hall"});
    }
    std::vector<std::string> downloads() {
        std::vector<std::string> paths;
        for (const auto& r : server->requests())
            if (r.server == "assets") paths.push_back(r.path);
        return paths;
    }
    fs::path stored() { return storage / "assets/Dravik_main/assets/audio/hall/bgplay.mp3"; }
    // A fresh start of the module on the same storage.
    void restart() {
        entry->removeFromParent();
        entry->dispose();
        entry.reset();
        toLogin();
    }
};

TEST_F(HostedMusic, IsDownloadedOnceStoredAndFoundInStorageAtTheNextStart) {
    toLobby();
    ASSERT_TRUE(pumpUntil([this] { return playing(); }));
    EXPECT_EQ(downloads(), (std::vector<std::string>{"/Dravik/bgplay.mp3"}));
    ASSERT_TRUE(fs::exists(stored()));
    EXPECT_EQ(fs::file_size(stored()),
              fs::file_size(installTree() / "assets/Dravik_main/assets/audio/hall/bgplay.mp3"));
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : fs::directory_iterator(stored().parent_path()))
        (void)e, ++files;
    EXPECT_EQ(files, 1);

    restart();
    guestIn();
    ASSERT_TRUE(pumpUntil([this] { return playing(); }));
    EXPECT_EQ(downloads().size(), 1u);
}

TEST_F(HostedMusic, AFailedDownloadStoresNothingAndIsTriedAgainAtTheNextEntry) {
    server->setAssetFault("bgplay.mp3", Fault::notFound());
    toLobby();
    ASSERT_TRUE(drain());
    app->step(0.5);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(fs::exists(stored()));
    EXPECT_TRUE(traced("lobby music: bgplay.mp3 not downloaded"));

    for (auto fault : {Fault::notJson(), Fault::truncated()}) {
        server->setAssetFault("bgplay.mp3", fault);
        viaTable();
        ASSERT_TRUE(drain());
        app->step(0.5);
        EXPECT_FALSE(playing());
        EXPECT_FALSE(fs::exists(stored()));
    }
    EXPECT_EQ(downloads().size(), 3u);

    server->clearFaults();
    viaTable();
    ASSERT_TRUE(pumpUntil([this] { return playing(); }));
    EXPECT_TRUE(fs::exists(stored()));
    EXPECT_EQ(downloads().size(), 4u);
}

TEST_F(HostedMusic, ADownloadThatIsNoSoundIsNeverStored) {
    // Answers of HTTP 200 that hold no sound: an empty body and a JSON text.
    for (auto fault : {Fault::empty(), Fault::reply("not a sound")}) {
        server->setAssetFault("bgplay.mp3", fault);
        if (hallScene())
            viaTable();
        else
            toLobby();
        ASSERT_TRUE(drain());
        app->step(0.5);
        EXPECT_FALSE(playing());
        EXPECT_FALSE(fs::exists(stored()));
        EXPECT_TRUE(traced("lobby music: bgplay.mp3 is not a sound"));
    }
    EXPECT_FALSE(traced("asset failed"));

    // The next entry asks again; the real file is kept and plays.
    server->clearFaults();
    viaTable();
    ASSERT_TRUE(pumpUntil([this] { return playing(); }));
    EXPECT_TRUE(fs::exists(stored()));
    EXPECT_EQ(downloads().size(), 3u);
}

// A stored music file that does not load is fetched again once per run, into its place; a second
// failure in the same run is not asked again.
TEST_F(HostedMusic, AStoredFileThatDoesNotLoadIsFetchedAgainOnceInItsPlace) {
    using storage_damage::Damage;
    toLobby();
    ASSERT_TRUE(pumpUntil([this] { return playing(); }));
    const std::string good = storage_damage::readFile(stored());
    std::size_t asked = downloads().size();
    // A file cut short or of random bytes may still decode (a stream is only opened here): it
    // plays as it is. What does not decode is fetched again.
    for (std::optional<Damage> damage :
         {std::optional<Damage>(), std::optional(Damage::Empty), std::optional(Damage::Directory),
          std::optional(Damage::Fifo), std::optional(Damage::LinkOut), std::optional(Damage::Unreadable)}) {
        SCOPED_TRACE(damage ? storage_damage::name(*damage) : "not a sound");
        if (damage)
            storage_damage::damage(stored(), *damage, storage.parent_path() / "outside");
        else
            storage_damage::writeFile(stored(), "not a sound at all");
        std::optional<storage_damage::FifoWatch> fifo;
        if (damage == Damage::Fifo) fifo.emplace(stored());
        com::core::util::AssetSound::resetRefetches(); // a new run
        restart();
        guestIn();
        ASSERT_TRUE(pumpUntil([this] { return playing(); }));
        EXPECT_EQ(downloads().size(), ++asked);
        EXPECT_TRUE(storage_damage::readFile(stored()) == good) << "the stored file is whole again";
        if (fifo) {
            EXPECT_FALSE(fifo->rescued());
        }
    }
    storage_damage::writeFile(stored(), "not a sound at all");
    com::core::util::AssetSound::resetRefetches();
    server->setAssetFault("bgplay.mp3", Fault::notFound());
    restart();
    guestIn();
    ASSERT_TRUE(drain());
    app->step(0.5);
    EXPECT_FALSE(playing());
    EXPECT_EQ(downloads().size(), asked + 1);
    viaTable();
    ASSERT_TRUE(drain());
    app->step(0.5);
    EXPECT_EQ(downloads().size(), asked + 1) << "fetched again once per run";
}

TEST_F(HostedMusic, ADownloadStillUnderWayWhenTheLobbyIsLeftPlaysNowhere) {
    auto slow = Fault::delayed(std::chrono::milliseconds(800));
    server->setAssetFault("bgplay.mp3", slow);
    toLogin();
    ASSERT_TRUE(app->tap("guestB"));
    ASSERT_TRUE(pumpUntil([this] { return hallScene() && hallScene()->loadingMusic(); }));
    HallHooks::lobby()->cutoverGame("Dravik_teenpatti");
    ASSERT_TRUE(drain()) << "the late answer has come";
    entry->onActivate();
    EXPECT_TRUE(music().empty());
    EXPECT_FALSE(root()->asset->hasSound("bgplay"));
}

} // namespace lobby_test
