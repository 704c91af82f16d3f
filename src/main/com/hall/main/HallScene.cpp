/*
 * Builds the lobby's main screen, finds its background music and takes both down again. create()
 * returns a scene that may still be empty; build() fills it once the atlases are there, starts its
 * control, then the music, and last tells the lobby controller. The music walk handles one name at
 * a time: a file found on the device is queued, a missing one is downloaded, and the walk resumes
 * from the download's callback. When the names are used up the queue is loaded and the controller
 * is asked to play. The callbacks that come later are bound weakly to the scene, and dispose()
 * cancels a running download.
 */
#include "com/hall/main/HallScene.h"

#include "Main.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/hall/control/HallMainControl.h"
#include "com/hall/main/DevelopmentAlertScene.h"
#include "com/hall/main/GetFree.h"
#include "com/hall/main/HallBars.h"
#include "com/hall/main/HallMain.h"
#include "com/hall/main/LogoPanel.h"
#include "com/hall/main/PlayerInfo.h"
#include "com/hall/main/RoomFirstLevel.h"
#include "com/hall/util/HallUtil.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/assets/AssetManager.h"
#include "platform/event/TouchEvent.h"
#include "platform/io/Files.h"
#include "platform/media/Sound.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace com::hall::main {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::util::picture;
using com::core::util::SharedAssets;
using control::HallHooks;
using control::HallMainControl;

namespace {
constexpr float kStageW = 1440, kStageH = 900;
// A music file is a few megabytes at most; anything larger is not ours.
constexpr std::size_t kMusicMaxBytes = 16u << 20;

// Takes the field by reference so that it ends up null, and accepts a null field, which lets a
// scene be disposed before it was built. The field holds the child alive between leaving the
// parent and being disposed.
template <class T> void removeAndDispose(std::shared_ptr<T>& child) {
    if (!child) return;
    child->removeFromParent();
    child->dispose();
    child.reset();
}
} // namespace

std::shared_ptr<HallScene> HallScene::create(const std::shared_ptr<HallMainControl>& owner) {
    auto scene = platform::make<HallScene>();
    scene->setName("hallScene");
    scene->owner_ = owner;
    util::logEvent(FlurryType::FLURRY_HALLACTIVITY);
    util::logEvent(FlurryType::FLURRY_TESTEVENT);
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_STARTTIMED, FlurryType::FLURRY_STARTTIMED_INHALL);
    auto root = Main::instance();
    // Without the root there is nothing to load through, so the caller gets an unbuilt scene whose
    // widgets are all null.
    if (!root) return scene;
    if (!SharedAssets::hasTexture("teenpatti_hall_bg")) util::logEvent(FlurryType::FLURRY_LOADHALLACTIVITY);
    // The login scene loads the lobby's atlases; a lobby reached without them loads its own.
    root->loadOnMarker(scene, "teenpatti_hall_bg",
                       {{"hall", {"hallScene1", "hallScene2", "hallScene3", "hallScene4"}}},
                       [](HallScene& s) { s.build(); });
    return scene;
}

void HallScene::build() {
    // A second run would add every widget again and replace the control.
    if (built_) return;
    built_ = true;
    bgI = picture("teenpatti_hall_bg");
    addChild(bgI);
    logoPanel = platform::make<LogoPanel>();
    // Centred on a whole pixel, then moved 5 to the right: a 401 wide logo gives 1039 / 2 = 519.5,
    // floored to 519, so x is 524.
    logoPanel->setPosition(std::floor((kStageW - logoPanel->width()) / 2) + 5, 30);
    addChild(logoPanel);
    playerInfo = PlayerInfo::create();
    playerInfo->setPosition(30, 35);
    addChild(playerInfo);
    settingFriend = SettingFriend::create();
    // Right-aligned with a margin of 30, which works because create() has already added the
    // buttons that make up the width: a 400 wide bar lands at x 1010.
    settingFriend->setPosition(kStageW - 30 - settingFriend->width(), 40);
    addChild(settingFriend);
    shopActivity = ShopActivity::create();
    shopActivity->setPosition(220, kStageH - 20 - shopActivity->height());
    addChild(shopActivity);
    rankTransaction = RankTransaction::create();
    // Takes its y from the shop bar so that both lower bars share a top edge; the shop bar has to
    // be placed first.
    rankTransaction->setPosition(kStageW - 220 - rankTransaction->width(), shopActivity->y());
    addChild(rankTransaction);
    getFree = GetFree::create();
    // Centred by the button alone, so the widget's other children do not shift it, and flush with
    // the lower edge of the stage.
    getFree->setPosition(std::floor((kStageW - getFree->bottomGetFreeB->width()) / 2),
                         kStageH - getFree->bottomGetFreeB->height());
    addChild(getFree);
    roomFirstLevel = RoomFirstLevel::create();
    // The y works out as 450 + 80 - 250 = 280.
    roomFirstLevel->setPosition(50, kStageH / 2 + 80 - 250);
    addChild(roomFirstLevel);
    // The free coins' amount flies up over the lower edge of the mode cards: keep it above them.
    setChildIndex(getFree.get(), numChildren() - 1);

    // Comes after the widgets, since start() attaches the head's touch listener only if the player
    // card exists.
    control_ = std::make_shared<HallSceneControl>(self<HallScene>());
    control_->start();
    startMusic();
    if (auto owner = owner_.lock()) owner->loginCom();
    platform::trace(HallMain::VIEW_BUILT);
}

