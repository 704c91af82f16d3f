/*
 * Builds the frame of a list popup and swaps the single row list shown in it. makeListFrame must
 * run first, because open and newList both use frame_. newList puts an empty list into the panel,
 * the caller fills its container, and initList then lays out the rows. scroll is the state they
 * share: it is null when there is no list, and initList and removeScroll then do nothing.
 */
#include "com/hall/popup/ListPopup.h"

#include "com/core/util/SharedAssets.h"
#include "platform/render/Texture.h"

namespace com::hall::popup {

using com::core::util::SharedAssets;

std::shared_ptr<com::component::PanelScrollV> makeRowList(float width, float height, int showMaxCount,
                                                          const std::string& slide, float rowGap) {
    auto list = platform::make<com::component::PanelScrollV>();
    list->panelWidth = width;
    list->panelHeight = height;
    list->panelSpacingHeight = rowGap;
    list->setShowMaxCount(showMaxCount);
    auto slideT = SharedAssets::texture(slide);
    auto bar = platform::make<platform::Image>(SharedAssets::texture("defaultWhite"));
    if (slideT) bar->setWidth(float(slideT->width()));
    bar->setHeight(height);
    list->setSlider(bar, platform::make<platform::Button>(slideT, slideT));
    return list;
}

com::component::PanelScrollV* scrollingListOf(const platform::DisplayObject& object) {
    // The search starts at the parent, so a list passed in is not its own answer; with nested
    // lists the nearest one wins.
    for (auto* p = object.parent(); p; p = p->parent())
        if (auto* list = dynamic_cast<com::component::PanelScrollV*>(p)) return list;
    return nullptr;
}

void ListPopup::makeListFrame() {
    frame_ = makeFrame("backB");
    backB = frame_.close;
}

void ListPopup::open() {
    placePanel(frame_.panel);
    showPanel();
}

void ListPopup::newList(int showMaxCount, const std::string& slide) {
    // Assigning scroll would not take the old list out of the panel, so it is removed first.
    removeScroll();
    // Rows are 960 wide; the window holds them, a gap and the bar, centred under the tabs and
    // inside the well, so no row reaches over its rim.
    scroll = makeRowList(1000, LIST_BOTTOM - LIST_TOP, showMaxCount, slide);
    // The window is 692 - 116 = 576 high; five rows of 104 with four gaps of 10 take 560 of it.
    scroll->setPosition(frame_.middleX(1000), LIST_TOP);
    frame_.panel->addChild(scroll);
}

void ListPopup::initList() {
    if (!scroll) return;
    scroll->init();
    if (scroll->getItemsLength() == 0 && scroll->background()) scroll->background()->setAlpha(0);
}

void ListPopup::removeScroll() {
    if (!scroll) return;
    scroll->removeFromParent(true);
    scroll.reset();
}

void ListPopup::dispose() {
    // Keeps the popup alive until this function returns, even if disposal drops the other
    // references to it.
    auto keep = self();
    removeScroll();
    LobbyPopup::dispose();
}

} // namespace com::hall::popup
