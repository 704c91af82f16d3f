/*
 * Holds the current scene switch and a process-wide table of scene factories, and swaps scenes by
 * key. A switch empties the root's layers, looks up the factory, then adds what it builds. The
 * root is held weakly, so once it is gone the forwarding calls do nothing.
 */
#include "com/control/MainControl.h"

#include "Main.h"
#include "com/core/ModuleControl.h"
#include "platform/app/Trace.h"
#include "platform/display/Sprite.h"

#include <map>

namespace com::control {

using com::core::ModuleControl;

namespace {
MainControl*& current() {
    static MainControl* c = nullptr;
    return c;
}

// The table is static, apart from any control, so scenes can be registered before a MainControl
// exists.
std::map<std::string, MainControl::SceneFactory>& factories() {
    static std::map<std::string, MainControl::SceneFactory> f;
    return f;
}

bool isSceneKey(const std::string& key) {
    return key == ModuleControl::MODULE_LOGIN || key == ModuleControl::MODULE_HALL ||
           key == ModuleControl::MODULE_DRAVIK_TEENPATTI;
}

void empty(const std::shared_ptr<platform::Sprite>& layer) {
    if (!layer) return;
    // Each child's disposal may run its own clean-up, which may touch the layer: take one at a time.
    while (layer->numChildren() > 0)
        layer->removeChildAt(-1, true);
}
} // namespace

MainControl::MainControl(const std::shared_ptr<Main>& main) : main_(main) {
    // The newest control becomes the current one.
    current() = this;
}

MainControl::~MainControl() {
    // An older control destroyed after a newer one was made must not clear the newer one's entry.
    if (current() == this) current() = nullptr;
}

MainControl* MainControl::instance() {
    return current();
}

bool MainControl::registerScene(const std::string& key, SceneFactory factory) {
    if (!isSceneKey(key)) return false;
    if (factory)
        factories()[key] = std::move(factory);
    else
        factories().erase(key);
    return true;
}

bool MainControl::hasScene(const std::string& key) {
    return factories().count(key) != 0;
}

void MainControl::cutoverGame(const std::string& key) {
    if (!isSceneKey(key)) {
        platform::trace("cutoverGame: unknown key " + key);
        return;
    }
    auto root = main_.lock();
    if (!root) return;
    // Emptying precedes the lookup, so a known key with no factory, or a factory returning null,
    // leaves these layers empty. An unknown key has already returned with the old scene intact.
    empty(root->contentScene);
    empty(root->popupLayer);
    empty(root->popupWarningLayer);
    auto it = factories().find(key);
    if (it == factories().end()) {
        platform::trace("cutoverGame: no scene for " + key);
        return;
    }
    // Running the copy keeps the callable alive even if the factory replaces or erases its own
    // table entry.
    auto factory = it->second; // a factory may register scenes itself
    auto scene = factory();
    if (!scene || !root->contentScene) return;
    root->contentScene->addChild(scene);
    // Drawn in this frame; start-up timings (bench/startup, --exit-after-scene) wait for this line.
    platform::trace("cutoverGame: " + key + " shown");
}

void MainControl::showBusyScene() {
    if (auto m = main_.lock()) m->showBusyScene();
}

void MainControl::hideBusyScene() {
    if (auto m = main_.lock()) m->hideBusyScene();
}

void MainControl::showAlertScene(const std::string& text, std::uint32_t buttons, std::function<void()> okFun,
                                 std::function<void()> cancelFun) {
    // The callbacks are moved into the root's call; with no root they are dropped without being
    // run.
    if (auto m = main_.lock()) m->showAlertScene(text, buttons, std::move(okFun), std::move(cancelFun));
}

void MainControl::showFlutterPanel(const std::string& text) {
    if (auto m = main_.lock()) m->showFlutterPanel(text);
}

void MainControl::hideFlutterPanel() {
    if (auto m = main_.lock()) m->hideFlutterPanel();
}

} // namespace com::control
