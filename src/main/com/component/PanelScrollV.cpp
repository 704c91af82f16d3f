#include "com/component/PanelScrollV.h"

#include "com/component/ScrollCommon.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/event/TouchEvent.h"

#include <algorithm>
#include <cmath>

namespace com::component {

using platform::DisplayObject;
using platform::Event;
using platform::TouchEvent;
using platform::TouchPhase;

PanelScrollV::PanelScrollV() {
    container = platform::make<platform::Sprite>();
    addChild(container);
}

void PanelScrollV::setSlider(std::shared_ptr<DisplayObject> bar, std::shared_ptr<DisplayObject> slide,
                             bool visible) {
    if (bar) scrollBar_ = std::move(bar);
    if (slide) scrollBarSlide_ = std::move(slide);
    scrollBarVisible_ = visible;
    if (scrollBar_) scrollBar_->setVisible(visible);
    if (scrollBarSlide_) scrollBarSlide_->setVisible(visible);
}

int PanelScrollV::firstItemIndex() const {
    return containerAlphaBg_ && container->getChildAt(0) == containerAlphaBg_ ? 1 : 0;
}

std::vector<std::shared_ptr<DisplayObject>> PanelScrollV::getItems() const {
    const auto& kids = container->children();
    return {kids.begin() + firstItemIndex(), kids.end()};
}

int PanelScrollV::getItemsLength() const {
    return container->numChildren() - firstItemIndex();
}

std::shared_ptr<DisplayObject> PanelScrollV::getItemByIndex(int index) const {
    if (index < 0 || index >= getItemsLength()) return nullptr;
    return container->getChildAt(index + firstItemIndex());
}

void PanelScrollV::init(int columnCount) {
    columnCount_ = columnCount;
    if (!containerAlphaBg_) containerAlphaBg_ = scroll::makeBackground();
    containerAlphaBg_->setWidth(float(panelWidth));
    containerAlphaBg_->setHeight(float(panelHeight));
    container->addChildAt(containerAlphaBg_, 0);
    if (!panelRectangle_) panelRectangle_ = platform::Rect{0, 0, float(panelWidth), float(panelHeight)};
    if (!maskS_) maskS_ = platform::make<platform::Quad>(float(panelWidth), float(panelHeight));
    addChild(maskS_);
    setMask(maskS_);

    auto me = self<PanelScrollV>();
    measureSlider();
    if (scrollBar_) {
        addChild(scrollBar_);
        scrollBar_->setX(float(panelWidth) - scrollBar_->width());
        if (!scrollBar_->hasEventListener(Event::TOUCH))
            scrollBar_->addEventListener(Event::TOUCH, platform::weakCall(me, [](PanelScrollV& l, Event& e) {
                                             l.scrollBarTouchHandler(e);
                                         }));
    }
    if (scrollBarSlide_) {
        addChild(scrollBarSlide_);
        scrollBarSlide_->setVisible(false);
        scrollBarSlide_->setX(scrollBar_ ? scrollBar_->x() : float(panelWidth) - scrollBarSlide_->width());
    }
    layoutItems();
    updateContainer();
    if (scrollBarSlide_ && !slideWired_) {
        slideWired_ = true;
        scrollBarSlide_->addEventListener(Event::TOUCH, platform::weakCall(me, [](PanelScrollV& l, Event& e) {
                                              l.scrollBarSlideTouchHandler(e);
                                          }));
    }
    for (auto& item : getItems())
        guardItem(item);
}

void PanelScrollV::guardItem(const std::shared_ptr<DisplayObject>& item) {
    item->addEventListener(
        Event::TRIGGERED,
        platform::weakCall(self<PanelScrollV>(), [](PanelScrollV& l, Event& e) { l.containerTriggered(e); }));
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
            bool newRow;
            if (columnCount_ > 0)
                newRow = k % size_t(columnCount_) == 0;
            else
                newRow = !(panelWidth - barWidth - prevRight >= item->width() + panelSpacingWidth);
            if (newRow) {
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
    return container->getBounds(this).height;
}

double PanelScrollV::scrollRange() const {
    return contentHeight() - panelHeight;
}

double PanelScrollV::trackRange() const {
    const double bar = barH_;
    const double slide = slideH_;
    return bar - slide;
}

double PanelScrollV::slidePlaceFor(double offset) const {
    return scroll::slidePlaceFor(offset, scrollRange(), trackRange());
}

double PanelScrollV::offsetForSlide(double place) const {
    return scroll::offsetForSlide(place, scrollRange(), trackRange());
}

void PanelScrollV::updateContainer() {
    updateItemVisible();
    const double h = contentHeight();
    if (containerAlphaBg_) {
        const double slideW = slideW_;
        containerAlphaBg_->setWidth(float(std::max(0.0, panelWidth - slideW)));
        containerAlphaBg_->setHeight(float(h));
    }
    if (h <= panelHeight) {
        if (scrollBar_) scrollBar_->setVisible(false);
        if (scrollBarSlide_) scrollBarSlide_->setVisible(false);
        if (dragListener_) container->removeEventListener(dragListener_);
        dragListener_ = 0;
    } else {
        if (scrollBarVisible_) {
            if (scrollBar_) scrollBar_->setVisible(true);
            if (scrollBarSlide_) scrollBarSlide_->setVisible(true);
        }
        if (!dragListener_)
            dragListener_ = container->addEventListener(
                Event::TOUCH, platform::weakCall(self<PanelScrollV>(),
                                                 [](PanelScrollV& l, Event& e) { l.touchHandler(e); }));
    }
}

void PanelScrollV::updateItemVisible() {
    if (panelRectangle_) scroll::cull(getItems(), showMaxCount_, *panelRectangle_, this);
}

void PanelScrollV::updateNeedAutoScroll(double v) {
    if (autoscrollByTop_)
        needAutoScrollToTop_ = v == 0;
    else if (autoscrollByBottom_)
        needAutoScrollToBottom_ = v == -scrollRange();
}

void PanelScrollV::killTweens() {
    platform::Juggler::main().killTweens(container.get());
    if (scrollBarSlide_) platform::Juggler::main().killTweens(scrollBarSlide_.get());
}

void PanelScrollV::animateContent(double target) {
    updateNeedAutoScroll(target);
    platform::Juggler::main()
        .tween(container, scroll::kSeconds, platform::Easing::QuinticOut)
        ->to(platform::TweenProperty::Y, float(target))
        .onUpdate(platform::weakCall(self<PanelScrollV>(), [](PanelScrollV& l) { l.updateItemVisible(); }));
}

void PanelScrollV::animateSlide(double target) {
    if (!scrollBarSlide_) return;
    platform::Juggler::main()
        .tween(scrollBarSlide_, scroll::kSeconds, platform::Easing::QuinticOut)
        ->to(platform::TweenProperty::Y, float(target));
}

void PanelScrollV::measureSlider() {
    barW_ = scrollBar_ ? scrollBar_->width() : 0;
    barH_ = scrollBar_ ? scrollBar_->height() : 0;
    slideW_ = scrollBarSlide_ ? scrollBarSlide_->width() : 0;
    slideH_ = scrollBarSlide_ ? scrollBarSlide_->height() : 0;
}

void PanelScrollV::cancelReset() {
    if (reset_) reset_->cancel();
    reset_.reset();
}

void PanelScrollV::touchHandler(Event& e) {
    if (!stage()) return;
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(container.get()) : nullptr;
    // Hover (a mouse over the list) is not part of a drag.
    if (!t ||
        (t->phase != TouchPhase::Began && t->phase != TouchPhase::Moved && t->phase != TouchPhase::Ended))
        return;
    cancelReset();
    position_ = t->getLocation(nullptr);
    const double y = position_.y;
    switch (t->phase) {
    case TouchPhase::Began:
        killTweens();
        startTouchTimer_ = t->timestampMs;
        containerStartTouchY_ = y;
        containerStartY_ = container->y();
        updateItemVisible();
        updateNeedAutoScroll(container->y());
        break;
    case TouchPhase::Moved: {
        isscroll_ = true;
        killTweens();
        const double offset = containerStartY_ + (y - containerStartTouchY_);
        container->setY(float(offset));
        if (scrollBarSlide_) scrollBarSlide_->setY(float(slidePlaceFor(offset)));
        updateItemVisible();
        updateNeedAutoScroll(offset);
        break;
    }
    case TouchPhase::Ended: {
        killTweens();
        const double offset = container->y();
        const double r = scrollRange();
        if (t->timestampMs - startTouchTimer_ < scroll::kFlickMs) {
            const double d = y - containerStartTouchY_;
            if (d == 0) return;
            const double target = d < 0 ? std::max(offset - scroll::kFlickDistance, -r)
                                        : std::min(offset + scroll::kFlickDistance, 0.0);
            animateContent(target);
            animateSlide(-std::trunc(r > 0 ? target / r * trackRange() : 0));
        } else if (offset > 0) {
            animateContent(0);
            animateSlide(0);
        } else if (offset < -r) {
            animateContent(-r);
            animateSlide(std::trunc(trackRange()));
        }
        reset_ = platform::Juggler::main().delayCall(platform::weakCall(self<PanelScrollV>(),
                                                                        [](PanelScrollV& l) {
                                                                            l.isscroll_ = false;
                                                                            l.reset_.reset();
                                                                        }),
                                                     scroll::kResetDelay);
        break;
    }
    default:
        break;
    }
}

void PanelScrollV::scrollBarTouchHandler(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(scrollBar_.get(), TouchPhase::Began) : nullptr;
    if (!t) return;
    killTweens();
    const platform::Point p = t->getLocation(this);
    const double slideH = slideH_;
    const double place = scroll::clampTo(p.y - slideH / 2, 0, trackRange());
    if (scrollBarSlide_) scrollBarSlide_->setY(float(place));
    animateContent(offsetForSlide(place));
}

void PanelScrollV::scrollBarSlideTouchHandler(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(scrollBarSlide_.get()) : nullptr;
    if (!t) return;
    const double y = t->getLocation(nullptr).y;
    switch (t->phase) {
    case TouchPhase::Began:
        scrollBarSlideStartY_ = scrollBarSlide_->y();
        scrollBarSlideStartTouchY_ = y;
        updateNeedAutoScroll(container->y());
        break;
    case TouchPhase::Moved: {
        const double barH = barH_;
        const double place =
            scroll::clampTo(scrollBarSlideStartY_ + (y - scrollBarSlideStartTouchY_), -slideH_ + 5, barH - 5);
        scrollBarSlide_->setY(float(place));
        const double offset = offsetForSlide(place);
        container->setY(float(offset));
        updateItemVisible();
        updateNeedAutoScroll(offset);
        break;
    }
    case TouchPhase::Ended: {
        killTweens();
        const double t = trackRange();
        if (scrollBarSlide_->y() < 0) {
            animateContent(0);
            animateSlide(0);
        } else if (scrollBarSlide_->y() > t) {
            animateContent(-scrollRange());
            animateSlide(t);
        }
        break;
    }
    default:
        break;
    }
}

void PanelScrollV::containerTriggered(Event& e) {
    if (!isscroll_) return;
    isscroll_ = false;
    e.stopImmediatePropagation();
}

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
    const double h = contentHeight();
    if (h <= panelHeight)
        container->setY(0);
    else if (container->y() + h < panelHeight)
        container->setY(float(panelHeight - h));
    updateItemVisible();
    if (scrollBarSlide_ && scrollBarSlide_->visible())
        scrollBarSlide_->setY(float(slidePlaceFor(container->y())));
    return true;
}

bool PanelScrollV::addItemToPosition(const std::shared_ptr<DisplayObject>& item, int position) {
    if (!item) return false;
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
        if (maxItemcount_ != -1 && getItemsLength() > maxItemcount_) deleteItemByIndex(-1);
    }
    layoutItems();
    updateContainer();
    killTweens();
    if (needAutoScrollToTop_) {
        if (position == 0) {
            container->setY(container->y() - item->height());
            animateContent(0);
            animateSlide(0);
        }
    } else if (needAutoScrollToBottom_) {
        if (append) {
            animateContent(-scrollRange());
            animateSlide(trackRange());
        }
    } else if (scrollBarSlide_ && scrollBarSlide_->visible()) {
        scrollBarSlide_->setY(float(slidePlaceFor(container->y())));
    }
    return true;
}

void PanelScrollV::dispose() {
    killTweens();
    cancelReset();
    setMask(nullptr);
    Sprite::dispose();
    containerAlphaBg_.reset();
    maskS_.reset();
    scrollBar_.reset();
    scrollBarSlide_.reset();
    panelRectangle_.reset();
    dragListener_ = 0;
    slideWired_ = false;
    isscroll_ = false;
    // A fresh, empty content, so a caller that still holds the list finds nothing dangling.
    container = platform::make<platform::Sprite>();
    addChild(container);
}

} // namespace com::component
