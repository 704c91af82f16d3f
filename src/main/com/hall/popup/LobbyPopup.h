#pragma once

// The lobby's popup kit. A lobby popup derives from LobbyPopup (ListPopup for one row list under
// a tab row), builds its panel on makeFrame, hands it to placePanel and opens; closing ends in
// its removal and disposal (a kept popup only hides). Its factory takes one line in
// com/hall/HallPopups.cpp, the table of every popup key.

#include "Main.h"
#include "com/component/PopupBase.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <utility>

namespace com::hall::popup {

// The popups' frame: a background with the close button at its top right corner, inside it by
// kCloseRight and kCloseTop, the same place on every popup.
struct Frame {
    static constexpr float kCloseRight = 10, kCloseTop = 5;

    std::shared_ptr<platform::Sprite> panel;
    std::shared_ptr<platform::Image> bg;
    std::shared_ptr<platform::Button> close;

    // The x that centres something this wide on the background.
    float middleX(float width) const;
};

// "popup_bg" and "popup_close" unless named; the background at bgY in the panel; the close
// button's three looks are its one texture.
Frame makeFrame(const std::string& closeName, const std::string& bg = "popup_bg",
                const std::string& close = "popup_close", float bgY = 0);

class LobbyPopup : public com::component::PopupBase {
public:
    void showPanel() { easeInPanel(); }
    void hidePanel() { easeOutPanel(); }
    void easeInPanel(double time = 0.4) override;
    // A closing: when the dimmer's fade is over, the popup leaves its layer and is disposed, once;
    // a kept popup is only hidden. A press during the closing starts it again from where it stands.
    void easeOutPanel(double time = 0.4) override;
    void easeOutComplete() override;
    bool isKept() const { return kept_; }

protected:
    // The lobby popups' dimmer, "popup_big_bg" at its own size at 0.7, unless the popup has one
    // already; while that texture is not loaded (its atlas still loading) it waits for
    // placePanel.
    void lobbyDimmer();
    // The dimmer (lobbyDimmer), then the panel added, registered with the base and put in the
    // stage centre.
    void placePanel(const std::shared_ptr<platform::Sprite>& panel);
    // The lobby holds this popup and opens it again: its closing only hides it.
    void keepWhenClosed() { kept_ = true; }

private:
    bool closing_ = false;
    bool kept_ = false;
};

// The fourth lobby atlas for a popup that lives on it: build(owner) at once when `marker` is
// loaded, else after hallScene4 loads behind the loading screen (storage copy first); when the
// atlas is in neither folder the loading screen hides, the error alert shows and
// onMissing(owner) runs. Nothing runs for an owner that is gone or disposed.
template <class T, class F, class G>
void loadHallScene4(const std::shared_ptr<T>& owner, const std::string& marker, F build, G onMissing) {
    if (auto root = Main::instance())
        root->loadOnMarker(owner, marker, {{"hall", {"hallScene4"}}}, std::move(build), std::move(onMissing));
}

// Makes a popup of the fourth lobby atlas and builds it (its build()) at once, or behind the
// loading screen once the atlas has loaded. With the atlas in neither folder the error alert
// shows and this gives null: there is no popup to add.
template <class T, class... A>
std::shared_ptr<T> createOnFourthAtlas(const std::string& marker, A&&... args) {
    auto popup = platform::make<T>(std::forward<A>(args)...);
    loadHallScene4(
        popup, marker, [](T& p) { p.build(); }, [](T& p) { p.dispose(); });
    if (popup->isDisposed()) return nullptr;
    return popup;
}

} // namespace com::hall::popup
