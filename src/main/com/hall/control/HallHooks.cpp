/*
 * Keeps one process-wide registry of popup factories, lobby-entry hooks and the lobby now shown,
 * and serves it through the static methods of HallHooks. Openers ask makePopup for a key, popups
 * talk to whatever lobby() returns, and the lobby runs the entry hooks. When no lobby is alive,
 * lobby() gives a shared plain HallLobby, whose feedback calls still go to MainControl if there is
 * one. There is no locking.
 */
#include "com/hall/control/HallHooks.h"

#include "com/control/MainControl.h"
#include "platform/app/Trace.h"

#include <map>
#include <utility>
#include <vector>

namespace com::hall::control {

using com::control::MainControl;

namespace {
struct Registry {
    std::map<std::string, PopupFactory> popups;
    // A vector and not a map, so hooks run in the order they were first added, not by name.
    std::vector<std::pair<std::string, std::function<void()>>> entryHooks;
    std::weak_ptr<HallLobby> lobby;
};

Registry& registry() {
    // Made on first use, so a registration does not depend on the order in which static objects
    // are initialised.
    static Registry r;
    return r;
}

const std::shared_ptr<HallLobby>& noLobby() {
    static const std::shared_ptr<HallLobby> none = std::make_shared<HallLobby>();
    return none;
}
} // namespace

void HallLobby::showBusyScene() {
    if (auto* m = MainControl::instance()) m->showBusyScene();
}

void HallLobby::hideBusyScene() {
    if (auto* m = MainControl::instance()) m->hideBusyScene();
}

void HallLobby::showAlertScene(const std::string& text, unsigned buttons) {
    if (auto* m = MainControl::instance()) m->showAlertScene(text, buttons);
}

void HallLobby::showFlutterPanel(const std::string& text) {
    if (auto* m = MainControl::instance()) m->showFlutterPanel(text);
}

void HallHooks::registerPopup(const std::string& key, PopupFactory factory) {
    if (factory)
        registry().popups[key] = std::move(factory);
    else
        registry().popups.erase(key);
}

std::shared_ptr<platform::DisplayObject> HallHooks::makePopup(const std::string& key, const PopupArgs& args) {
    auto it = registry().popups.find(key);
    if (it == registry().popups.end()) {
        platform::trace("HallHooks: no popup for " + key);
        return nullptr;
    }
    // The copy also keeps the factory alive if it replaces or removes its own key while running.
    auto factory = it->second; // a factory may register others
    return factory(args);
}

void HallHooks::addLobbyEntryHook(const std::string& name, std::function<void()> hook) {
    auto& hooks = registry().entryHooks;
    for (auto& [n, h] : hooks) {
        if (n == name) {
            // The new hook takes the old one's place: with a, b registered, adding a again still
            // runs it before b.
            h = std::move(hook);
            return;
        }
    }
    hooks.emplace_back(name, std::move(hook));
}

void HallHooks::runLobbyEntryHooks() {
    // Adding to the vector during the loop could invalidate its iterators; with the copy, a hook
    // added now waits for the next run.
    auto hooks = registry().entryHooks; // a hook may add others
    for (auto& [name, hook] : hooks)
        if (hook) hook();
}

void HallHooks::setLobby(std::weak_ptr<HallLobby> lobby) {
    registry().lobby = std::move(lobby);
}

std::shared_ptr<HallLobby> HallHooks::lobby() {
    // lock gives a strong pointer or null in one step, so the lobby cannot vanish between a test
    // and its use.
    if (auto l = registry().lobby.lock()) return l;
    return noLobby();
}

bool HallHooks::hasLobby() {
    return !registry().lobby.expired();
}

void HallHooks::resetForTests() {
    // Drops the factories, the hooks and the link to the lobby together; the lobby object itself
    // belongs to its owner and is not destroyed here.
    registry() = Registry();
}

} // namespace com::hall::control
