// The table module's root and facade through the real entry, the table's sounds from storage,
// the install folder and the asset host, and the effect player.

#include "RootFixture.h"
#include "StorageDamage.h"

#include "com/core/util/SoundManager.h"
#include "com/teenpatti/view/PlayingGameTip.h"
#include "platform/assets/AssetManager.h"

using namespace tableroot_test;
using com::control::MainControl;
using com::core::PlayerDataBase;
using com::core::util::SoundManager;
using com::teenpatti::TableSounds;
using com::teenpatti::TeenpattiMainControl;
using com::teenpatti::UtilTeenpatti;
using com::teenpatti::control::TableHooks;

namespace {
int plays(const std::string& sound, double* volume = nullptr) {
    int n = 0;
    for (const auto& c : platform::SoundMixer::calls())
        if (c.op == platform::SoundCall::Op::Play && c.sound == sound) {
            ++n;
            if (volume) *volume = c.volume;
        }
    return n;
}
} // namespace

TEST_F(TableRoot, TheFirstVisitLoadsBehindTheLoadingScreenALaterOneBuildsAtOnce) {
    startAndLoad();
    settle();
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    EXPECT_TRUE(PlayerDataBase::instance().isInGame);
    EXPECT_TRUE(entry->loadingScreen()->visible());
    EXPECT_FALSE(gameScene()) << "the screen waits for the atlases";
    EXPECT_EQ(recording->count("log:加入桌子载入界面"), 1);
    EXPECT_EQ(root()->contentScene->getChildAt(-1)->name(), "teenpattiMain");
    ASSERT_TRUE(pumpUntil([this] { return gameScene() != nullptr; }));
    EXPECT_TRUE(root()->asset->hasTexture("game_bg"));
    EXPECT_EQ(root()->contentScene->numChildren(), 1) << "the screen replaces the root";
    auto facade = TeenpattiMainControl::instance();
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade->teenpattiMain->parent(), nullptr);
    EXPECT_EQ(facade->gameScene, gameScene());
    EXPECT_EQ(recording->count("log:桌子界面"), 1);
    EXPECT_FALSE(root()->busyScene->visible()) << "no connection, no busy overlay";
    settle();

    // Back without a controller's connection: the leave hook takes the player to the lobby.
    TableHooks::setControllerFactory({});
    facade->showplayeringGameTip();
    auto tip = facade->teenpattiMain->playeringGameTip;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->parent(), root()->popupLayer.get());
    EXPECT_FLOAT_EQ(tip->y(), 255);
    EXPECT_FLOAT_EQ(tip->x(), std::floor((1440 - tip->width()) / 2));
    ASSERT_TRUE(TableHooks::leave());
    EXPECT_EQ(currentScene()->name(), "scene:Dravik_hall");
    EXPECT_EQ(recording->count("end:退出桌子"), 1);
    EXPECT_FALSE(TeenpattiMainControl::instance());
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    EXPECT_EQ(PlayerDataBase::instance().loadBgType, 2u);
    EXPECT_TRUE(tip->isDisposed());
    EXPECT_FALSE(TableHooks::leave()) << "the root cleared its hook";

    // The second visit builds the screen inside the root's construction, on top of the layer.
    ScriptedController::registerFactory(&latest);
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    EXPECT_FALSE(entry->loadingScreen()->visible());
    EXPECT_EQ(recording->count("log:加入桌子载入界面"), 1) << "no loading this time";
    ASSERT_TRUE(gameScene());
    EXPECT_EQ(root()->contentScene->numChildren(), 1);
    EXPECT_EQ(root()->contentScene->getChildAt(-1), gameScene());
    EXPECT_TRUE(latest.lock()) << "the desk got its controller";

    // Any other switch ends the visit too, once.
    TeenpattiMainControl::instance()->showplayeringGameTip();
    MainControl::instance()->cutoverGame("Dravik_login");
    EXPECT_EQ(recording->count("end:退出桌子"), 2);
    EXPECT_FALSE(TeenpattiMainControl::instance());
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
    EXPECT_TRUE(latest.expired()) << "the controller went with its desk";
}

TEST_F(TableRoot, TheWaitingTipIsMadeAgainAfterASwitchDisposedIt) {
    startAndLoad();
    settle();
    enterTable();
    auto facade = TeenpattiMainControl::instance();
    table->waiting();
    auto tip = facade->teenpattiMain->playeringGameTip;
    ASSERT_TRUE(tip);
    root()->popupLayer->removeChildren(0, -1, true); // as a switch of the popup layer does
    table->waiting();
    auto again = facade->teenpattiMain->playeringGameTip;
    ASSERT_TRUE(again);
    EXPECT_NE(again, tip);
    EXPECT_EQ(again->parent(), root()->popupLayer.get());
    desk->waitingTip(false);
    EXPECT_FALSE(facade->teenpattiMain->playeringGameTip);
    EXPECT_EQ(root()->popupLayer->numChildren(), 0);
}

