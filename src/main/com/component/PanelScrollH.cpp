#include "com/component/PanelScrollH.h"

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

PanelScrollH::PanelScrollH() {
    container = platform::make<platform::Sprite>();
    addChild(container);
}

void PanelScrollH::setSlider(std::shared_ptr<DisplayObject> bar, std::shared_ptr<DisplayObject> slide,
                             bool visible) {
    if (bar) scrollBar_ = std::move(bar);
    if (slide) scrollBarSlide_ = std::move(slide);
    scrollBarVisible_ = visible;
    if (scrollBar_) scrollBar_->setVisible(visible);
    if (scrollBarSlide_) scrollBarSlide_->setVisible(visible);
}

int PanelScrollH::firstItemIndex() const {
    return containerAlphaBg_ && container->getChildAt(0) == containerAlphaBg_ ? 1 : 0;
}

std::vector<std::shared_ptr<DisplayObject>> PanelScrollH::getItems() const {
    const auto& kids = container->children();
    return {kids.begin() + firstItemIndex(), kids.end()};
}

std::shared_ptr<DisplayObject> PanelScrollH::getItemByIndex(int index) const {
    const int n = container->numChildren() - firstItemIndex();
    if (index < 0 || index >= n) return nullptr;
    return container->getChildAt(index + firstItemIndex());
}

