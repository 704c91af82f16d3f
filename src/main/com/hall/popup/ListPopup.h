#pragma once

// The lobby's list popups (shop, rankings, coin history): the kit's frame with one row list at a
// time in the background's inner well under the tab row.

#include "com/component/PanelScrollV.h"
#include "com/hall/popup/LobbyPopup.h"

#include <memory>
#include <string>

namespace com::hall::popup {

// A vertical row list in a w x h window: the bar a "defaultWhite" picture as high as the window
// and as wide as the slide, its slide a button of `slide`.
std::shared_ptr<com::component::PanelScrollV> makeRowList(float width, float height, int showMaxCount,
                                                          const std::string& slide, float rowGap = 10);

// The scrolling list the object sits in, or null.
com::component::PanelScrollV* scrollingListOf(const platform::DisplayObject& object);

// A subclass's build() makes the frame (makeListFrame), adds its tab row and its control, then
// opens (open).
class ListPopup : public LobbyPopup {
public:
    // The background's inner well (its rim included) spans rows 114 to 694; the list window lies
    // 2 inside it, tall enough for five shop rows (104 high, 10 apart) without scrolling.
    static constexpr float LIST_TOP = 116, LIST_BOTTOM = 692;

    std::shared_ptr<platform::Button> backB;
    std::shared_ptr<com::component::PanelScrollV> scroll;

    void removeScroll();

protected:
    void makeListFrame();
    // The panel placed, then the opening.
    void open();
    // A new, empty list in the well in place of the old one.
    void newList(int showMaxCount, const std::string& slide);
    // Lays out the rows added to the list. An empty list's background (10 high, for touches) is
    // kept invisible: drawn, it is a stray band under the tabs.
    void initList();
    void dispose() override;

    Frame frame_;
};

} // namespace com::hall::popup