void HallScene::startMusic() {
    auto root = Main::instance();
    if (!root || !root->asset) return;
    // Sounds are held under the file's name without its extension, so this is the sound of
    // "bgplay.mp3". On a return to the lobby it may still be loaded, and the walk is skipped.
    if (root->asset->hasSound("bgplay")) {
        if (auto owner = owner_.lock()) owner->playHallSound();
        return;
    }
    musicIndex_ = 0;
    walkMusic();
}

void HallScene::walkMusic() {
    auto root = Main::instance();
    if (!root || !root->asset) return;
    // The index is a member because the loop is left at the first missing file and entered again
    // when its download ends. With the one name missing, the index goes from 0 to 1 in the
    // callback, the loop is then over and playWhenLoaded() runs.
    for (; musicIndex_ < musicNames_.size(); ++musicIndex_) {
        musicName_ = musicNames_[musicIndex_];
        if (auto file = platform::Files::locate(std::string(MUSIC_FOLDER) + musicName_)) {
            root->asset->enqueue(file->string()); // the storage copy first, else the package's
            continue;
        }
        startLoadSoundByName(musicName_);
        return;
    }
    playWhenLoaded();
}

void HallScene::startLoadSoundByName(const std::string& name) {
    auto me = self<HallScene>();
    const bool started = musicDownload_.start(
        name, std::string(MUSIC_FOLDER) + name, kMusicMaxBytes,
        platform::weakCall(me, [name](HallScene& s, const com::core::util::AssetSound::Outcome& out) {
            // The sound is stored before the walk goes on, so it is in place when playing is asked
            // for. A failed download moves the index as well and does not hold up the remaining
            // names.
            s.musicArrived(name, out);
            ++s.musicIndex_;
            s.walkMusic();
        }));
    if (started) return;
    // Without this step walkMusic() would come back to the same name and recurse without end.
    ++musicIndex_;
    walkMusic();
}

// A sound that could not be stored is still usable in this run, because it is added from memory.
// The name check keeps a sound that is already loaded from being added twice.
void HallScene::musicArrived(const std::string& name, const com::core::util::AssetSound::Outcome& out) {
    if (!out.sound) {
        platform::trace("lobby music: " + name + (out.downloaded ? " is not a sound" : " not downloaded"));
        return;
    }
    platform::trace("lobby music: " + name +
                    (out.stored ? " downloaded and kept" : " downloaded, not stored"));
    auto root = Main::instance();
    if (root && root->asset && !root->asset->hasSound(out.sound->name()))
        root->asset->addSound(out.sound->name(), out.sound);
}

void HallScene::playWhenLoaded() {
    auto root = Main::instance();
    if (!root || !root->asset) return;
    root->asset->loadQueue(platform::weakCall(self<HallScene>(), [](HallScene& s, double ratio) {
        // The callback also reports partial progress, which is ignored. At 1 a damaged file may
        // start a new download; that download's callback then does the playing, so nothing is
        // played here.
        if (ratio < 1 || s.refetchDamagedMusic()) return;
        if (auto owner = s.owner_.lock()) owner->playHallSound();
    }));
}

// A music file found in storage or the package that did not load (damaged, a folder, a FIFO) is
// fetched again once per run; the download takes its storage place.
bool HallScene::refetchDamagedMusic() {
    auto root = Main::instance();
    if (!root || !root->asset) return false;
    for (const auto& name : musicNames_) {
        // The order of the tests matters: firstRefetch() is asked last, so a file that loads, or
        // one that is not on the device, does not use up its single retry.
        if (root->asset->hasSound(platform::AssetManager::assetName(name)) ||
            !platform::Files::locate(std::string(MUSIC_FOLDER) + name) ||
            !com::core::util::AssetSound::firstRefetch(name))
            continue;
        platform::trace("lobby music: " + name + " does not load; fetched again");
        auto me = self<HallScene>();
        if (musicDownload_.start(name, std::string(MUSIC_FOLDER) + name, kMusicMaxBytes,
                                 platform::weakCall(me, [name](HallScene& s, const auto& out) {
                                     s.musicArrived(name, out);
                                     if (auto owner = s.owner_.lock()) owner->playHallSound();
                                 })))
            return true;
    }
    // False tells the caller that no download is under way and that it should ask for the music
    // itself.
    return false;
}

