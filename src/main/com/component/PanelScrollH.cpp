#include "com/component/PanelScrollH.h"

#include <algorithm>
#include <cmath>

namespace com::component {

using platform::DisplayObject;

// A running animation goes on at touch-down; the drag takes over at the first move.
PanelScrollH::PanelScrollH() : Panel(scroll::Axis::X, false) {}

void PanelScrollH::init() {
    // The background is sized to the items where the caller left them, before the layout.
    const platform::Rect before = container->getBounds(container.get());
    const bool hadItems = container->numChildren() > firstItemIndex();
    if (!containerAlphaBg_) containerAlphaBg_ = scroll::makeBackground();
    containerAlphaBg_->setAlpha(0);
    containerAlphaBg_->setWidth(hadItems ? before.width : 0);
    containerAlphaBg_->setHeight(hadItems ? before.height : 0);
    if (!hadItems) containerAlphaBg_->setVisible(false); // an empty strip: nothing to catch
    container->addChildAt(containerAlphaBg_, 0);
    installWindow();

    if (scrollBar_) {
        addChild(scrollBar_);
        scrollBar_->setPosition(0, float(panelHeight) - scrollBar_->height());
        scrollBar_->setWidth(float(panelWidth));
        wireBar();
    }
    measureSlider(); // the bar as stretched
    if (scrollBarSlide_) {
        addChild(scrollBarSlide_);
        const float barY = scrollBar_ ? scrollBar_->y() : float(panelHeight);
        const float barH = barH_;
        scrollBarSlide_->setPosition(0, barY + (barH - scrollBarSlide_->height()) * 0.5f);
    }

    layoutItems();
    updateItemVisible();
    // Fit, once. An empty strip (no items) fits any window.
    const bool fits = !hadItems || contentWidth() <= panelWidth;
    showSlider(!fits && scrollBarVisible_);
    if (!fits && canDragScroll) setDrag(true);

    wireSlide();
    auto items = getItems();
    itemWidth_ = items.empty() ? 0 : int(std::trunc(items[0]->width() + panelSpacingWidth));
    for (auto& item : items)
        guardItem(item);
}

void PanelScrollH::layoutItems() {
    auto items = getItems();
    for (size_t k = 0; k < items.size(); ++k) {
        float x = float(itemdx_);
        if (k > 0) x = items[k - 1]->x() + items[k - 1]->width() + float(panelSpacingWidth);
        items[k]->setPosition(x, float(itemdy_));
    }
}

double PanelScrollH::contentWidth() const {
    if (container->numChildren() == firstItemIndex()) return 0;
    return contentBounds().width;
}

// R never goes below 0: a strip that fits its window has nowhere to go.
double PanelScrollH::scrollRange() const {
    return std::max(0.0, contentWidth() - panelWidth);
}

void PanelScrollH::scrollToRight(int value) {
    const double step = value == 0 ? itemWidth_ : value;
    const double target = std::min(container->x() + step, 0.0);
    animateContent(target);
    if (wider()) animateSlide(-std::trunc(target / scrollRange() * trackRange()));
}

void PanelScrollH::scrollToLeft(int value) {
    const double step = value == 0 ? itemWidth_ : value;
    const double target = std::max(container->x() - step, -scrollRange());
    animateContent(target);
    if (wider()) animateSlide(-std::trunc(target / scrollRange() * trackRange()));
}

void PanelScrollH::scrollTo(const std::shared_ptr<DisplayObject>& item) {
    if (!item || item == containerAlphaBg_ || item->parent() != container.get()) return;
    killTweens();
    const double target = -item->x();
    animateContent(target);
    if (wider()) animateSlide(-std::trunc(target / scrollRange() * trackRange()));
}

void PanelScrollH::dispose() {
    Panel::dispose();
    itemWidth_ = 0;
}

} // namespace com::component
