#pragma once

// The buttons and tabs the lobby's popups are built of, with the kit's list scroll bar. Textures
// come from the run's asset manager (SharedAssets); pictures and labels from com::core::util
// (picture, label).

#include "com/component/RichButton.h"
#include "platform/app/Weak.h"
#include "platform/display/Button.h"
#include "platform/display/TextField.h"
#include "platform/event/Event.h"

#include <memory>
#include <string>

namespace com::component {
class PanelScrollV;
}

namespace com::hall::popup {

// A button of up and down textures (down = up when empty); hover shows the up texture.
std::shared_ptr<platform::Button> button(const std::string& up, const std::string& down = {}, float x = 0,
                                         float y = 0);
// A button with its label written over it, the label taking no touches.
std::shared_ptr<platform::Button> labelledButton(const std::string& texture, const std::string& text,
                                                 const platform::TextFormat& format);
// A tab button: while disabled it shows its down texture at full opacity (the selected look).
std::shared_ptr<platform::Button> tabButton(const std::string& up, const std::string& down, float x = 0,
                                            float y = 0);
// A tab of a GroupButton row: the normal texture as up and hover state, the selected one when
// chosen.
std::shared_ptr<com::component::RichButton> groupTab(const std::string& name, const std::string& up,
                                                     const std::string& selected);
// A vertical list's scroll bar: the track "defaultWhite" stretched to the list's height, and the
// slide picture (at its own size, or the size given). The list's window must be set first.
void listSlider(com::component::PanelScrollV& list, const std::string& slide, float slideWidth = 0,
                float slideHeight = 0);

// Runs fn on the target when the source is triggered. The listener holds the target weakly.
template <class T, class F>
void onTriggered(platform::DisplayObject& source, const std::shared_ptr<T>& target, F fn) {
    source.addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(target, [fn = std::move(fn)](T& t, platform::Event&) { fn(t); }));
}
// The same with a handler of the target's own (nothing when either is missing).
template <class T>
void onTriggered(const std::shared_ptr<platform::DisplayObject>& source, const std::shared_ptr<T>& target,
                 void (T::*handler)()) {
    if (source && target) onTriggered(*source, target, [handler](T& t) { (t.*handler)(); });
}

} // namespace com::hall::popup
