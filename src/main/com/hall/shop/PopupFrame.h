#pragma once

// What the lobby's list popups (shop, rankings, coin history, get-free) build alike: the frame,
// a tab, a row list and the texts of their rows.

#include "com/component/PanelScrollV.h"
#include "com/component/RichButton.h"
#include "com/hall/util/HallUtil.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace com::hall::shop {

// The panel with the picture "popup_bg" and the close button "popup_close" on its top right
// corner.
struct PopupFrame {
    std::shared_ptr<platform::Sprite> panel;
    std::shared_ptr<platform::Image> bg;
    std::shared_ptr<platform::Button> backB;

    static PopupFrame make();
    // Where the panel goes once it is registered (its pivot is then the middle of everything in
    // it, close button included): the picture centred on the design stage.
    void centre() const;
    // The x that centres something this wide on the picture.
    float middleX(float width) const;
    // The picture's inner well (its rim included) spans rows 114 to 694; the list window lies 2
    // inside it, tall enough for five shop rows (104 high, 10 apart) without scrolling.
    static constexpr float LIST_TOP = 116, LIST_BOTTOM = 692;
    // A row list (makeRowList) in the picture's window under the tab row, added to the panel.
    std::shared_ptr<com::component::PanelScrollV> addList(int showMaxCount, const std::string& slide) const;
};

// A tab of two looks: the normal texture as up and hover state, the selected one when chosen.
std::shared_ptr<com::component::RichButton> makeTab(const std::string& name, const std::string& up,
                                                    const std::string& selected);

// A vertical row list in a w x h window: the bar a "defaultWhite" picture as high as the
// window, its slide a button of `slide`.
std::shared_ptr<com::component::PanelScrollV> makeRowList(float width, float height, int showMaxCount,
                                                          const std::string& slide, float rowGap = 10);

// A text that takes no touches.
std::shared_ptr<platform::TextField> makeText(float width, float height, const std::string& text,
                                              const platform::TextFormat& format);

// A picture that takes no touches; null (and nothing traced) when the texture is not loaded.
std::shared_ptr<platform::Image> makePicture(const std::string& texture);

// A button with its label written over it, the label taking no touches.
std::shared_ptr<platform::Button> makeLabelledButton(const std::string& texture, const std::string& label,
                                                     const platform::TextFormat& format);

} // namespace com::hall::shop

#include "com/component/PopupBase.h"
#include "com/hall/control/HallHooks.h"

namespace com::hall::shop {

// The lobby atlas of a popup was found nowhere (the error alert is up): the popup, never
// built, removes and disposes itself on the next frame, once its opener has placed it.
void closeUnbuilt(com::component::PopupBase& popup);

// The scrolling list the object sits in, or null.
com::component::PanelScrollV* scrollingListOf(const platform::DisplayObject& object);

// A popup of the lobby's fourth atlas with one row list at a time: the shop, the rankings, the
// coin history. A subclass's build() makes the frame, adds its own parts and its control, then
// opens.
class ListPopup : public com::component::PopupBase {
public:
    std::shared_ptr<platform::Button> backB;
    std::shared_ptr<com::component::PanelScrollV> scroll;

    void removeScroll();

protected:
    void makeFrame();
    // The panel added, registered and centred; closing ends in removal and disposal; then the
    // opening.
    void open();
    // A new, empty list in the frame's window in place of the old one.
    void newList(int showMaxCount, const std::string& slide);
    // Lays out the rows added to the list. An empty list's background (10 high, for touches) is
    // kept invisible: drawn, it is a stray band under the tabs.
    void initList();
    void dispose() override;

    PopupFrame frame_;
};

// Makes the popup (its dimmer first) and builds it at once when `marker` is loaded, else behind
// the loading screen once the fourth lobby atlas has loaded; found nowhere, it goes again.
template <class T, class... A>
std::shared_ptr<T> createOnFourthAtlas(const std::string& marker, A&&... args) {
    auto popup = platform::make<T>(std::forward<A>(args)...);
    control::loadHallScene4(
        popup, marker, [](T& p) { p.build(); }, [](T& p) { closeUnbuilt(p); });
    return popup;
}

} // namespace com::hall::shop

namespace com::hall::shop {

using util::NewestInstance;

} // namespace com::hall::shop
