/*
 * Flows items into rows, measures them, and keeps the slider, the drag and the offset in step with
 * the content height. The caller fills container and then calls init, which puts the background at
 * index 0, installs the window and lays the items out. Later changes repeat the same two steps,
 * layoutItems and then updateContainer, because the measurement depends on the new positions.
 * Offsets run from 0 at the top down to minus scrollRange at the bottom.
 */
#include "com/component/PanelScrollV.h"

#include "platform/display/Quad.h"

#include <algorithm>

namespace com::component {

using platform::DisplayObject;

PanelScrollV::PanelScrollV() : Panel(scroll::Axis::Y, true) {}

void PanelScrollV::init(int columnCount) {
    columnCount_ = columnCount;
    if (!containerAlphaBg_) containerAlphaBg_ = scroll::makeBackground();
    containerAlphaBg_->setWidth(float(panelWidth));
    containerAlphaBg_->setHeight(float(panelHeight));
    container->addChildAt(containerAlphaBg_, 0);
    installWindow();

    measureSlider();
    if (scrollBar_) {
        addChild(scrollBar_);
        scrollBar_->setX(float(panelWidth) - scrollBar_->width());
        wireBar();
    }
    if (scrollBarSlide_) {
        addChild(scrollBarSlide_);
        // Hidden until updateContainer finds that the content is taller than the window.
        scrollBarSlide_->setVisible(false);
        scrollBarSlide_->setX(scrollBar_ ? scrollBar_->x() : float(panelWidth) - scrollBarSlide_->width());
    }
    layoutItems();
    updateContainer();
    wireSlide();
    for (auto& item : getItems())
        guardItem(item);
}

void PanelScrollV::updateItemsPosition() {
    layoutItems();
}

void PanelScrollV::layoutItems() {
    auto items = getItems();
    if (!items.empty()) {
        const float barWidth = barW_;
        items[0]->setPosition(float(itemdx_), float(itemdy_));
        float rowY = float(itemdy_);
        for (size_t k = 1; k < items.size(); ++k) {
            auto& prev = items[k - 1];
            auto& item = items[k];
            const float prevRight = prev->x() + prev->width();
            // A column count of 3 starts rows at items 3 and 6. With 0 the width decides: in a
            // panel of 800 with a bar of 20 and a previous right edge at 500, 280 is left, so with
            // spacing 10 an item of 270 stays and one of 271 wraps.
            bool newRow;
            if (columnCount_ > 0)
                newRow = k % size_t(columnCount_) == 0;
            else
                newRow = !(panelWidth - barWidth - prevRight >= item->width() + panelSpacingWidth);
            if (newRow) {
                // The last item of the row above sets the next top: y 0, height 80 and spacing 10
                // give 90.
                rowY = prev->y() + prev->height() + float(panelSpacingHeight);
                item->setPosition(float(itemdx_), rowY);
            } else {
                item->setPosition(prevRight + float(panelSpacingWidth), rowY);
            }
        }
    }
    if (containerAlphaBg_) containerAlphaBg_->setHeight(10);
}

double PanelScrollV::contentHeight() const {
    return contentBounds().height;
}

double PanelScrollV::scrollRange() const {
    // Content of 1200 in a window of 500 gives 700, so the bottom offset is -700.
    return contentHeight() - panelHeight;
}

void PanelScrollV::updateContainer() {
    updateItemVisible();
    const double h = contentHeight();
    if (containerAlphaBg_) {
        const double slideW = slideW_;
        containerAlphaBg_->setWidth(float(std::max(0.0, panelWidth - slideW)));
        containerAlphaBg_->setHeight(float(h));
    }
    const bool fits = h <= panelHeight;
    // A slider that was asked to stay hidden is not shown here, but content that fits hides it in
    // either case.
    if (fits || scrollBarVisible_) showSlider(!fits);
    setDrag(!fits);
}

// Sticking lasts only while the list rests at its end: scrolling away clears the flag and coming
// back sets it again. The top mode is tested first, so with both on only the top flag follows the
// offset.
void PanelScrollV::offsetChanging(double v) {
    if (autoscrollByTop_)
        needAutoScrollToTop_ = v == 0;
    else if (autoscrollByBottom_)
        needAutoScrollToBottom_ = v == -scrollRange();
}

// Removes the item without a new layout or measurement; the caller does both afterwards, as
// addItemToPosition does. In an empty list -1 stays -1 and gives false.
bool PanelScrollV::deleteItemByIndex(int index) {
    const int n = getItemsLength();
    if (index == -1) index = n - 1;
    if (index < 0 || index >= n) return false;
    container->removeChildAt(index + firstItemIndex(), true);
    return true;
}

bool PanelScrollV::deleteItem(const std::shared_ptr<DisplayObject>& item) {
    if (!item || item == containerAlphaBg_ || item->parent() != container.get()) return false;
    container->removeChild(item, true);
    layoutItems();
    updateContainer();
    // Shorter content may leave a gap below it: at offset -700 with height 1150 in a window of 500
    // the content ends at 450, so the offset becomes -650.
    const double h = contentHeight();
    if (h <= panelHeight)
        container->setY(0);
    else if (container->y() + h < panelHeight)
        container->setY(float(panelHeight - h));
    // updateContainer judged visibility at the old offset, so it is judged again after the shift.
    updateItemVisible();
    if (scrollBarSlide_ && scrollBarSlide_->visible())
        scrollBarSlide_->setY(float(slidePlaceFor(container->y())));
    return true;
}

bool PanelScrollV::addItemToPosition(const std::shared_ptr<DisplayObject>& item, int position) {
    if (!item) return false;
    // An item already in the list is taken out before counting, so position refers to the list
    // without it.
    if (item->parent() == container.get()) container->removeChild(item);
    const int n = getItemsLength();
    // Position n is one past the last: an append, so the cap drops the oldest item, never the
    // one just added.
    const bool append = position < 0 || position >= n;
    if (append) {
        container->addChild(item);
        if (maxItemcount_ != -1 && getItemsLength() > maxItemcount_) deleteItemByIndex(0);
    } else {
        container->addChildAt(item, position + firstItemIndex());
        // An insertion drops the last item: with a cap of 6, a new item at position 0 pushes out
        // the former sixth.
        if (maxItemcount_ != -1 && getItemsLength() > maxItemcount_) deleteItemByIndex(-1);
    }
    layoutItems();
    updateContainer();
    // A running animation would overwrite the offsets set below.
    killTweens();
    if (needAutoScrollToTop_) {
        if (position == 0) {
            // Starts the list higher by the new item's height, then slides it down to 0: an item
            // 80 high moves the content from -80 to 0.
            container->setY(container->y() - item->height());
            animateContent(0);
            animateSlide(0);
        }
    } else if (needAutoScrollToBottom_) {
        if (append) {
            // The range is taken after the new layout, so it includes the added item.
            animateContent(-scrollRange());
            animateSlide(trackRange());
        }
    } else if (scrollBarSlide_ && scrollBarSlide_->visible()) {
        scrollBarSlide_->setY(float(slidePlaceFor(container->y())));
    }
    return true;
}

} // namespace com::component