TEST_F(TableRoot, AtlasesFoundNowhereTakeThePlayerBackToTheLobby) {
    startAndLoad();
    settle();
    platform::Files::setInstallDir(installWithout({"core"}));
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    EXPECT_FALSE(entry->loadingScreen()->visible());
    ASSERT_TRUE(root()->alertScene);
    auto text = std::dynamic_pointer_cast<platform::TextField>(app->find("alertText"));
    ASSERT_TRUE(text);
    EXPECT_NE(text->text().find("could not be loaded"), std::string::npos);
    EXPECT_FALSE(app->find("alertCancel") && app->find("alertCancel")->visible()) << "one button";
    EXPECT_TRUE(PlayerDataBase::instance().isInGame);
    app->step(0.5);
    ASSERT_TRUE(app->tap("alertOk"));
    ASSERT_TRUE(
        app->runUntil([this] { return currentScene() && currentScene()->name() == "scene:Dravik_hall"; }, 3));
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
    EXPECT_EQ(recording->count("end:退出桌子"), 1);
}

TEST_F(TableRoot, ARefusalWhileTheLoadingBarFinishesIsSeenAndAnsweredAtOnce) {
    startAndLoad();
    settle();
    // The table answers a moment after the screen connects, as a refused join does, while the
    // loading screen is still finishing its bar over the built table.
    TableHooks::setConnector([]() -> std::shared_ptr<void> {
        platform::Juggler::main().delayCall(
            [] {
                MainControl::instance()->showAlertScene("The table is full today", 1,
                                                        [] { TableHooks::leave(); });
            },
            0.1);
        return nullptr;
    });
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    ASSERT_TRUE(pumpUntil([this] { return gameScene() != nullptr; }));
    ASSERT_TRUE(entry->loadingScreen()->visible()) << "the bar still finishing";
    ASSERT_TRUE(app->runUntil([this] { return root()->alertScene != nullptr; }, 1));
    EXPECT_FALSE(entry->loadingScreen()->visible()) << "nothing covers the alert";
    EXPECT_FALSE(entry->progressLayer()->visible());
    app->step(0.5); // the alert's opening, well before the bar would have hidden itself
    app->screenshot("table_refused_while_loading.png");
    ASSERT_TRUE(app->tap("alertOk"));
    ASSERT_TRUE(
        app->runUntil([this] { return currentScene() && currentScene()->name() == "scene:Dravik_hall"; }, 3))
        << "the tap reached the alert";
    EXPECT_FALSE(PlayerDataBase::instance().isInGame);
}

TEST_F(TableRoot, SoundsComeFromTheFolderThatHoldsTheProbe) {
    startServer();
    // Storage holds the probe but not "hhts": every sound is taken from storage all the same.
    auto folder = storage / TableSounds::soundFolder();
    fs::create_directories(folder);
    for (const auto& f : TableSounds::soundNames())
        if (f != "hhts.mp3")
            fs::copy_file(frame_test::installTree() / TableSounds::soundFolder() / f, folder / f);
    startAndLoad();
    settle();
    enterTable();
    ASSERT_TRUE(pumpUntil([] { return UtilTeenpatti::assetLoadComplete; }));
    EXPECT_TRUE(root()->asset->hasSound("dscj-jb"));
    EXPECT_TRUE(root()->asset->hasSound("poker_see2"));
    EXPECT_FALSE(root()->asset->hasSound("hhts")) << "asked of storage only";
    EXPECT_TRUE(traced("hhts"));
    EXPECT_TRUE(assetRequests().empty()) << "nothing asked of the asset host";
    EXPECT_EQ(TableSounds::instance().walkPosition(), 0u) << "no walk ran";
}

