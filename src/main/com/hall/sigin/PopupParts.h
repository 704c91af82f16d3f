#pragma once

// Pieces the sign-in, player-info, avatar, notices and friends popups share: their frame
// (dimmer, centred panel, a closing that removes and disposes the popup), and small makers for
// the pictures, buttons, texts and lists they are built of. Textures come from the run's asset
// manager (Main).

#include "com/component/PopupBase.h"
#include "com/hall/util/HallUtil.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace com::component {
class PanelScrollV;
}

namespace com::hall::sigin {

// A lobby popup: opens with the base's 0.4 s animation, and its closing ends, when the dimmer's
// fade is over, by removing the popup from its layer and disposing it (once).
class LobbyPopup : public com::component::PopupBase {
public:
    void showPanel() { easeInPanel(); }
    void hidePanel() { easeOutPanel(); }
    void easeOutPanel(double time = 0.4) override;
    void easeOutComplete() override;
    bool isClosing() const { return closing_; }

protected:
    // The lobby popups' dimmer: "popup_big_bg" at its own size, alpha 0.7.
    void lobbyDimmer();
    // Adds the panel, registers it with the base and puts its middle on the stage centre.
    void placePanel(const std::shared_ptr<platform::Sprite>& panel);

private:
    bool closing_ = false;
};

// The lobby popups' frame: "popup_bg" (1120 x 720) with the close button "popup_close" at its
// top right, named `closeName`.
std::shared_ptr<platform::Sprite> popupFrame(std::shared_ptr<platform::Button>& close,
                                             const std::string& closeName);

// The texture of that name in the run's asset manager (traced when missing).
std::shared_ptr<platform::Texture> texture(const std::string& name);
// A picture that takes no touches.
std::shared_ptr<platform::Image> picture(const std::string& name, float x = 0, float y = 0);
// A button of up and down textures (down = up when empty); hover shows the up texture.
std::shared_ptr<platform::Button> button(const std::string& up, const std::string& down = {}, float x = 0,
                                         float y = 0);
// A tab button: while disabled it shows its down texture at full opacity (the selected look).
std::shared_ptr<platform::Button> tabButton(const std::string& up, const std::string& down, float x = 0,
                                            float y = 0);
// A text in a box that takes no touches.
std::shared_ptr<platform::TextField> label(float width, float height, const std::string& text,
                                           const platform::TextFormat& format, float x = 0, float y = 0);
// A vertical list's scroll bar: the track "defaultWhite" stretched to the list's height, and the
// slide (at its own size, or the size given). The list's window must be set first.
void listSlider(com::component::PanelScrollV& list, const std::string& slide, float slideWidth = 0,
                float slideHeight = 0);

// Runs fn on the target when the target's button is triggered. The listener holds the target
// weakly.
template <class T, class F>
void onTriggered(platform::DisplayObject& source, const std::shared_ptr<T>& target, F fn);

} // namespace com::hall::sigin

#include "platform/app/Weak.h"
#include "platform/event/Event.h"

template <class T, class F>
void com::hall::sigin::onTriggered(platform::DisplayObject& source, const std::shared_ptr<T>& target, F fn) {
    source.addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(target, [fn = std::move(fn)](T& t, platform::Event&) { fn(t); }));
}
