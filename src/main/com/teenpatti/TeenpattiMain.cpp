/*
 * Opens and closes one visit to the table. create() sets the in-game flag and the leave hook, then
 * asks for the desk atlases; start() follows on success and cannotLoad() on failure. start() makes
 * the facade, through which the screen is shown, and dispose() takes down facade, tip and screen
 * again. The facade holds the root strongly, so the root lives on after the screen replaces it on
 * the scene layer.
 */
#include "com/teenpatti/TeenpattiMain.h"

#include "Main.h"
#include "com/control/MainControl.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/SoundManager.h"
#include "com/teenpatti/TableSounds.h"
#include "com/teenpatti/TeenpattiMainControl.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/view/GameScene.h"
#include "com/teenpatti/view/PlayingGameTip.h"
#include "platform/app/Trace.h"

namespace com::teenpatti {

using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::util::SharedAssets;

namespace {
const char* kCannotLoad = "The table could not be loaded.\nPlease try again later.";

// Goes through the facade, which disposes the root before it switches. Without a facade no switch
// takes place.
void leaveForLobby() {
    PlayerDataBase::instance().loadBgType = 2;
    if (auto facade = TeenpattiMainControl::instance()) facade->cutoverGame(ModuleControl::MODULE_HALL);
}
} // namespace

TeenpattiMain::TeenpattiMain() {
    setName("teenpattiMain");
}

TeenpattiMain::~TeenpattiMain() = default;

std::shared_ptr<platform::DisplayObject> TeenpattiMain::makeScene() {
    auto root = create();
    auto facade = TeenpattiMainControl::instance();
    // With the atlases already loaded, create() has run start() and the screen is on its layer.
    // Comparing the root rules out a facade left from another visit. In all other cases the root
    // is returned and the screen follows after the load.
    if (facade && facade->teenpattiMain == root && facade->gameScene && facade->gameScene->parent())
        return facade->gameScene; // built at once: the screen, not the root, goes on top
    return root;
}

void TeenpattiMain::registerScene() {
    com::control::MainControl::registerScene(ModuleControl::MODULE_DRAVIK_TEENPATTI,
                                             [] { return makeScene(); });
    // An effect played before it is there is fetched, once the table's own sounds have loaded.
    com::core::util::SoundManager::getInstance().setMissingSound([](const std::string& name) {
        // Until the first load completes, a missing sound may simply be on its way, so the play is
        // ignored. Later a play of "card" asks for "card.mp3".
        if (UtilTeenpatti::assetLoadComplete) TableSounds::instance().fetch(name + ".mp3");
    });
}

std::shared_ptr<TeenpattiMain> TeenpattiMain::create() {
    auto root = platform::make<TeenpattiMain>();
    // Set before the load, so it already holds behind the loading screen; cannotLoad() and
    // dispose() clear it.
    PlayerDataBase::instance().isInGame = true;
    control::TableHooks::setLeaveHook(leaveForLobby);
    auto main = Main::instance();
    if (!main) {
        platform::trace("TeenpattiMain: no root");
        return root;
    }
    // The event marks a real load: with the marker texture present there is nothing to wait for
    // and none is logged.
    if (!SharedAssets::hasTexture("game_bg"))
        ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_LOADDESKACTIVITY);
    main->loadOnMarker(
        root, "game_bg", {{"teenpatti", {"desk1", "desk2", "desk3"}}}, [](TeenpattiMain& r) { r.start(); },
        [](TeenpattiMain& r) { r.cannotLoad(); });
    return root;
}

void TeenpattiMain::start() {
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_DESKACTIVITY);
    auto facade = std::make_shared<TeenpattiMainControl>(self<TeenpattiMain>());
    // Comes before showMainScene(), so whatever the screen builds can reach the facade through
    // instance().
    TeenpattiMainControl::setInstance(facade);
    // Up until the table's first message; a table with no connection shows none.
    facade->showBusyScene();
    facade->showMainScene();
    if (!facade->gameScene || !facade->gameScene->connection) facade->hideBusyScene();
    TableSounds::instance().loadTableSounds();
}

void TeenpattiMain::cannotLoad() {
    // The loading screen is down already; say so and take the player back to the lobby.
    auto main = Main::instance();
    if (!main) return;
    main->showAlertScene(kCannotLoad, 1, [] {
        PlayerDataBase::instance().isInGame = false;
        // Uses the scene switch directly, since start() has not run and this visit has no facade.
        if (auto* c = com::control::MainControl::instance()) c->cutoverGame(ModuleControl::MODULE_HALL);
    });
}

void TeenpattiMain::startLoadSoundByName(const std::string& file) {
    TableSounds::instance().fetch(file);
}

void TeenpattiMain::dispose() {
    auto keep = self();
    // Set before anything is taken down, so a disposal that leads back here does not end the visit
    // twice. Sprite::dispose() still runs on each call.
    if (!ended_) {
        ended_ = true;
        ModuleControl::getInstance().Flurry(FlurryType::FLURRY_ENDTIMED, FlurryType::FLURRY_ENDTIMED_INDESK);
        control::TableHooks::setLeaveHook({});
        PlayerDataBase::instance().isInGame = false;
        auto facade = TeenpattiMainControl::instance();
        // A facade that belongs to another root is left alone.
        if (facade && facade->teenpattiMain.get() == this) {
            TeenpattiMainControl::setInstance(nullptr);
            // The move leaves the member null, so the second tip block below acts only when this
            // branch was skipped.
            if (auto tip = std::move(playeringGameTip)) {
                tip->removeFromParent();
                tip->dispose();
            }
            auto scene = std::move(facade->gameScene);
            facade->gameScene.reset();
            facade->teenpattiMain.reset();
            // The screen goes with the visit (it may be what is being disposed).
            if (scene && !scene->isDisposed()) {
                // Cleared first, so the screen's disposal does not call back into a visit that is
                // already ending.
                scene->onDisposed = nullptr;
                scene->removeFromParent();
                scene->dispose();
            }
        }
        if (playeringGameTip) {
            playeringGameTip->removeFromParent();
            playeringGameTip->dispose();
            playeringGameTip.reset();
        }
    }
    Sprite::dispose();
}

} // namespace com::teenpatti