// Stored effects that stand damaged in the probe's folder (random bytes, a FIFO, a folder, a link
// out of storage) are fetched again once each, in their storage place; a missing one is not
// fetched; a later visit asks nothing more.
TEST_F(TableRoot, DamagedStoredSoundsAreFetchedAgainOnceInTheirPlace) {
    using storage_damage::Damage;
    startServer();
    auto folder = storage / TableSounds::soundFolder();
    fs::create_directories(folder);
    for (const auto& f : TableSounds::soundNames())
        fs::copy_file(frame_test::installTree() / TableSounds::soundFolder() / f, folder / f);
    const std::map<std::string, Damage> damaged = {{"poker_chaal.mp3", Damage::Random},
                                                   {"hhts.mp3", Damage::Fifo},
                                                   {"jdpk.mp3", Damage::Directory},
                                                   {"liangpai.mp3", Damage::LinkOut}};
    std::optional<storage_damage::FifoWatch> fifo;
    for (const auto& [file, damage] : damaged) {
        storage_damage::damage(folder / file, damage, storage.parent_path() / "outside");
        if (damage == Damage::Fifo) fifo.emplace(folder / file);
    }
    storage_damage::damage(folder / "timeCount.mp3", Damage::Missing, {});
    startAndLoad();
    settle();
    enterTable();
    ASSERT_TRUE(
        pumpUntil([] { return UtilTeenpatti::assetLoadComplete && !TableSounds::instance().downloading(); }));
    ASSERT_TRUE(
        pumpUntil([this] { return assetRequests().size() >= 4 && !TableSounds::instance().downloading(); }));
    auto asked = assetRequests();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"hhts.mp3", "jdpk.mp3", "liangpai.mp3", "poker_chaal.mp3"}));
    for (const auto& [file, damage] : damaged) {
        EXPECT_TRUE(root()->asset->hasSound(platform::AssetManager::assetName(file))) << file;
        EXPECT_EQ(storage_damage::readFile(folder / file),
                  storage_damage::readFile(frame_test::installTree() / TableSounds::soundFolder() / file))
            << file;
    }
    if (fifo) {
        EXPECT_FALSE(fifo->rescued());
    }

    server->clearRequests();
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    app->step(0.5);
    EXPECT_TRUE(assetRequests().empty());
}

TEST_F(TableRoot, WithNoSoundAnywhereTheWalkAsksTheAssetHostForEachInOrder) {
    startServer();
    // Five files fail on the asset host, each its own way; the first one is slow.
    using devserver::Fault;
    const std::map<std::string, Fault> faults = {{"dscj-win.mp3", Fault::notFound()},
                                                 {"jdpk.mp3", Fault::notJson()},
                                                 {"poker_see2.mp3", Fault::drop()},
                                                 {"timeCount.mp3", Fault::truncated()},
                                                 {"liangpai.mp3", Fault::empty()}};
    for (const auto& [file, fault] : faults)
        server->setAssetFault(file, fault);
    server->setAssetFault("dscj-jb.mp3", Fault::delayed(std::chrono::milliseconds(300)));
    startAndLoad();
    settle();
    platform::Files::setInstallDir(installWithout({"core", "teenpatti"}));
    enterTable();
    EXPECT_EQ(TableSounds::instance().currentDownload(), "dscj-jb.mp3");
    // Leaving while that download is in flight: the walk goes on without the table.
    ASSERT_TRUE(TableHooks::leave());
    ASSERT_TRUE(pumpUntil([] { return UtilTeenpatti::assetLoadComplete; }, 20));
    // A connection dropped without an answer may be asked again once by the HTTP client itself,
    // when it had reused that connection; the walk asks for each file once.
    auto asked = assetRequests();
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, TableSounds::soundNames()) << "each once, in list order, failures skipped";
    for (const auto& f : TableSounds::soundNames()) {
        const bool fails = faults.count(f) != 0;
        EXPECT_EQ(root()->asset->hasSound(platform::AssetManager::assetName(f)), !fails) << f;
        EXPECT_EQ(fs::exists(storage / TableSounds::soundFolder() / f), !fails) << f;
    }
    EXPECT_TRUE(traced("TableSounds: not a sound: liangpai.mp3")) << "an empty body is no sound";
    EXPECT_FALSE(TableSounds::instance().walking());
    EXPECT_EQ(TableSounds::instance().walkPosition(), TableSounds::soundNames().size());

    // A later visit finds the walk ended: it loads an empty queue and asks nothing.
    server->clearRequests();
    MainControl::instance()->cutoverGame("Dravik_teenpatti");
    app->step(0.2);
    EXPECT_TRUE(assetRequests().empty());
}

TEST_F(TableRoot, AMissingEffectIsFetchedOnceAfterTheSoundsLoadedAndHeardNextTime) {
    startServer();
    startAndLoad();
    settle();
    PlayerDataBase::instance().onActivate = true;
    enterTable();
    // While the table's sounds load, a missing one is silent and not fetched.
    ASSERT_FALSE(UtilTeenpatti::assetLoadComplete);
    SoundManager::getInstance().playGameSound("card");
    ASSERT_TRUE(pumpUntil([] { return UtilTeenpatti::assetLoadComplete; }));
    app->step(0.1);
    EXPECT_TRUE(assetRequests().empty());
    EXPECT_EQ(plays("card"), 0);
    // After: however often it is played while missing, one fetch.
    for (int i = 0; i < 4; ++i)
        table->beginHand(0);
    ASSERT_TRUE(pumpUntil([this] { return root()->asset->hasSound("card"); }));
    EXPECT_EQ(assetRequests(), (std::vector<std::string>{"card.mp3"}));
    EXPECT_EQ(plays("card"), 0);
    EXPECT_TRUE(fs::exists(storage / TableSounds::soundFolder() / "card.mp3"));
    table->beginHand(0);
    double volume = -1;
    EXPECT_EQ(plays("card", &volume), 1);
    EXPECT_DOUBLE_EQ(volume, 0.5);
    EXPECT_EQ(assetRequests().size(), 1u);
}

