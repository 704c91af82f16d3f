/*
 * Places nodes of the scene graph, converts between their coordinate spaces and answers size and
 * touch queries. Everything geometric rests on transformationMatrix(): getTransformationMatrix()
 * chains it up the parents, and bounds, point conversion and mask tests use that chain. Matrices
 * are computed on each call, so a moved ancestor needs no notification. A mask and its owner point
 * at each other, the owner holding the mask strongly and the mask holding a raw pointer back, so
 * both links must change together.
 */
#include "platform/display/DisplayObject.h"

#include "platform/anim/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace platform {

DisplayObject::~DisplayObject() {
    // The mask may be held elsewhere and outlive this object, so its raw back pointer has to be
    // cleared.
    if (mask_) mask_->maskee_ = nullptr;
}

void DisplayObject::setRotation(float r) {
    // Keep within (-pi, pi] like the usual display lists do.
    constexpr float pi = 3.14159265358979f;
    // fmod leaves less than one full turn in either direction, so a single correction is enough: 5
    // becomes about -1.283.
    r = std::fmod(r, 2 * pi);
    if (r < -pi) r += 2 * pi;
    if (r > pi) r -= 2 * pi;
    rotation_ = r;
}

void DisplayObject::setAlpha(float v) {
    alpha_ = std::clamp(v, 0.0f, 1.0f);
}

float DisplayObject::width() const {
    return getBounds(parent_).width;
}
float DisplayObject::height() const {
    return getBounds(parent_).height;
}

void DisplayObject::setWidth(float v) {
    float actual;
    // At scale 0 the measured width says nothing about the unscaled size, so the scale goes to 1
    // before measuring.
    if (scaleX_ == 0 || std::isnan(scaleX_)) {
        scaleX_ = 1;
        actual = width();
    } else {
        actual = std::fabs(width() / scaleX_);
    }
    // An unscaled width of 100 set to 50 gives scale 0.5. An object with no width keeps its scale,
    // as no factor could reach the requested size.
    if (actual != 0) scaleX_ = v / actual;
}

void DisplayObject::setHeight(float v) {
    float actual;
    if (scaleY_ == 0 || std::isnan(scaleY_)) {
        scaleY_ = 1;
        actual = height();
    } else {
        actual = std::fabs(height() / scaleY_);
    }
    if (actual != 0) scaleY_ = v / actual;
}

DisplayObject* DisplayObject::base() {
    DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

const DisplayObject* DisplayObject::base() const {
    const DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(base()));
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask == mask_) return;
    if (mask_ && mask_->maskee_ == this) mask_->maskee_ = nullptr;
    mask_ = std::move(mask);
    if (mask_) {
        // A mask serves one object at a time, so taking it over removes it from its former owner.
        // The mask stays alive because mask_ already holds it.
        if (mask_->maskee_ && mask_->maskee_ != this) mask_->maskee_->mask_.reset();
        mask_->maskee_ = this;
    }
}

Matrix DisplayObject::transformationMatrix() const {
    float a = scaleX_, b = 0, c = 0, d = scaleY_;
    if (rotation_ != 0) {
        float cs = std::cos(rotation_), sn = std::sin(rotation_);
        a = scaleX_ * cs;
        b = scaleX_ * sn;
        c = -scaleY_ * sn;
        d = scaleY_ * cs;
    }
    // The offset makes the pivot land on x/y: with x = 100, pivotX = 10, scale 2 and no rotation
    // it is 80, and local 10 maps to 2 * 10 + 80 = 100.
    return {a, b, c, d, x_ - pivotX_ * a - pivotY_ * c, y_ - pivotX_ * b - pivotY_ * d};
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* target) const {
    if (target == this) return {};
    // Fast path: the target is an ancestor (or null, meaning the top).
    Matrix m;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == target) return m;
        // Each parent's matrix goes on the left because it applies after those of the nodes below
        // it.
        m = o->transformationMatrix() * m;
    }
    if (!target) return m;
    // Otherwise go through the common global space.
    return target->getTransformationMatrix(nullptr).inverted() * m;
}

Rect DisplayObject::getBounds(const DisplayObject* target) const {
    Matrix m = getTransformationMatrix(target);
    // Without content the result is an empty rectangle at the mapped origin, so it still tells
    // where the object is.
    if (!hasContent()) {
        Point p = m.apply({0, 0});
        return {p.x, p.y, 0, 0};
    }
    return m.transformRect(contentBounds());
}

Point DisplayObject::localToGlobal(Point p) const {
    return getTransformationMatrix(nullptr).apply(p);
}
Point DisplayObject::globalToLocal(Point p) const {
    return getTransformationMatrix(nullptr).inverted().apply(p);
}

bool DisplayObject::hitTestMask(Point local) const {
    if (!mask_) return true;
    Point p;
    if (mask_->parent_) {
        // In the display list: the mask clips by its own place.
        p = getTransformationMatrix(mask_.get()).apply(local);
    } else {
        // The mask's matrix leads from its own space into this object's, so the inverse is needed
        // to bring the point to the mask.
        p = mask_->transformationMatrix().inverted().apply(local);
    }
    return mask_->getBounds(mask_.get()).contains(p);
}

std::shared_ptr<DisplayObject> DisplayObject::hitTest(Point local) {
    // An object serving as a mask is never hit itself.
    if (!visible_ || !touchable_ || maskee_) return nullptr;
    if (mask_ && !hitTestMask(local)) return nullptr;
    if (!hitTestContent(local)) return nullptr;
    return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_)
        parent_->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void DisplayObject::dispose() {
    removeEventListeners();
    Juggler::killTweensEverywhere(this);
    // Goes through setMask() so that the mask's back pointer is cleared too.
    setMask(nullptr);
    markDisposed();
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

} // namespace platform