void HallScene::showAlertScene(const std::string& text, unsigned buttons) {
    // A notice that is still open is reused: it gets the new text but keeps the buttons it was
    // first made with.
    if (!developmentAlertScene) {
        developmentAlertScene = DevelopmentAlertScene::create();
        developmentAlertScene->easeOutCompleteF =
            platform::weakCall(self<HallScene>(), [](HallScene& s) { s.removeNotice(); });
        developmentAlertScene->initBtns(buttons);
    }
    addChild(developmentAlertScene); // on top of the widgets, beneath the lobby's popups
    if (auto c = developmentAlertScene->control()) c->show(text, -50);
}

void HallScene::removeNotice() {
    // The notice's own closing callback leads here. Moving it into a local keeps it alive until
    // the end of the method and leaves the field empty, so a nested call returns at once.
    auto notice = std::move(developmentAlertScene);
    developmentAlertScene.reset();
    if (!notice) return;
    // Only while it is still the notice's: a root alert shown meanwhile keeps its control.
    com::component::AlertSceneControl::clearInstance(notice->control().get());
    notice->removeFromParent();
    notice->dispose();
}

void HallScene::dispose() {
    auto keep = self();
    // Pairs with the timed event begun in create(), and so is sent for a scene that was never
    // built too.
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_ENDTIMED, FlurryType::FLURRY_ENDTIMED_INHALL);
    musicDownload_.cancel(); // the walk ends with its lobby: nothing plays later
    if (logoPanel) logoPanel->dispose();
    if (control_) {
        HallSceneControl::clearInstance(control_.get());
        // Someone else may still hold the control; with its scene reference cleared, its calls
        // find no scene and do nothing.
        control_->mainScene.reset();
    }
    control_.reset();
    removeAndDispose(playerInfo);
    removeAndDispose(settingFriend);
    removeAndDispose(shopActivity);
    removeAndDispose(rankTransaction);
    // The countdown is ended while its widget is still whole.
    if (getFree) getFree->disposeTimer();
    removeAndDispose(getFree);
    removeAndDispose(roomFirstLevel);
    removeNotice();
    logoPanel.reset();
    bgI.reset();
    Sprite::dispose();
}

void HallSceneControl::start() {
    setInstance(shared_from_this());
    auto scene = mainScene.lock();
    if (!scene || !scene->playerInfo) return;
    // The listener is stored on the head itself, so a shared pointer in it would be a cycle that
    // keeps the head alive. The raw pointer is enough, as the listener runs from the head's own
    // events.
    auto* head = scene->playerInfo->headIconI.get();
    std::weak_ptr<HallSceneControl> me = weak_from_this();
    head->addEventListener(platform::Event::TOUCH, [me, head](platform::Event& e) {
        auto& touch = static_cast<platform::TouchEvent&>(e);
        // Touch events arrive for other phases too; reacting to the end alone opens the details
        // once per tap.
        if (!touch.getTouch(head, platform::TouchPhase::Ended) || !me.lock()) return;
        util::logEvent(FlurryType::FLURRY_HALLACTIVITY_INFO_EVENT);
        HallHooks::lobby()->showPlayerDetails();
    });
}

// Has no effect until build() has made the player card.
void HallSceneControl::updataHead(const std::string& n) {
    if (auto scene = mainScene.lock(); scene && scene->playerInfo) scene->playerInfo->showBuiltInHead(n);
}

// Goes to the current lobby controller, not to the scene's owner, and does nothing when there is
// none.
void HallSceneControl::showRoomSecondLevelByType(const std::string& mode) {
    if (auto lobby = HallMainControl::instance()) lobby->show_teenpattiRoomSecondLevel(mode);
}

void HallSceneControl::disposeRoomSecondLevel() {
    if (auto lobby = HallMainControl::instance()) lobby->dispose_roomSecondLevel_contentS();
}

void HallSceneControl::showAlertScene(const std::string& text, unsigned buttons) {
    if (auto scene = mainScene.lock()) scene->showAlertScene(text, buttons);
}

} // namespace com::hall::main
