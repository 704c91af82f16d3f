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

// The shared vertical list: items flow into rows inside a masked window, the content is dragged
// and flicked, springs back past its ends, and a tap that ends a drag does not reach the item.
//
//   auto list = platform::make<PanelScrollV>();
//   list->panelWidth = 800; list->panelHeight = 500; list->panelSpacingHeight = 10;
//   list->setShowMaxCount(6);
//   list->setSlider(bar, slide);
//   for (auto& row : rows) list->container->addChild(row);
//   list->init();
class PanelScrollV : public platform::Sprite {
public:
    PanelScrollV();

    // Child 0 the background (after init), then the items in list order.
    std::shared_ptr<platform::Sprite> container;
    double panelWidth = 0, panelHeight = 0;
    double panelSpacingWidth = 0, panelSpacingHeight = 0;

    void setSlider(std::shared_ptr<platform::DisplayObject> scrollBar = nullptr,
                   std::shared_ptr<platform::DisplayObject> scrollBarSlide = nullptr,
                   bool scrollBarVisible = true);
    void setShowMaxCount(int count) { showMaxCount_ = count; }
    void itemDx(int v) { itemdx_ = v; }
    void itemDy(int v) { itemdy_ = v; }
    void autoScrollToTop(bool on) { autoscrollByTop_ = needAutoScrollToTop_ = on; }
    void autoScrollToBottom(bool on) { autoscrollByBottom_ = needAutoScrollToBottom_ = on; }
    void maxItemCount(int count) { maxItemcount_ = count; }

    void init(int columnCount = 0);
    void killTweens();

    std::vector<std::shared_ptr<platform::DisplayObject>> getItems() const;
    int getItemsLength() const;
    // Null when the index is outside the list.
    std::shared_ptr<platform::DisplayObject> getItemByIndex(int index) const;

    bool deleteItem(const std::shared_ptr<platform::DisplayObject>& item);
    // -1 the last item; false when the index names no item.
    bool deleteItemByIndex(int index);
    // -1, or a position at or past the end, appends.
    bool addItemToPosition(const std::shared_ptr<platform::DisplayObject>& item, int position);
    void updateItemsPosition();

    // True from the first move of a content drag until 0.01 s after the release, or until the
    // tap guard has swallowed an item's "triggered".
    bool isScroll() const { return isscroll_; }

    void dispose() override;

    // For tests and callers that need to look: the window and the pieces the list added.
    bool needAutoScrollToTopFlag() const { return needAutoScrollToTop_; }
    bool needAutoScrollToBottomFlag() const { return needAutoScrollToBottom_; }
    const std::shared_ptr<platform::DisplayObject>& background() const { return containerAlphaBg_; }
    const std::shared_ptr<platform::DisplayObject>& scrollBar() const { return scrollBar_; }
    const std::shared_ptr<platform::DisplayObject>& scrollBarSlide() const { return scrollBarSlide_; }
    bool dragEnabled() const { return dragListener_ != 0; }

private:
    int firstItemIndex() const;
    void layoutItems();       // lays the rows out
    void updateContainer();   // measure and fit
    void updateItemVisible(); // culling
    double contentHeight() const;
    double scrollRange() const; // R
    double trackRange() const;  // T
    double slidePlaceFor(double offset) const;
    double offsetForSlide(double place) const;
    void updateNeedAutoScroll(double offset);
    void animateContent(double target);
    void animateSlide(double target);
    void guardItem(const std::shared_ptr<platform::DisplayObject>& item);
    void cancelReset();

    void touchHandler(platform::Event& e);
    void scrollBarTouchHandler(platform::Event& e);
    void scrollBarSlideTouchHandler(platform::Event& e);
    void containerTriggered(platform::Event& e);

    std::shared_ptr<platform::DisplayObject> scrollBar_, scrollBarSlide_, containerAlphaBg_;
    std::shared_ptr<platform::DisplayObject> maskS_;
    bool scrollBarVisible_ = true;
    std::optional<platform::Rect> panelRectangle_;
    int showMaxCount_ = 0;
    int itemdx_ = 0, itemdy_ = 0;
    int columnCount_ = 0;
    bool autoscrollByTop_ = false, autoscrollByBottom_ = false;
    bool needAutoScrollToTop_ = false, needAutoScrollToBottom_ = false;
    int maxItemcount_ = -1;
    bool isscroll_ = false;
    int64_t startTouchTimer_ = 0;
    double containerStartY_ = 0, containerStartTouchY_ = 0;
    double scrollBarSlideStartY_ = 0, scrollBarSlideStartTouchY_ = 0;
    platform::Point position_;
    int dragListener_ = 0;
    bool slideWired_ = false;
    std::shared_ptr<platform::DelayedCall> reset_;
    // Bar and slide sizes, taken at init: a pressed button slide shrinks, which must not move the
    // track's range under the finger.
    float barW_ = 0, barH_ = 0, slideW_ = 0, slideH_ = 0;
    void measureSlider();
};

} // namespace com::component
