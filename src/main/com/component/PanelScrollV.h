#pragma once

#include "com/component/ScrollPanel.h"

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
class PanelScrollV : public scroll::Panel {
public:
    PanelScrollV();

    void setSlider(std::shared_ptr<platform::DisplayObject> scrollBar = nullptr,
                   std::shared_ptr<platform::DisplayObject> scrollBarSlide = nullptr,
                   bool scrollBarVisible = true) {
        assignSlider(std::move(scrollBar), std::move(scrollBarSlide), scrollBarVisible);
    }
    void autoScrollToTop(bool on) { autoscrollByTop_ = needAutoScrollToTop_ = on; }
    void autoScrollToBottom(bool on) { autoscrollByBottom_ = needAutoScrollToBottom_ = on; }
    void maxItemCount(int count) { maxItemcount_ = count; }

    void init(int columnCount = 0);

    int getItemsLength() const { return itemsLength(); }

    bool deleteItem(const std::shared_ptr<platform::DisplayObject>& item);
    // -1 the last item; false when the index names no item.
    bool deleteItemByIndex(int index);
    // -1, or a position at or past the end, appends.
    bool addItemToPosition(const std::shared_ptr<platform::DisplayObject>& item, int position);
    void updateItemsPosition();

    bool needAutoScrollToTopFlag() const { return needAutoScrollToTop_; }
    bool needAutoScrollToBottomFlag() const { return needAutoScrollToBottom_; }

private:
    void layoutItems();     // lays the rows out
    void updateContainer(); // measure and fit
    double contentHeight() const;
    double scrollRange() const override;
    void offsetChanging(double offset) override; // the stick-to-top/bottom flags

    int columnCount_ = 0;
    bool autoscrollByTop_ = false, autoscrollByBottom_ = false;
    bool needAutoScrollToTop_ = false, needAutoScrollToBottom_ = false;
    int maxItemcount_ = -1;
};

} // namespace com::component
