/*
 * Moves a container behind a fixed mask along one axis and keeps a slide in step with it. The
 * content offset is 0 at the start and -scrollRange() at the far end; trackRange() is the matching
 * distance for the slide. Touch handlers set positions directly while a finger moves and start
 * tweens on release, and both ways cull the items again as the content moves. A subclass must
 * install the window before culling has any effect, and measure the slider before places can be
 * mapped.
 */
#include "com/component/ScrollPanel.h"

#include "com/core/util/SharedAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/event/TouchEvent.h"

#include <algorithm>
#include <cmath>

namespace com::component::scroll {

std::shared_ptr<platform::DisplayObject> makeBackground() {
    if (auto tex = com::core::util::SharedAssets::texture("defaultWhite"))
        return platform::make<platform::Image>(tex);
    auto q = platform::make<platform::Quad>(16, 16, 0xffffff);
    q->setAlpha(0.16f);
    return q;
}

bool overlapsWindow(const platform::Rect& b, const platform::Rect& w) {
    if (b.intersects(w)) return true;
    // Edges may touch here, so an empty rectangle on the window's border still counts as inside.
    return b.x >= w.x && b.y >= w.y && b.right() <= w.right() && b.bottom() <= w.bottom();
}

void cull(std::span<const std::shared_ptr<platform::DisplayObject>> items, int showMaxCount,
          const platform::Rect& window, platform::DisplayObject* space,
          std::optional<platform::Rect>* united) {
    int shown = 0;
    for (const auto& item : items) {
        bool show = false;
        if (united) {
            const platform::Rect b = item->getBounds(space);
            *united = *united ? (*united)->united(b) : b;
            show = shown < showMaxCount && overlapsWindow(b, window);
        } else {
            show = shown < showMaxCount && overlapsWindow(item->getBounds(space), window);
        }
        item->setVisible(show);
        if (show) ++shown;
    }
}

double slidePlaceFor(double offset, double r, double t) {
    // The result is not clamped: content pulled 40 past its start, with r 800 and t 200, puts the
    // slide at -10.
    return r > 0 ? -offset / r * t : 0;
}

double offsetForSlide(double place, double r, double t) {
    // Truncation keeps the content on whole units: place 50 with r 1000 and t 300 gives 166.67, so
    // the offset is -166.
    return t > 0 ? -std::trunc(r * place / t) : 0;
}

using platform::DisplayObject;
using platform::Event;
using platform::TouchEvent;
using platform::TouchPhase;

Panel::Panel(Axis axis, bool takeOverOnTouch) : axis_(axis), takeOverOnTouch_(takeOverOnTouch) {
    container = platform::make<platform::Sprite>();
    addChild(container);
}

double Panel::along(const DisplayObject& o) const {
    return axis_ == Axis::X ? o.x() : o.y();
}

void Panel::setAlong(DisplayObject& o, double v) const {
    if (axis_ == Axis::X)
        o.setX(float(v));
    else
        o.setY(float(v));
}

void Panel::assignSlider(std::shared_ptr<DisplayObject> bar, std::shared_ptr<DisplayObject> slide,
                         bool visible) {
    // A null argument keeps the part assigned earlier, while the visibility is applied in either
    // case.
    if (bar) scrollBar_ = std::move(bar);
    if (slide) scrollBarSlide_ = std::move(slide);
    scrollBarVisible_ = visible;
    if (scrollBar_) scrollBar_->setVisible(visible);
    if (scrollBarSlide_) scrollBarSlide_->setVisible(visible);
}

int Panel::firstItemIndex() const {
    // The background counts only while it is the container's first child, so anything placed
    // beneath it would shift the item indexes.
    return containerAlphaBg_ && container->getChildAt(0) == containerAlphaBg_ ? 1 : 0;
}

int Panel::itemsLength() const {
    return container->numChildren() - firstItemIndex();
}

std::vector<std::shared_ptr<DisplayObject>> Panel::getItems() const {
    const auto& kids = container->children();
    // Returns a copy of the list, so the caller may add or remove children while walking it.
    return {kids.begin() + firstItemIndex(), kids.end()};
}

std::shared_ptr<DisplayObject> Panel::getItemByIndex(int index) const {
    if (index < 0 || index >= itemsLength()) return nullptr;
    return container->getChildAt(index + firstItemIndex());
}

void Panel::installWindow() {
    // The rectangle and the mask are made once; later changes to panelWidth or panelHeight do not
    // reach them until dispose has dropped both.
    if (!panelRectangle_) panelRectangle_ = platform::Rect{0, 0, float(panelWidth), float(panelHeight)};
    if (!maskS_) maskS_ = platform::make<platform::Quad>(float(panelWidth), float(panelHeight));
    // The mask is a child of the panel, not of the container, so it stays put while the content
    // moves.
    addChild(maskS_);
    setMask(maskS_);
}

void Panel::wireBar() {
    // Needs a scroll bar to be assigned. The check keeps a second call from adding a second
    // handler.
    if (!scrollBar_->hasEventListener(Event::TOUCH))
        scrollBar_->addEventListener(Event::TOUCH, platform::weakCall(self<Panel>(), [](Panel& l, Event& e) {
                                         l.scrollBarTouchHandler(e);
                                     }));
}

void Panel::wireSlide() {
    if (!scrollBarSlide_ || slideWired_) return;
    slideWired_ = true;
    scrollBarSlide_->addEventListener(Event::TOUCH, platform::weakCall(self<Panel>(), [](Panel& l, Event& e) {
                                          l.scrollBarSlideTouchHandler(e);
                                      }));
}

void Panel::guardItem(const std::shared_ptr<DisplayObject>& item) {
    // Nothing here checks for an earlier listener, so call this once for an item.
    item->addEventListener(Event::TRIGGERED, platform::weakCall(self<Panel>(), [](Panel& l, Event& e) {
                               l.containerTriggered(e);
                           }));
}

void Panel::showSlider(bool on) {
    if (scrollBar_) scrollBar_->setVisible(on);
    if (scrollBarSlide_) scrollBarSlide_->setVisible(on);
}

void Panel::setDrag(bool on) {
    // dragListener_ is 0 while no listener is installed, which makes repeated calls with the same
    // value harmless.
    if (on && !dragListener_) {
        dragListener_ = container->addEventListener(
            Event::TOUCH, platform::weakCall(self<Panel>(), [](Panel& l, Event& e) { l.touchHandler(e); }));
    } else if (!on && dragListener_) {
        container->removeEventListener(dragListener_);
        dragListener_ = 0;
    }
}

void Panel::updateItemVisible() {
    if (!panelRectangle_) return;
    // The rows as the container holds them: no copy of the list every frame of a drag.
    const auto& kids = container->children();
    const size_t first = size_t(firstItemIndex());
    // The span points into the container's own child list, so children must not be added or
    // removed until the cull is done.
    std::span<const std::shared_ptr<DisplayObject>> items(kids.data() + first, kids.size() - first);
    if (!measuring_ || kids.empty()) {
        cull(items, showMaxCount_, *panelRectangle_, this);
        return;
    }
    // The background, then the rows: the order container->getBounds(this) unites them in.
    measured_.reset();
    if (first) measured_ = kids[0]->getBounds(this);
    cull(items, showMaxCount_, *panelRectangle_, this, &measured_);
}

platform::Rect Panel::contentBounds() const {
    // Uses the bounds gathered by the last measuring cull if there are any, and otherwise has the
    // container work them out.
    return measured_ ? *measured_ : container->getBounds(this);
}

double Panel::trackRange() const {
    // The distance the slide can travel: a bar 300 long with a slide 40 long leaves 260.
    return axis_ == Axis::X ? double(barW_) - double(slideW_) : double(barH_) - double(slideH_);
}

double Panel::slidePlaceFor(double offset) const {
    return scroll::slidePlaceFor(offset, scrollRange(), trackRange());
}

double Panel::offsetForSlide(double place) const {
    return scroll::offsetForSlide(place, scrollRange(), trackRange());
}

void Panel::killTweens() {
    platform::Juggler::main().killTweens(container.get());
    if (scrollBarSlide_) platform::Juggler::main().killTweens(scrollBarSlide_.get());
}

void Panel::animateContent(double target) {
    // Subclasses are told the final offset before the animation starts, not the positions on the
    // way.
    offsetChanging(target);
    platform::Juggler::main()
        .tween(container, kSeconds, platform::Easing::QuinticOut)
        ->to(axis_ == Axis::X ? platform::TweenProperty::X : platform::TweenProperty::Y, float(target))
        .onUpdate(platform::weakCall(self<Panel>(), [](Panel& l) { l.updateItemVisible(); }));
}

void Panel::animateSlide(double target) {
    if (!scrollBarSlide_) return;
    platform::Juggler::main()
        .tween(scrollBarSlide_, kSeconds, platform::Easing::QuinticOut)
        ->to(axis_ == Axis::X ? platform::TweenProperty::X : platform::TweenProperty::Y, float(target));
}

void Panel::measureSlider() {
    // The sizes are stored, so this must run after the bar has been stretched to its final size;
    // without a part its sizes are 0.
    barW_ = scrollBar_ ? scrollBar_->width() : 0;
    barH_ = scrollBar_ ? scrollBar_->height() : 0;
    slideW_ = scrollBarSlide_ ? scrollBarSlide_->width() : 0;
    slideH_ = scrollBarSlide_ ? scrollBarSlide_->height() : 0;
}

void Panel::cancelReset() {
    if (reset_) reset_->cancel();
    reset_.reset();
}

void Panel::touchHandler(Event& e) {
    if (!stage()) return;
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(container.get()) : nullptr;
    // Hover (a mouse over the panel) is not part of a drag.
    if (!t ||
        (t->phase != TouchPhase::Began && t->phase != TouchPhase::Moved && t->phase != TouchPhase::Ended))
        return;
    // A reset still pending from the previous release would otherwise clear the drag flag in the
    // middle of this touch.
    cancelReset();
    // The location is not taken in the container's space, because the container moves with the
    // finger and would distort the distance.
    position_ = t->getLocation(nullptr);
    const double at = axis_ == Axis::X ? position_.x : position_.y;
    switch (t->phase) {
    case TouchPhase::Began:
        if (takeOverOnTouch_) killTweens();
        startTouchTimer_ = t->timestampMs;
        containerStartTouch_ = at;
        containerStart_ = along(*container);
        if (takeOverOnTouch_) {
            // Stopping the animation leaves the content between two places, so visibility and the
            // reported offset are brought up to date.
            updateItemVisible();
            offsetChanging(along(*container));
        }
        break;
    case TouchPhase::Moved: {
        isscroll_ = true;
        if (takeOverOnTouch_) killTweens();
        // Measured from the touch-down rather than from the last move, so errors do not add up:
        // start -100, finger from 300 to 250, offset -150. It may pass either end; the release
        // brings it back.
        const double offset = containerStart_ + (at - containerStartTouch_);
        setAlong(*container, offset);
        // One walk of the rows culls them and measures the content for the slide and the offset.
        Measuring measuring(*this);
        updateItemVisible();
        if (scrollBarSlide_) setAlong(*scrollBarSlide_, slidePlaceFor(offset));
        offsetChanging(offset);
        break;
    }
    case TouchPhase::Ended: {
        // Stops running tweens before the offset is read, so it stays true and the new tweens have
        // no rivals.
        killTweens();
        const double offset = along(*container);
        const double r = scrollRange();
        // A quick release moves the content on in the finger's direction but stops at the ends:
        // from -200 with r 600, a flick towards the far end aims at -700 and settles for -600. A
        // slower release moves the content only if it lies past an end.
        if (t->timestampMs - startTouchTimer_ < kFlickMs) {
            const double d = at - containerStartTouch_;
            if (d == 0) return;
            const double target =
                d < 0 ? std::max(offset - kFlickDistance, -r) : std::min(offset + kFlickDistance, 0.0);
            animateContent(target);
            // The slide gets the same share of its track: target -150 of 600 on a track of 300
            // gives 75.
            animateSlide(-std::trunc(r > 0 ? target / r * trackRange() : 0));
        } else if (offset > 0) {
            animateContent(0);
            animateSlide(0);
        } else if (offset < -r) {
            animateContent(-r);
            animateSlide(std::trunc(trackRange()));
        }
        // The flag outlives the release briefly, so that a "triggered" event raised by the same
        // release still finds it set in containerTriggered and is swallowed.
        reset_ = platform::Juggler::main().delayCall(platform::weakCall(self<Panel>(),
                                                                        [](Panel& l) {
                                                                            l.isscroll_ = false;
                                                                            l.reset_.reset();
                                                                        }),
                                                     kResetDelay);
        break;
    }
    default:
        break;
    }
}

void Panel::scrollBarTouchHandler(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(scrollBar_.get(), TouchPhase::Began) : nullptr;
    if (!t) return;
    killTweens();
    const platform::Point p = t->getLocation(this);
    const double at = axis_ == Axis::X ? p.x : p.y;
    const double slideLength = axis_ == Axis::X ? slideW_ : slideH_;
    // Centres the slide on the finger within the track: a touch at 120 with a slide 40 long gives
    // place 100. The slide jumps there at once while the content follows by animation.
    const double place = clampTo(at - slideLength / 2, 0, trackRange());
    if (scrollBarSlide_) setAlong(*scrollBarSlide_, place);
    animateContent(offsetForSlide(place));
}

void Panel::scrollBarSlideTouchHandler(Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(scrollBarSlide_.get()) : nullptr;
    if (!t) return;
    const platform::Point p = t->getLocation(nullptr);
    const double at = axis_ == Axis::X ? p.x : p.y;
    switch (t->phase) {
    case TouchPhase::Began:
        scrollBarSlideStart_ = along(*scrollBarSlide_);
        scrollBarSlideStartTouch_ = at;
        // Reports the present offset at touch-down, before anything has moved.
        offsetChanging(along(*container));
        break;
    case TouchPhase::Moved: {
        const double barLength = axis_ == Axis::X ? barW_ : barH_;
        const double slideLength = axis_ == Axis::X ? slideW_ : slideH_;
        const double place =
            clampTo(scrollBarSlideStart_ + (at - scrollBarSlideStartTouch_), -slideLength + 5, barLength - 5);
        setAlong(*scrollBarSlide_, place);
        const double offset = offsetForSlide(place);
        setAlong(*container, offset);
        updateItemVisible();
        offsetChanging(offset);
        break;
    }
    case TouchPhase::Ended: {
        killTweens();
        const double track = trackRange();
        if (along(*scrollBarSlide_) < 0) {
            animateContent(0);
            animateSlide(0);
        } else if (along(*scrollBarSlide_) > track) {
            animateContent(-scrollRange());
            animateSlide(track);
        }
        break;
    }
    default:
        break;
    }
}

void Panel::containerTriggered(Event& e) {
    if (!isscroll_) return;
    // One drag swallows at most one trigger; the next tap gets through even if the delayed reset
    // has not run yet.
    isscroll_ = false;
    e.stopImmediatePropagation();
}

void Panel::dispose() {
    // Must come before the container is replaced, since the tweens are looked up by the old
    // container and slide.
    killTweens();
    cancelReset();
    setMask(nullptr);
    Sprite::dispose();
    containerAlphaBg_.reset();
    maskS_.reset();
    scrollBar_.reset();
    scrollBarSlide_.reset();
    panelRectangle_.reset();
    // The old listeners belonged to the dropped parts. Clearing these marks lets setDrag and
    // wireSlide install new ones when the panel is set up again.
    dragListener_ = 0;
    slideWired_ = false;
    isscroll_ = false;
    // A fresh, empty content, so a caller that still holds the panel finds nothing dangling.
    container = platform::make<platform::Sprite>();
    addChild(container);
}

} // namespace com::component::scroll
