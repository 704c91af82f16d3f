#pragma once

#include "com/component/ScrollPanel.h"

namespace com::component {

// The shared horizontal strip: one row of items in a masked window, dragged and flicked
// sideways, stepped by one item, or brought to an item. Settled once by init: items, size,
// scroll bar and drag are fixed from then on. panelSpacingHeight is kept for callers; a strip
// has one row.
class PanelScrollH : public scroll::Panel {
public:
    PanelScrollH();

    // Read once, by init.
    bool canDragScroll = true;

    void setSlider(std::shared_ptr<platform::DisplayObject> scrollBar,
                   std::shared_ptr<platform::DisplayObject> scrollBarSlide, bool scrollBarVisible = true) {
        assignSlider(std::move(scrollBar), std::move(scrollBarSlide), scrollBarVisible);
    }

    void init();

    // Move by `value` (0: one item) towards the left end or the right end.
    void scrollToRight(int value = 0);
    void scrollToLeft(int value = 0);
    // Brings the item's left edge to the window's left edge; nothing for a stranger.
    void scrollTo(const std::shared_ptr<platform::DisplayObject>& item);

    int itemWidth() const { return itemWidth_; }
    void dispose() override;

private:
    void layoutItems();
    double contentWidth() const;
    double scrollRange() const override;
    bool wider() const { return contentWidth() > panelWidth; }

    int itemWidth_ = 0;
};

} // namespace com::component
