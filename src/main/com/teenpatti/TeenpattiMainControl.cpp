/*
 * Keeps the current visit's facade in one static slot and forwards the table's requests to Main
 * and MainControl, doing nothing when these are absent. The facade owns both the root and the
 * screen, so the root survives being taken off the scene layer. Disposal of the screen leads back
 * to the root's dispose(), which empties the slot and these pointers.
 */
#include "com/teenpatti/TeenpattiMainControl.h"

#include "Main.h"
#include "com/control/MainControl.h"
#include "com/teenpatti/TeenpattiMain.h"
#include "com/teenpatti/view/GameScene.h"
#include "com/teenpatti/view/PlayingGameTip.h"

#include <cmath>

namespace com::teenpatti {

namespace {
// A function-local static is built on first use, so access does not depend on the initialization
// order of other files.
std::shared_ptr<TeenpattiMainControl>& slot() {
    static std::shared_ptr<TeenpattiMainControl> facade;
    return facade;
}
} // namespace

TeenpattiMainControl::TeenpattiMainControl(std::shared_ptr<TeenpattiMain> root)
    : teenpattiMain(std::move(root)) {}

std::shared_ptr<TeenpattiMainControl> TeenpattiMainControl::instance() {
    return slot();
}

void TeenpattiMainControl::setInstance(std::shared_ptr<TeenpattiMainControl> facade) {
    slot() = std::move(facade);
}

void TeenpattiMainControl::initLoginScene() {
    auto main = Main::instance();
    if (!main || !main->contentScene) return;
    // The range 0 to -1 covers the whole layer; false leaves the removed children undisposed.
    main->contentScene->removeChildren(0, -1, false);
}

void TeenpattiMainControl::showMainScene() {
    auto main = Main::instance();
    if (!main || !main->contentScene) return;
    main->contentScene->removeChildren(0, -1, false); // the root stays alive through this facade
    if (!gameScene) {
        gameScene = view::GameScene::create();
        // Held weakly so that the screen's callback does not prolong the root's life once the
        // visit has let go of it.
        std::weak_ptr<TeenpattiMain> root = teenpattiMain;
        gameScene->onDisposed = [root] {
            // Whatever took the table off the scene layer ends the visit.
            if (auto r = root.lock()) r->dispose();
        };
    }
    // Also reached when the screen already exists: a second call puts the same one back after the
    // layer was emptied.
    main->contentScene->addChild(gameScene);
}

void TeenpattiMainControl::showBusyScene() {
    if (auto* c = com::control::MainControl::instance()) c->showBusyScene();
}

void TeenpattiMainControl::hideBusyScene() {
    if (auto* c = com::control::MainControl::instance()) c->hideBusyScene();
}

void TeenpattiMainControl::showAlertScene(const std::string& text, std::uint32_t buttons,
                                          std::function<void()> ok, std::function<void()> cancel,
                                          std::int32_t dx) {
    if (auto main = Main::instance())
        main->showAlertScene(text, buttons, std::move(ok), std::move(cancel), dx);
}

void TeenpattiMainControl::showFlutterPanel(const std::string& text) {
    if (auto* c = com::control::MainControl::instance()) c->showFlutterPanel(text);
}

void TeenpattiMainControl::hideFlutterPanel() {
    if (auto* c = com::control::MainControl::instance()) c->hideFlutterPanel();
}

void TeenpattiMainControl::showplayeringGameTip() {
    auto main = Main::instance();
    if (!main || !main->popupLayer || !teenpattiMain) return;
    // A reference to the root's own pointer, so a newly made tip is stored there and reused by the
    // next call until it is disposed.
    auto& tip = teenpattiMain->playeringGameTip;
    if (!tip || tip->isDisposed()) tip = platform::make<view::PlayingGameTip>();
    // Rounded down to a whole pixel: a tip 401 wide gives 1039 / 2 = 519.5, so x is 519.
    tip->setPosition(std::floor((1440 - tip->width()) / 2), 255);
    main->popupLayer->addChild(tip);
}

void TeenpattiMainControl::disposeplayeringGameTip() {
    if (!teenpattiMain) return;
    // Taken out of the root first, so the root no longer refers to the tip while it is being
    // disposed.
    auto tip = std::move(teenpattiMain->playeringGameTip);
    teenpattiMain->playeringGameTip.reset();
    if (!tip) return;
    tip->removeFromParent();
    tip->dispose();
}

void TeenpattiMainControl::cutoverGame(const std::string& key) {
    auto keep = shared_from_this(); // the root's disposal lets go of this facade
    // A local copy, because dispose() resets teenpattiMain. The old visit is wound up before the
    // switch, so its cleanup cannot undo what the next scene sets up.
    if (auto root = teenpattiMain) {
        root->removeFromParent();
        root->dispose();
    }
    if (auto* c = com::control::MainControl::instance()) c->cutoverGame(key);
}

} // namespace com::teenpatti
