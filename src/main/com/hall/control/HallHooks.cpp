/*
 * Keeps the link between the lobby and its popups in one registry: popup factories by key, a list
 * of named entry hooks and a weak pointer to the lobby now shown. makePopup turns a key into a
 * display object and falls back to a small titled panel for a key without a factory. lobby() hands
 * out the registered lobby or a shared inert one, so callers can call through the result without a
 * null test. The inert lobby's feedback calls still go to MainControl, and are dropped when there
 * is none.
 */
#include "com/hall/control/HallHooks.h"

#include "com/component/PopupBase.h"
#include "com/control/MainControl.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/event/TouchEvent.h"

#include <map>
#include <utility>
#include <vector>

namespace com::hall::control {

using com::control::MainControl;

namespace {
struct Registry {
    std::map<std::string, PopupFactory> popups;
    // A vector, not a map, so hooks run in the order their names were first added.
    std::vector<std::pair<std::string, std::function<void()>>> entryHooks;
    std::weak_ptr<HallLobby> lobby;
};

Registry& registry() {
    // Built on the first call, so code that registers during static initialisation finds it ready
    // whatever the order of the source files.
    static Registry r;
    return r;
}

// Stands in for a popup this build has no factory for: the key as title on a small panel, and
// a close button that closes it as every popup closes.
class StandInPopup : public com::component::PopupBase {
public:
    explicit StandInPopup(const std::string& key) {
        setName("standIn:" + key);
        initAlphaBg();
        auto p = platform::make<platform::Sprite>();
        p->addChild(platform::make<platform::Quad>(640, 360, 0x3a2030));
        auto title =
            platform::make<platform::TextField>(640, 250, key, platform::TextFormat("Verdana", 44, 0xFFE9A8));
        title->setTouchable(false);
        p->addChild(title);
        close = platform::make<platform::Sprite>();
        close->setName("standInClose");
        close->addChild(platform::make<platform::Quad>(220, 80, 0x8a5a20));
        auto label = platform::make<platform::TextField>(220, 80, "Close",
                                                         platform::TextFormat("Verdana", 32, 0xFFFFFF));
        label->setTouchable(false);
        close->addChild(label);
        // Centres the button on the 640-wide panel: (640 - 220) / 2 = 210. The title field is 250
        // high, so the button starts where it ends.
        close->setPosition(210, 250);
        p->addChild(close);
        p->setPosition(720, 450);
        addChild(p);
        setPanel(p);
        close->addEventListener(platform::Event::TOUCH, [this](platform::Event& e) {
            auto& te = static_cast<platform::TouchEvent&>(e);
            if (te.getTouch(close.get(), platform::TouchPhase::Ended)) easeOutPanel();
        });
        easeOutCompleteF = [this] { closePanel(); };
    }
    // Both callbacks hold a bare `this`, so they are dropped before the base class takes the popup
    // apart.
    void dispose() override {
        if (close) close->removeEventListeners();
        easeOutCompleteF = nullptr;
        PopupBase::dispose();
    }

private:
    std::shared_ptr<platform::Sprite> close;
};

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

// Erasing on an empty factory keeps empty functions out of the map; makePopup calls what it finds
// without testing it.
void HallHooks::registerPopup(const std::string& key, PopupFactory factory) {
    if (factory)
        registry().popups[key] = std::move(factory);
    else
        registry().popups.erase(key);
}

bool HallHooks::hasPopup(const std::string& key) {
    return registry().popups.count(key) != 0;
}

std::shared_ptr<platform::DisplayObject> HallHooks::makePopup(const std::string& key, const PopupArgs& args) {
    auto it = registry().popups.find(key);
    if (it == registry().popups.end()) {
        auto standIn = platform::make<StandInPopup>(key);
        standIn->easeInPanel();
        return standIn;
    }
    // The copy also covers a factory that registers its own key again, which would otherwise
    // replace the function while it runs.
    auto factory = it->second; // a factory may register others
    return factory(args);
}

// A known name gets the new hook in its old place: with a, b stored, adding a again still runs a
// first. An empty hook keeps the place but is skipped.
void HallHooks::addLobbyEntryHook(const std::string& name, std::function<void()> hook) {
    auto& hooks = registry().entryHooks;
    for (auto& [n, h] : hooks) {
        if (n == name) {
            h = std::move(hook);
            return;
        }
    }
    hooks.emplace_back(name, std::move(hook));
}

void HallHooks::runLobbyEntryHooks() {
    // Adding to the vector could move its elements during the loop. A hook added by a hook first
    // runs at the next entry.
    auto hooks = registry().entryHooks; // a hook may add others
    for (auto& [name, hook] : hooks)
        if (hook) hook();
}

void HallHooks::setLobby(std::weak_ptr<HallLobby> lobby) {
    registry().lobby = std::move(lobby);
}

std::shared_ptr<HallLobby> HallHooks::lobby() {
    if (auto l = registry().lobby.lock()) return l;
    return noLobby();
}

bool HallHooks::hasLobby() {
    return !registry().lobby.expired();
}

void HallHooks::resetForTests() {
    registry() = Registry();
}

} // namespace com::hall::control
