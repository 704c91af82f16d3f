/*
 * Runs the lobby around a HallMain root that it holds only weakly: nearly every call asks lobby()
 * for the root first and returns quietly when there is none. start() has to come first, as it
 * publishes the controller and puts up the main scene; loginCom() then brings the entry popups.
 * Popups pass through open(), which picks a layer and adds what HallHooks::makePopup returns. The
 * music's sound, channel and flags live on the root, while the free-coins popup and the room
 * screens are members here. cutoverGame() ends the visit by releasing the music before the root is
 * disposed.
 */
#include "com/hall/control/HallMainControl.h"

#include "Main.h"
#include "com/control/MainControl.h"
#include "com/core/BaseConfig.h"
#include "com/core/FlurryType.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/JsonValue.h"
#include "com/hall/main/HallMain.h"
#include "com/hall/main/HallScene.h"
#include "com/hall/main/LeverMode.h"
#include "com/hall/main/PlayerInfo.h"
#include "com/hall/main/VariatiansMode.h"
#include "com/hall/popup/LobbyPopup.h"
#include "com/hall/service/HallServices.h"
#include "com/hall/util/HallUtil.h"
#include "platform/assets/AssetManager.h"
#include "platform/media/Sound.h"

namespace com::hall::control {

using com::core::BaseConfig;
using com::core::FlurryType;
using com::core::Json;
using com::core::PlayerDataBase;
using main::HallMain;
using main::HallScene;

namespace {
// The strong reference lives in a function static, built on first use. Assigning it in start()
// lets go of the previous controller, which dies then if nobody else holds it.
std::shared_ptr<HallMainControl>& current() {
    static std::shared_ptr<HallMainControl> c;
    return c;
}

constexpr int kMusicLoops = 10000000;

// Gives null in four cases: nothing was made, the object is not a LobbyPopup, it is not kept after
// closing, or it has been disposed. Callers can therefore use the result as both the test and the
// typed pointer.
std::shared_ptr<popup::LobbyPopup> keptPopup(const std::shared_ptr<platform::DisplayObject>& made) {
    auto p = std::dynamic_pointer_cast<popup::LobbyPopup>(made);
    return p && p->isKept() && !p->isDisposed() ? p : nullptr;
}
} // namespace

// The root is stored as a weak pointer because current() can outlive the visit; a strong one would
// hold the old lobby's views in memory until the next start().
HallMainControl::HallMainControl(const std::shared_ptr<HallMain>& hall) : teenpattiHall(hall) {}

HallMainControl::~HallMainControl() = default;

std::shared_ptr<HallMainControl> HallMainControl::instance() {
    return current();
}

// Needs an object already owned by a shared_ptr, so this work cannot move into the constructor.
// Both registrations come before showMainScene(), so the scene can reach the controller while it
// is being built.
void HallMainControl::start() {
    current() = shared_from_this();
    HallHooks::setLobby(weak_from_this());
    showMainScene();
}

// A root can still be locked after its disposal while somebody holds it, hence the isDisposed()
// test on top of the lock. The returned pointer also keeps the root alive until the caller is done
// with it.
std::shared_ptr<HallMain> HallMainControl::lobby() const {
    auto hall = teenpattiHall.lock();
    if (!hall || hall->isDisposed() || !hall->contentScene) return nullptr;
    return hall;
}

void HallMainControl::showMainScene() {
    auto hall = lobby();
    if (!hall) return;
    hall->contentScene->removeChildren();
    // hallScene_ is weak, so the scene lives only as long as something else holds it. If that has
    // ended by now, the lock fails and a new scene is made; otherwise the same one goes back on
    // the layer.
    auto scene = hallScene_.lock();
    if (!scene) {
        scene = HallScene::create(shared_from_this());
        hallScene_ = scene;
    }
    hall->contentScene->addChild(scene);
}

void HallMainControl::lobbyGone() {
    // The registration is cleared only if it is still this controller's. When the next lobby has
    // already called start(), clearing it here would unregister the successor.
    if (HallHooks::hasLobby() && HallHooks::lobby().get() == this) HallHooks::setLobby({});
    topGetFreePanel_.reset();
    variatiansMode_.reset();
    roomHolder_.reset();
}

void HallMainControl::loginCom() {
    if (!lobby()) return;
    auto& player = PlayerDataBase::instance();
    // With the flag set, loginDay 99 opens the popup and 100 does not. The flag drops right after,
    // so a second loginCom() skips it.
    if (player.loginDay < 100 && player.isneedSiginShow) {
        open("sign", true);
        player.isneedSiginShow = false;
    }
    if (player.isNewPlayer) {
        // The one-shot flag is raised again on each entry, so the guide returns until the reply in
        // updateIsNewPlayer() clears isNewPlayer.
        player.isneedNewGuideShow = true;
        showNewGuidePanel();
    }
    HallHooks::runLobbyEntryHooks();
}

// The target layer is settled before the popup is made, so none is built without a place to go. No
// reference is kept here: afterwards the popup belongs to its layer, and a null from makePopup
// adds nothing.
void HallMainControl::open(const std::string& key, bool onPopupLayer, const PopupArgs& args) {
    auto hall = lobby();
    if (!hall) return;
    std::shared_ptr<platform::Sprite> layer = hall->contentScene;
    if (onPopupLayer) {
        auto root = Main::instance();
        if (!root || !root->popupLayer) return;
        layer = root->popupLayer;
    }
    if (auto popup = HallHooks::makePopup(key, args)) layer->addChild(popup);
}

void HallMainControl::showSignPanle() {
    open("sign", true);
}

void HallMainControl::showPlayerDetails() {
    open("playerDetails", true);
}

void HallMainControl::showChangeHead() {
    open("changeHead", true);
}

void HallMainControl::showActivity() {
    open("activity", true);
}

void HallMainControl::showFriend() {
    open("friend", true);
}

void HallMainControl::showSeachFriend() {
    open("searchFriend", true);
}

void HallMainControl::showNewGuidePanel() {
    auto& player = PlayerDataBase::instance();
    // The lobby is tested before the flag is cleared, so a call without a lobby leaves the guide
    // still due.
    if (!player.isneedNewGuideShow || !lobby()) return;
    open("newGuide", true);
    player.isneedNewGuideShow = false;
}

// Shop, rank, record and settings go on the content layer, so showMainScene() takes them off with
// the other children. The popups opened with true sit on Main's popup layer and are not touched by
// that.
void HallMainControl::showShopPanel(int tab) {
    PopupArgs args;
    args.tab = tab;
    open("shop", false, args);
}

void HallMainControl::showRankPanel() {
    open("rank", false);
}

void HallMainControl::showtransactionPanel() {
    open("record", false);
}

void HallMainControl::showsetPanel(const std::string& tab) {
    PopupArgs args;
    args.menu = tab;
    open("set", false, args);
}

// The argument is ignored: help is the settings popup opened with its menu set to "help".
void HallMainControl::showHelpPanel(const std::string&) {
    showsetPanel("help");
}

void HallMainControl::showTopGetFreePanel() {
    auto hall = lobby();
    if (!hall) return;
    // Made once per visit and kept: only a popup that stays when closed is shown again.
    if (!keptPopup(topGetFreePanel_)) topGetFreePanel_.reset();
    if (!topGetFreePanel_) topGetFreePanel_ = HallHooks::makePopup("getFree");
    if (!topGetFreePanel_) return;
    hall->contentScene->addChild(topGetFreePanel_);
    // A popup that is not kept is only added to the layer; a kept one may have been hidden by
    // closeTopGetFreePanel() and has to be shown again.
    if (auto kept = keptPopup(topGetFreePanel_)) kept->showPanel();
}

void HallMainControl::closeTopGetFreePanel() {
    if (!lobby()) return;
    if (auto kept = keptPopup(topGetFreePanel_)) kept->hidePanel();
}

void HallMainControl::cutoverGame(const std::string& key) {
    auto hall = lobby();
    if (!hall) return;
    // Disposing the root or starting the next scene can drop the last outside reference to this
    // controller, so one is held until the method returns.
    auto keep = shared_from_this();
    disposeSound();
    hall->removeFromParent();
    hall->dispose();
    if (auto* m = com::control::MainControl::instance()) m->cutoverGame(key);
}

std::shared_ptr<platform::Sprite> HallMainControl::contentScene() {
    auto hall = lobby();
    return hall ? hall->contentScene : nullptr;
}

void HallMainControl::updateCoins(const std::string& text) {
    if (!lobby()) return;
    if (auto scene = hallScene_.lock(); scene && scene->playerInfo) scene->playerInfo->updateCoins(text);
}

void HallMainControl::updateNickName(const std::string& text) {
    if (!lobby()) return;
    if (auto scene = hallScene_.lock(); scene && scene->playerInfo) scene->playerInfo->updateNickName(text);
}

void HallMainControl::updataHead(const std::string& text) {
    if (!lobby()) return;
    if (auto scene = main::HallSceneControl::instance()) scene->updataHead(text);
}

void HallMainControl::updateIsNewPlayer(const std::string& value) {
    auto& player = PlayerDataBase::instance();
    if (!player.isNewPlayer) return;
    util::logEvent(FlurryType::FLURRY_NEWGUIDEACTIVITY_RECEIVE_EVENT);
    // The reward reaches the record even when this lobby is gone by the time the reply comes.
    service::HttpUpdatePlayerInfoData::getInstance()->updateIsNewPlayer(value, [](const Json& reply) {
        auto& p = PlayerDataBase::instance();
        // The flag falls on whatever reply arrives, even one without data, and later calls then
        // stop at the first check.
        p.isNewPlayer = false;
        const Json data = reply.is_object() && reply.contains("data") ? reply["data"] : Json();
        // Without a readable amount the stored balance stays as it was, and the display is
        // refreshed with that.
        if (auto amount = com::core::util::memberAmount(data, "haveMoney")) p.haveMoney = double(*amount);
        HallHooks::lobby()->updateCoins(util::amountText(p.haveMoney));
    });
}

void HallMainControl::playHallSound() {
    auto& player = PlayerDataBase::instance();
    if (player.isInGame) {
        disposeSound();
        return;
    }
    auto hall = lobby();
    if (!hall) return;
    if (!player.onActivate) {
        // In the background: the music starts at the next activate.
        hall->soundHallDue = true;
        return;
    }
    if (!hall->soundHall) {
        auto root = Main::instance();
        if (!root || !root->asset || !root->asset->hasSound("bgplay")) return;
        hall->soundHall = root->asset->sound("bgplay");
    }
    // soundHallPlaying stops a second call from laying another channel over the first. It stays
    // true through stopSound(), because recoverySound() restarts the track itself.
    if (hall->soundHallPlaying || !hall->soundHall) return;
    hall->soundHallPlaying = true;
    hall->soundHallDue = false;
    hall->soundchannelHall = hall->soundHall->play(0, kMusicLoops);
    // updateHallSoundVolume() does nothing while soundHallTrans is empty, so it is filled from the
    // channel first and then overwritten with the player's setting.
    if (!hall->soundHallTrans) hall->soundHallTrans = hall->soundchannelHall->volume();
    updateHallSoundVolume();
}

void HallMainControl::updateHallSoundVolume() {
    auto hall = lobby();
    if (!hall || !hall->soundHallTrans) return;
    // The setting is a percentage: 40 becomes 0.4. The cast forces a floating-point division,
    // which would otherwise give 0 for a whole number below 100.
    hall->soundHallTrans = double(BaseConfig::bgMusicVolume) / 100.0;
    if (hall->soundchannelHall) hall->soundchannelHall->setVolume(*hall->soundHallTrans);
}

// The channel is stopped but not released, since recoverySound() takes a non-null channel as the
// sign that music was on.
void HallMainControl::stopSound() {
    auto hall = lobby();
    if (hall && hall->soundchannelHall) hall->soundchannelHall->stop();
}

void HallMainControl::recoverySound() {
    auto hall = lobby();
    if (!hall) return;
    if (hall->soundHallDue) {
        // Cleared before the call, because playHallSound() sets it again if the app is still
        // inactive; clearing it afterwards would lose that mark.
        hall->soundHallDue = false;
        playHallSound();
        return;
    }
    if (!hall->soundchannelHall || !hall->soundHall) return;
    // play() gives a new channel that replaces the stopped one, so the volume has to be applied
    // again.
    hall->soundchannelHall = hall->soundHall->play(0, kMusicLoops);
    updateHallSoundVolume();
}

void HallMainControl::disposeSound() {
    // Locks the root directly instead of using lobby(), so the music can be released even when the
    // root is already marked disposed or has lost its content layer.
    auto hall = teenpattiHall.lock();
    if (!hall) return;
    if (hall->soundchannelHall) {
        hall->soundHallTrans.reset();
        hall->soundHallPlaying = false;
        hall->soundchannelHall->stop();
    }
    hall->soundchannelHall.reset();
    hall->soundHall.reset();
    hall->soundHallDue = false;
}

// Unlike stopSound(), this clears soundHallPlaying, so the next playHallSound() can start the
// track again with the sound still loaded.
void HallMainControl::stopHallSound() {
    auto hall = lobby();
    if (!hall) return;
    hall->soundHallPlaying = false;
    if (hall->soundchannelHall) hall->soundchannelHall->stop();
}

void HallMainControl::show_teenpattiRoomSecondLevel(const std::string& mode) {
    auto hall = lobby();
    if (!hall) return;
    std::shared_ptr<platform::DisplayObject> screen;
    if (mode == MODE_LEVER) {
        screen = main::LeverMode::create();
    } else if (mode == MODE_VARIATIANS) {
        if (!variatiansMode_) variatiansMode_ = main::VariatiansMode::create();
        screen = variatiansMode_;
    } else {
        // An unknown mode leaves before the holder is touched, so the screen now showing stays.
        return;
    }
    if (!roomHolder_) {
        roomHolder_ = platform::make<platform::Sprite>();
        roomHolder_->setName("roomSecondLevel");
    } else {
        // Going from lever to variations disposes the lever screen; going the other way only
        // detaches the variations screen, which variatiansMode_ still owns.
        while (roomHolder_->numChildren() > 0) {
            auto child = roomHolder_->removeChildAt(-1);
            if (child != variatiansMode_) child->dispose(); // the kept screen stays usable
        }
    }
    roomHolder_->addChild(screen);
    hall->contentScene->addChild(roomHolder_);
}

void HallMainControl::dispose_roomSecondLevel_contentS() {
    // With both members empty, the next show_teenpattiRoomSecondLevel() builds a new holder and,
    // if asked for, a new variations screen.
    variatiansMode_.reset();
    if (roomHolder_) {
        roomHolder_->removeFromParent();
        roomHolder_->dispose();
    }
    roomHolder_.reset();
}

} // namespace com::hall::control
