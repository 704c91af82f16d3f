#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DelayedCall;
class Event;
} // namespace platform

namespace com::component {

// The shared horizontal strip: one row of items in a masked window, dragged and flicked
// sideways, stepped by one item, or brought to an item. Settled once by init: items, size,
// scroll bar and drag are fixed from then on.
class PanelScrollH : public platform::Sprite {
public:
    PanelScrollH();

    // Child 0 the background (after init), then the items, left to right.
    std::shared_ptr<platform::Sprite> container;
    double panelWidth = 0, panelHeight = 0;
    double panelSpacingWidth = 0;
    double panelSpacingHeight = 0; // kept for callers; a strip has one row
    // Read once, by init.
    bool canDragScroll = true;

    void setSlider(std::shared_ptr<platform::DisplayObject> scrollBar,
                   std::shared_ptr<platform::DisplayObject> scrollBarSlide, bool scrollBarVisible = true);
    void setShowMaxCount(int count) { showMaxCount_ = count; }
    void itemDx(int v) { itemdx_ = v; }
    void itemDy(int v) { itemdy_ = v; }

    void init();
    void killTweens();
    std::vector<std::shared_ptr<platform::DisplayObject>> getItems() const;
    // Null when the index is outside the strip.
    std::shared_ptr<platform::DisplayObject> getItemByIndex(int index) const;

    // Move by `value` (0: one item) towards the left end or the right end.
    void scrollToRight(int value = 0);
    void scrollToLeft(int value = 0);
    // Brings the item's left edge to the window's left edge; nothing for a stranger.
    void scrollTo(const std::shared_ptr<platform::DisplayObject>& item);

    bool isScroll() const { return isscroll_; }
    int itemWidth() const { return itemWidth_; }
    void dispose() override;

    const std::shared_ptr<platform::DisplayObject>& background() const { return containerAlphaBg_; }
    const std::shared_ptr<platform::DisplayObject>& scrollBar() const { return scrollBar_; }
    const std::shared_ptr<platform::DisplayObject>& scrollBarSlide() const { return scrollBarSlide_; }
    bool dragEnabled() const { return dragListener_ != 0; }

private:
    int firstItemIndex() const;
    void layoutItems();
    void updateItemVisible();
    double contentWidth() const;
    double scrollRange() const;
    double trackRange() const;
    double slidePlaceFor(double offset) const;
    double offsetForSlide(double place) const;
    bool wider() const { return contentWidth() > panelWidth; }
    void animateContent(double target);
    void animateSlide(double target);
    void cancelReset();

    void touchHandler(platform::Event& e);
    void scrollBarTouchHandler(platform::Event& e);
    void scrollBarSlideTouchHandler(platform::Event& e);
    void containerTriggered(platform::Event& e);

    std::shared_ptr<platform::DisplayObject> scrollBar_, scrollBarSlide_, containerAlphaBg_, maskS_;
    bool scrollBarVisible_ = true;
    std::optional<platform::Rect> panelRectangle_;
    int showMaxCount_ = 0;
    int itemdx_ = 0, itemdy_ = 0;
    int itemWidth_ = 0;
    bool isscroll_ = false;
    int64_t startTouchTimer_ = 0;
    double containerStartX_ = 0, containerStartTouchX_ = 0;
    double scrollBarSlideStartX_ = 0, scrollBarSlideStartTouchX_ = 0;
    platform::Point position_;
    int dragListener_ = 0;
    bool wired_ = false;
    std::shared_ptr<platform::DelayedCall> reset_;
    // Bar and slide sizes, taken at init: a pressed button slide shrinks, which must not move the
    // track's range under the finger.
    float barW_ = 0, barH_ = 0, slideW_ = 0, slideH_ = 0;
    void measureSlider();
};

} // namespace com::component
