#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class DelayedCall;
class Event;
} // namespace platform

// Pieces the vertical list and the horizontal strip share.
namespace com::component::scroll {

// Every scrolling animation: 0.7 s, quintic ease-out.
constexpr double kSeconds = 0.7;
// A release sooner than this after touch-down is a flick; a flick moves the content this far.
constexpr int64_t kFlickMs = 300;
constexpr double kFlickDistance = 500;
// The drag flag stays up this long after a release.
constexpr double kResetDelay = 0.01;

// The list's background: "defaultWhite" from the shared assets, or a white quad when the
// texture cannot be had, so the gaps between items still take touches.
std::shared_ptr<platform::DisplayObject> makeBackground();

// Shown (true) when the bounds overlap the window with a positive area or lie wholly inside it.
bool overlapsWindow(const platform::Rect& bounds, const platform::Rect& window);

// Culling: walks the items in order and shows those whose bounds in `space` overlap the window
// (overlapsWindow), at most `showMaxCount` of them; every other item is hidden. With `united`,
// every item's bounds are also united into it, in order (as a sprite of the items unites them).
void cull(std::span<const std::shared_ptr<platform::DisplayObject>> items, int showMaxCount,
          const platform::Rect& window, platform::DisplayObject* space,
          std::optional<platform::Rect>* united = nullptr);

// The slide place for a content offset (-offset / r * t) and the content offset for a slide
// place (-trunc(r * place / t)). Both are 0 when there is no range to map (r or t not above 0):
// nothing to scroll, and no division by zero.
double slidePlaceFor(double offset, double r, double t);
double offsetForSlide(double place, double r, double t);

inline double clampTo(double v, double lo, double hi) {
    if (hi < lo) hi = lo;
    return v < lo ? lo : v > hi ? hi : v;
}

enum class Axis { X, Y };

// The list and the strip are one scrolling window along one axis: this holds the fields, the
// item access, the slider, the tap guard and the drag, flick and spring-back handling, written
// once in terms of the axis. Each panel adds its own layout, fitting and extras.
class Panel : public platform::Sprite {
public:
    // Child 0 the background (after init), then the items in order.
    std::shared_ptr<platform::Sprite> container;
    double panelWidth = 0, panelHeight = 0;
    double panelSpacingWidth = 0, panelSpacingHeight = 0;

    void setShowMaxCount(int count) { showMaxCount_ = count; }
    void itemDx(int v) { itemdx_ = v; }
    void itemDy(int v) { itemdy_ = v; }

    void killTweens();
    std::vector<std::shared_ptr<platform::DisplayObject>> getItems() const;
    // Null when the index is outside the panel.
    std::shared_ptr<platform::DisplayObject> getItemByIndex(int index) const;

    // True from the first move of a content drag until 0.01 s after the release, or until the
    // tap guard has swallowed an item's "triggered".
    bool isScroll() const { return isscroll_; }

    void dispose() override;

    // For tests and callers that need to look: the pieces the panel added.
    const std::shared_ptr<platform::DisplayObject>& background() const { return containerAlphaBg_; }
    const std::shared_ptr<platform::DisplayObject>& scrollBar() const { return scrollBar_; }
    const std::shared_ptr<platform::DisplayObject>& scrollBarSlide() const { return scrollBarSlide_; }
    bool dragEnabled() const { return dragListener_ != 0; }

protected:
    // `takeOverOnTouch`: a touch-down stops a running animation at once (and re-culls); without
    // it the animation goes on and the drag takes over at the first move.
    Panel(Axis axis, bool takeOverOnTouch);

    void assignSlider(std::shared_ptr<platform::DisplayObject> bar,
                      std::shared_ptr<platform::DisplayObject> slide, bool visible);
    int firstItemIndex() const;
    int itemsLength() const;

    // Init steps: the window (rectangle and mask), the bar's tap listener, the slide's drag
    // listener (once), the tap guard on an item.
    void installWindow();
    void wireBar();
    void wireSlide();
    void guardItem(const std::shared_ptr<platform::DisplayObject>& item);
    // The bar and slide shown or hidden together.
    void showSlider(bool on);
    // The content's drag listener added (once) or removed.
    void setDrag(bool on);

    void updateItemVisible(); // culling
    // The content's bounds in the panel (container->getBounds(this)); inside a Measuring scope
    // the culling's own walk of the rows provides them.
    platform::Rect contentBounds() const;
    // While one lives, updateItemVisible also measures the content, and contentBounds() gives
    // that measure: for a handler that culls and then asks for the range with nothing moved
    // between.
    struct Measuring {
        explicit Measuring(Panel& p) : panel(p) { panel.measuring_ = true; }
        ~Measuring() {
            panel.measuring_ = false;
            panel.measured_.reset();
        }
        Measuring(const Measuring&) = delete;
        Measuring& operator=(const Measuring&) = delete;
        Panel& panel;
    };
    virtual double scrollRange() const = 0; // R
    double trackRange() const;              // T
    double slidePlaceFor(double offset) const;
    double offsetForSlide(double place) const;
    void animateContent(double target);
    void animateSlide(double target);
    void measureSlider();
    // Told each content offset the panel moves to or animates towards.
    virtual void offsetChanging(double) {}

    // Place along the axis.
    double along(const platform::DisplayObject& o) const;
    void setAlong(platform::DisplayObject& o, double v) const;

    std::shared_ptr<platform::DisplayObject> scrollBar_, scrollBarSlide_, containerAlphaBg_, maskS_;
    bool scrollBarVisible_ = true;
    std::optional<platform::Rect> panelRectangle_;
    int showMaxCount_ = 0;
    int itemdx_ = 0, itemdy_ = 0;
    bool isscroll_ = false;
    // Bar and slide sizes, taken at init: a pressed button slide shrinks, which must not move the
    // track's range under the finger.
    float barW_ = 0, barH_ = 0, slideW_ = 0, slideH_ = 0;
    bool measuring_ = false;
    std::optional<platform::Rect> measured_;

private:
    void cancelReset();
    void touchHandler(platform::Event& e);
    void scrollBarTouchHandler(platform::Event& e);
    void scrollBarSlideTouchHandler(platform::Event& e);
    void containerTriggered(platform::Event& e);

    Axis axis_;
    bool takeOverOnTouch_;
    int64_t startTouchTimer_ = 0;
    double containerStart_ = 0, containerStartTouch_ = 0;
    double scrollBarSlideStart_ = 0, scrollBarSlideStartTouch_ = 0;
    platform::Point position_;
    int dragListener_ = 0;
    bool slideWired_ = false;
    std::shared_ptr<platform::DelayedCall> reset_;
};

} // namespace com::component::scroll