TEST_F(TableRoot, EffectsPlayOnlyAtATableAtTheVolumeOfTheirStart) {
    startAndLoad();
    settle();
    PlayerDataBase::instance().onActivate = true;
    enterTable();
    ASSERT_TRUE(pumpUntil([] { return UtilTeenpatti::assetLoadComplete; }));
    auto& sm = SoundManager::getInstance();
    sm.playGameSound("hhts");
    double v = -1;
    EXPECT_EQ(plays("hhts", &v), 1);
    EXPECT_DOUBLE_EQ(v, 0.5) << "the default effect volume is 50";
    com::core::BaseConfig::gameSoundVolume = 80;
    sm.playGameSound("jdpk");
    EXPECT_EQ(plays("jdpk", &v), 1);
    EXPECT_DOUBLE_EQ(v, 0.8);
    // In the background new plays are silent; the running ones keep their volume.
    PlayerDataBase::instance().onActivate = false;
    sm.playGameSound("liangpai");
    EXPECT_EQ(plays("liangpai", &v), 1);
    EXPECT_DOUBLE_EQ(v, 0);
    for (const auto& c : platform::SoundMixer::calls())
        EXPECT_NE(c.op, platform::SoundCall::Op::Volume) << "no running play is touched";
    PlayerDataBase::instance().onActivate = true;
    com::core::BaseConfig::gameSoundVolume = 0;
    sm.playGameSound("jiazhuchouma");
    EXPECT_EQ(plays("jiazhuchouma", &v), 1);
    EXPECT_DOUBLE_EQ(v, 0);
    // Bets arriving together make one play (a second on the same mixer period would only double
    // it), while another effect in the same frame plays too; two frames later a bet plays again.
    com::core::BaseConfig::gameSoundVolume = 50;
    app->step(1.0 / 60);
    app->step(1.0 / 60);
    sm.playGameSound("jiazhuchouma");
    sm.playGameSound("jiazhuchouma");
    sm.playGameSound("hhts");
    EXPECT_EQ(plays("jiazhuchouma"), 2);
    EXPECT_EQ(plays("hhts"), 2);
    app->step(1.0 / 60);
    sm.playGameSound("jiazhuchouma");
    EXPECT_EQ(plays("jiazhuchouma"), 2);
    app->step(1.0 / 60);
    sm.playGameSound("jiazhuchouma");
    EXPECT_EQ(plays("jiazhuchouma"), 3);
    // Away from the table nothing plays, a loaded sound included.
    com::core::BaseConfig::gameSoundVolume = 50;
    PlayerDataBase::instance().isInGame = false;
    app->step(1.0 / 60);
    app->step(1.0 / 60);
    sm.playGameSound("hhts");
    EXPECT_EQ(plays("hhts"), 2);
}

TEST(UtilTeenpatti, CuteNumToSuffixCutsGroupsAndNeverWraps) {
    const std::pair<double, const char*> cases[] = {
        {99999, "99,999"},        {100000, "1Lakh"}, {123456789, "1,234Lakh"},
        {999999999, "9,999Lakh"}, {1e9, "100Crore"}, {4294967295.0, "429Crore"},
        {1234.9, "1,234"},        {-1, "0"},         {std::nan(""), "0"},
        {5e9, "500Crore"},        {0, "0"},          {1e300, "922,337,203,685Crore"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(UtilTeenpatti::cuteNumToSuffix(amount), text) << amount;
    EXPECT_EQ(UtilTeenpatti::groupedAmount(1234567), "1,234,567");
    EXPECT_EQ(UtilTeenpatti::groupedAmount(-1234), "-1,234");
    EXPECT_EQ(UtilTeenpatti::groupedAmount(1234.5), "1234.5");
    EXPECT_EQ(UtilTeenpatti::groupedAmount(std::nan("")), "0");
    EXPECT_EQ(UtilTeenpatti::cutName("abcdefghijkl", 10), "abcdefghij");
    EXPECT_EQ(UtilTeenpatti::cutName("short", 10), "short");
}