void PanelScrollH::init() {
    auto me = self<PanelScrollH>();
    // The background is sized to the items where the caller left them, before the layout.
    const platform::Rect before = container->getBounds(container.get());
    const bool hadItems = container->numChildren() > firstItemIndex();
    if (!containerAlphaBg_) containerAlphaBg_ = scroll::makeBackground();
    containerAlphaBg_->setAlpha(0);
    containerAlphaBg_->setWidth(hadItems ? before.width : 0);
    containerAlphaBg_->setHeight(hadItems ? before.height : 0);
    if (!hadItems) containerAlphaBg_->setVisible(false); // an empty strip: nothing to catch
    container->addChildAt(containerAlphaBg_, 0);

    if (!panelRectangle_) panelRectangle_ = platform::Rect{0, 0, float(panelWidth), float(panelHeight)};
    if (!maskS_) maskS_ = platform::make<platform::Quad>(float(panelWidth), float(panelHeight));
    addChild(maskS_);
    setMask(maskS_);

    if (scrollBar_) {
        addChild(scrollBar_);
        scrollBar_->setPosition(0, float(panelHeight) - scrollBar_->height());
        scrollBar_->setWidth(float(panelWidth));
        if (!scrollBar_->hasEventListener(Event::TOUCH))
            scrollBar_->addEventListener(Event::TOUCH, platform::weakCall(me, [](PanelScrollH& l, Event& e) {
                                             l.scrollBarTouchHandler(e);
                                         }));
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
    if (fits) {
        if (scrollBar_) scrollBar_->setVisible(false);
        if (scrollBarSlide_) scrollBarSlide_->setVisible(false);
    } else {
        if (scrollBarVisible_) {
            if (scrollBar_) scrollBar_->setVisible(true);
            if (scrollBarSlide_) scrollBarSlide_->setVisible(true);
        } else {
            if (scrollBar_) scrollBar_->setVisible(false);
            if (scrollBarSlide_) scrollBarSlide_->setVisible(false);
        }
        if (canDragScroll && !dragListener_)
            dragListener_ = container->addEventListener(
                Event::TOUCH, platform::weakCall(me, [](PanelScrollH& l, Event& e) { l.touchHandler(e); }));
    }

    if (!wired_) {
        wired_ = true;
        if (scrollBarSlide_)
            scrollBarSlide_->addEventListener(
                Event::TOUCH,
                platform::weakCall(me, [](PanelScrollH& l, Event& e) { l.scrollBarSlideTouchHandler(e); }));
    }
    auto items = getItems();
    itemWidth_ = items.empty() ? 0 : int(std::trunc(items[0]->width() + panelSpacingWidth));
    for (auto& item : items)
        item->addEventListener(Event::TRIGGERED, platform::weakCall(me, [](PanelScrollH& l, Event& e) {
                                   l.containerTriggered(e);
                               }));
}

void PanelScrollH::layoutItems() {
    auto items = getItems();
    for (size_t k = 0; k < items.size(); ++k) {
        float x = float(itemdx_);
        if (k > 0) x = items[k - 1]->x() + items[k - 1]->width() + float(panelSpacingWidth);
        items[k]->setPosition(x, float(itemdy_));
    }
}

void PanelScrollH::updateItemVisible() {
    if (panelRectangle_) scroll::cull(getItems(), showMaxCount_, *panelRectangle_, this);
}

double PanelScrollH::contentWidth() const {
    if (container->numChildren() == firstItemIndex()) return 0;
    return container->getBounds(this).width;
}

// R never goes below 0: a strip that fits its window has nowhere to go.
double PanelScrollH::scrollRange() const {
    return std::max(0.0, contentWidth() - panelWidth);
}

double PanelScrollH::trackRange() const {
    const double bar = barW_;
    const double slide = slideW_;
    return bar - slide;
}

double PanelScrollH::slidePlaceFor(double offset) const {
    return scroll::slidePlaceFor(offset, scrollRange(), trackRange());
}

double PanelScrollH::offsetForSlide(double place) const {
    return scroll::offsetForSlide(place, scrollRange(), trackRange());
}

void PanelScrollH::killTweens() {
    platform::Juggler::main().killTweens(container.get());
    if (scrollBarSlide_) platform::Juggler::main().killTweens(scrollBarSlide_.get());
}

void PanelScrollH::animateContent(double target) {
    platform::Juggler::main()
        .tween(container, scroll::kSeconds, platform::Easing::QuinticOut)
        ->to(platform::TweenProperty::X, float(target))
        .onUpdate(platform::weakCall(self<PanelScrollH>(), [](PanelScrollH& l) { l.updateItemVisible(); }));
}

void PanelScrollH::animateSlide(double target) {
    if (!scrollBarSlide_) return;
    platform::Juggler::main()
        .tween(scrollBarSlide_, scroll::kSeconds, platform::Easing::QuinticOut)
        ->to(platform::TweenProperty::X, float(target));
}

void PanelScrollH::measureSlider() {
    barW_ = scrollBar_ ? scrollBar_->width() : 0;
    barH_ = scrollBar_ ? scrollBar_->height() : 0;
    slideW_ = scrollBarSlide_ ? scrollBarSlide_->width() : 0;
    slideH_ = scrollBarSlide_ ? scrollBarSlide_->height() : 0;
}

void PanelScrollH::cancelReset() {
    if (reset_) reset_->cancel();
    reset_.reset();
}

void PanelScrollH::touchHandler(Event& e) {
    if (!stage()) return;
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(container.get()) : nullptr;
    if (!t ||
        (t->phase != TouchPhase::Began && t->phase != TouchPhase::Moved && t->phase != TouchPhase::Ended))
        return;
    cancelReset();
    position_ = t->getLocation(nullptr);
    const double x = position_.x;
    switch (t->phase) {
    case TouchPhase::Began:
        // A running animation goes on; the drag takes over at the first move.
        startTouchTimer_ = t->timestampMs;
        containerStartTouchX_ = x;
        containerStartX_ = container->x();
        break;
    case TouchPhase::Moved: {
        isscroll_ = true;
        const double offset = containerStartX_ + (x - containerStartTouchX_);
        container->setX(float(offset));
        if (scrollBarSlide_) scrollBarSlide_->setX(float(slidePlaceFor(offset)));
        updateItemVisible();
        break;
    }
    case TouchPhase::Ended: {
        killTweens();
        const double offset = container->x();
        const double r = scrollRange();
        if (t->timestampMs - startTouchTimer_ < scroll::kFlickMs) {
            const double d = x - containerStartTouchX_;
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
        reset_ = platform::Juggler::main().delayCall(platform::weakCall(self<PanelScrollH>(),
                                                                        [](PanelScrollH& l) {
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

void PanelScrollH::scrollBarTouchHandler(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(scrollBar_.get(), TouchPhase::Began) : nullptr;
    if (!t) return;
    killTweens();
    const platform::Point p = t->getLocation(this);
    const double slideW = slideW_;
    const double place = scroll::clampTo(p.x - slideW / 2, 0, trackRange());
    if (scrollBarSlide_) scrollBarSlide_->setX(float(place));
    animateContent(offsetForSlide(place));
}

void PanelScrollH::scrollBarSlideTouchHandler(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(scrollBarSlide_.get()) : nullptr;
    if (!t) return;
    const double x = t->getLocation(nullptr).x;
    switch (t->phase) {
    case TouchPhase::Began:
        scrollBarSlideStartX_ = scrollBarSlide_->x();
        scrollBarSlideStartTouchX_ = x;
        break;
    case TouchPhase::Moved: {
        const double barW = barW_;
        const double place =
            scroll::clampTo(scrollBarSlideStartX_ + (x - scrollBarSlideStartTouchX_), -slideW_ + 5, barW - 5);
        scrollBarSlide_->setX(float(place));
        container->setX(float(offsetForSlide(place)));
        updateItemVisible();
        break;
    }
    case TouchPhase::Ended: {
        killTweens();
        const double t = trackRange();
        if (scrollBarSlide_->x() < 0) {
            animateContent(0);
            animateSlide(0);
        } else if (scrollBarSlide_->x() > t) {
            animateContent(-scrollRange());
            animateSlide(t);
        }
        break;
    }
    default:
        break;
    }
}

void PanelScrollH::containerTriggered(Event& e) {
    if (!isscroll_) return;
    isscroll_ = false;
    e.stopImmediatePropagation();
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
    wired_ = false;
    isscroll_ = false;
    itemWidth_ = 0;
    container = platform::make<platform::Sprite>();
    addChild(container);
}

} // namespace com::component
