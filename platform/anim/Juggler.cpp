#include "platform/anim/Juggler.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>

namespace platform {
namespace {
std::vector<Juggler*>& allJugglers() {
    static std::vector<Juggler*> v;
    return v;
}

} // namespace

// ---- Tween

Tween::Tween(std::shared_ptr<DisplayObject> target, double seconds, Easing e)
    : target_(target), targetKey_(target.get()), total_(std::max(0.0, seconds)), easing_(e) {
    props_.reserve(2);
}

Tween& Tween::to(TweenProperty p, float value) {
    Prop prop;
    prop.builtin = int(p);
    prop.end = value;
    std::erase_if(props_, [&](const Prop& q) { return q.sameKey(prop); });
    props_.push_back(std::move(prop));
    return *this;
}

Tween& Tween::to(std::string name, std::function<float()> get, std::function<void(float)> set, float value) {
    std::erase_if(props_, [&](const Prop& p) { return p.builtin < 0 && p.key == name; });
    props_.push_back(Prop{-1, std::move(name), std::move(get), std::move(set), 0, value});
    custom_ = true;
    return *this;
}

namespace {
float read(DisplayObject& o, int p) {
    switch (TweenProperty(p)) {
    case TweenProperty::X:
        return o.x();
    case TweenProperty::Y:
        return o.y();
    case TweenProperty::ScaleX:
        return o.scaleX();
    case TweenProperty::ScaleY:
        return o.scaleY();
    case TweenProperty::Alpha:
        return o.alpha();
    case TweenProperty::Width:
        return o.width();
    case TweenProperty::Height:
        return o.height();
    case TweenProperty::Rotation:
        return o.rotation();
    case TweenProperty::PivotX:
        return o.pivotX();
    case TweenProperty::PivotY:
        return o.pivotY();
    }
    return 0;
}

void write(DisplayObject& o, int p, float v) {
    switch (TweenProperty(p)) {
    case TweenProperty::X:
        return o.setX(v);
    case TweenProperty::Y:
        return o.setY(v);
    case TweenProperty::ScaleX:
        return o.setScaleX(v);
    case TweenProperty::ScaleY:
        return o.setScaleY(v);
    case TweenProperty::Alpha:
        return o.setAlpha(v);
    case TweenProperty::Width:
        return o.setWidth(v);
    case TweenProperty::Height:
        return o.setHeight(v);
    case TweenProperty::Rotation:
        return o.setRotation(v);
    case TweenProperty::PivotX:
        return o.setPivotX(v);
    case TweenProperty::PivotY:
        return o.setPivotY(v);
    }
}
} // namespace

Tween& Tween::delay(double s) {
    delay_ = std::max(0.0, s);
    return *this;
}
Tween& Tween::easing(Easing e) {
    easing_ = e;
    return *this;
}
Tween& Tween::onStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

void Tween::dropProperties(const Tween& other) {
    std::erase_if(props_, [&](const Prop& p) {
        return std::any_of(other.props_.begin(), other.props_.end(),
                           [&](const Prop& q) { return q.sameKey(p); });
    });
    // A tween left with nothing to animate has been replaced entirely.
    if (props_.empty()) killed_ = true;
}

void Tween::advanceTime(double dt) {
    if (isFinished()) return;
    // The target is held only while code of others runs (callbacks, custom setters); the
    // built-in properties are plain stores into an object that is known to be alive.
    if (target_.expired() || targetKey_->isDisposed()) {
        killed_ = true;
        return;
    }
    DisplayObject* t = targetKey_;
    std::shared_ptr<DisplayObject> hold;
    auto holdTarget = [&] {
        if (!hold) hold = target_.lock();
    };
    time_ += dt;
    // Frame steps do not add up exactly; a hair short of the end is the end.
    constexpr double eps = 1e-9;
    if (time_ + eps < delay_) return;
    if (!started_) {
        holdTarget();
        started_ = true;
        if (owner_) owner_->tweenStarted(*this);
        if (onStart_) onStart_();
        if (killed_) return;
        for (auto& p : props_)
            p.start = p.builtin >= 0 ? read(*t, p.builtin) : p.get();
    }
    double ratio = total_ <= 0 ? 1.0 : std::clamp((time_ - delay_) / total_, 0.0, 1.0);
    if (ratio + eps >= 1.0) ratio = 1.0;
    double k = ease(easing_, ratio);
    // Only another tween's start drops properties, and none starts inside a setter.
    if (custom_) holdTarget();
    for (auto& p : props_) {
        const float v = float(p.start + (p.end - p.start) * k);
        if (p.builtin >= 0)
            write(*t, p.builtin, v);
        else
            p.set(v);
    }
    if (onUpdate_) {
        holdTarget();
        onUpdate_();
    }
    if (killed_) return;
    if (ratio >= 1.0) {
        done_ = true;
        if (onComplete_) {
            holdTarget();
            auto fn = std::move(onComplete_);
            fn();
        }
    }
}

// ---- DelayedCall

void DelayedCall::advanceTime(double dt) {
    if (!pending()) return;
    time_ += dt;
    if (time_ + 1e-9 >= delay_) {
        done_ = true;
        auto fn = std::move(fn_);
        if (fn) fn();
    }
}

// ---- Juggler

Juggler::Juggler() {
    allJugglers().push_back(this);
}
Juggler::~Juggler() {
    std::erase(allJugglers(), this);
    for (auto& o : objects_)
        if (o && o->juggler_ == this) o->juggler_ = nullptr;
    for (auto& o : dropped_)
        if (o && o->juggler_ == this) o->juggler_ = nullptr;
}

Juggler& Juggler::main() {
    static Juggler j;
    return j;
}

Juggler& Juggler::clips() {
    static Juggler j;
    return j;
}

void Juggler::add(std::shared_ptr<Animatable> a) {
    if (!a || contains(a.get())) return;
    if (!a->juggler_)
        a->juggler_ = this;
    else
        guests_.insert(a.get());
    if (Tween* t = a->asTween()) {
        t->owner_ = this;
        byTarget_[t->targetKey_].push_back(t);
    }
    objects_.push_back(std::move(a));
}

void Juggler::forget(Animatable& a) {
    if (a.juggler_ == this)
        a.juggler_ = nullptr;
    else
        guests_.erase(&a);
    if (Tween* t = a.asTween()) {
        if (t->owner_ == this) t->owner_ = nullptr;
        if (auto it = byTarget_.find(t->targetKey_); it != byTarget_.end()) {
            std::erase(it->second, t);
            if (it->second.empty()) byTarget_.erase(it);
        }
    }
}

// Released after the advance when one runs: the animatable may be the one running.
void Juggler::release(std::shared_ptr<Animatable> a) {
    if (advancing_ > 0) dropped_.push_back(std::move(a));
}

void Juggler::remove(const Animatable* a) {
    if (!a || !contains(a)) return;
    for (auto& o : objects_)
        if (o.get() == a) {
            forget(*o);
            release(std::move(o));
            o.reset();
        }
}

bool Juggler::contains(const Animatable* a) const {
    return a && (a->juggler_ == this || guests_.count(a) != 0);
}

std::shared_ptr<Tween> Juggler::tween(std::shared_ptr<DisplayObject> target, double seconds, Easing easing) {
    auto t = std::make_shared<Tween>(std::move(target), seconds, easing);
    add(t);
    return t;
}

std::shared_ptr<DelayedCall> Juggler::delayCall(std::function<void()> fn, double seconds) {
    auto d = std::make_shared<DelayedCall>(std::move(fn), seconds);
    add(d);
    return d;
}

void Juggler::tweenStarted(Tween& t) {
    auto it = byTarget_.find(t.targetKey_);
    if (it == byTarget_.end()) return;
    for (Tween* other : it->second)
        if (other != &t && other->started_ && !other->isFinished()) other->dropProperties(t);
}

void Juggler::killTweens(const DisplayObject* target) {
    if (!target) return;
    if (auto it = byTarget_.find(target); it != byTarget_.end())
        for (Tween* t : it->second)
            t->kill();
}

bool Juggler::containsTweens(const DisplayObject* target) const {
    auto it = byTarget_.find(target);
    return it != byTarget_.end() &&
           std::any_of(it->second.begin(), it->second.end(), [](const Tween* t) { return !t->isFinished(); });
}

void Juggler::purge() {
    // Hand the objects out first: releasing them may run destructors that touch us.
    auto old = std::move(objects_);
    objects_.clear();
    byTarget_.clear();
    guests_.clear();
    for (auto& o : old) {
        if (!o) continue;
        if (o->juggler_ == this) o->juggler_ = nullptr;
        if (Tween* t = o->asTween()) {
            if (t->owner_ == this) t->owner_ = nullptr;
            t->kill();
        }
        release(std::move(o));
    }
}

void Juggler::advanceTime(double dt) {
    if (paused_) return;
    elapsed_ += dt;
    ++advancing_;
    const size_t n = objects_.size();
    // Nothing is freed while this runs (see release), so the objects need no extra hold.
    for (size_t i = 0; i < n && i < objects_.size(); ++i) {
        Animatable* a = objects_[i].get();
        if (a && !a->isFinished()) a->advanceTime(dt);
    }
    std::erase_if(objects_, [this](std::shared_ptr<Animatable>& o) {
        if (o && !o->isFinished()) return false;
        if (o) {
            forget(*o);
            release(std::move(o));
        }
        return true;
    });
    --advancing_;
    if (advancing_ == 0 && !dropped_.empty()) {
        auto gone = std::move(dropped_);
        dropped_.clear();
    }
}

void Juggler::killTweensEverywhere(const DisplayObject* target) {
    for (Juggler* j : allJugglers())
        j->killTweens(target);
}

void Juggler::removeEverywhere(const Animatable* a) {
    for (Juggler* j : allJugglers())
        j->remove(a);
}

} // namespace platform
