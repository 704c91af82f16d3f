#include "platform/anim/Juggler.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>

namespace platform {
namespace {
std::vector<Juggler*>& allJugglers() {
    static std::vector<Juggler*> v;
    return v;
}

const char* keyOf(TweenProperty p) {
    switch (p) {
    case TweenProperty::X:
        return "x";
    case TweenProperty::Y:
        return "y";
    case TweenProperty::ScaleX:
        return "scaleX";
    case TweenProperty::ScaleY:
        return "scaleY";
    case TweenProperty::Alpha:
        return "alpha";
    case TweenProperty::Width:
        return "width";
    case TweenProperty::Height:
        return "height";
    case TweenProperty::Rotation:
        return "rotation";
    case TweenProperty::PivotX:
        return "pivotX";
    case TweenProperty::PivotY:
        return "pivotY";
    }
    return "";
}
} // namespace

// ---- Tween

Tween::Tween(std::shared_ptr<DisplayObject> target, double seconds, Easing e)
    : target_(target), targetKey_(target.get()), total_(std::max(0.0, seconds)), easing_(e) {}

Tween& Tween::to(TweenProperty p, float value) {
    std::weak_ptr<DisplayObject> w = target_;
    std::function<float()> get;
    std::function<void(float)> set;
    auto g = [w](auto f) {
        return [w, f]() -> float {
            auto t = w.lock();
            return t ? f(*t) : 0.0f;
        };
    };
    auto s = [w](auto f) {
        return [w, f](float v) {
            if (auto t = w.lock()) f(*t, v);
        };
    };
    switch (p) {
    case TweenProperty::X:
        get = g([](DisplayObject& o) { return o.x(); });
        set = s([](DisplayObject& o, float v) { o.setX(v); });
        break;
    case TweenProperty::Y:
        get = g([](DisplayObject& o) { return o.y(); });
        set = s([](DisplayObject& o, float v) { o.setY(v); });
        break;
    case TweenProperty::ScaleX:
        get = g([](DisplayObject& o) { return o.scaleX(); });
        set = s([](DisplayObject& o, float v) { o.setScaleX(v); });
        break;
    case TweenProperty::ScaleY:
        get = g([](DisplayObject& o) { return o.scaleY(); });
        set = s([](DisplayObject& o, float v) { o.setScaleY(v); });
        break;
    case TweenProperty::Alpha:
        get = g([](DisplayObject& o) { return o.alpha(); });
        set = s([](DisplayObject& o, float v) { o.setAlpha(v); });
        break;
    case TweenProperty::Width:
        get = g([](DisplayObject& o) { return o.width(); });
        set = s([](DisplayObject& o, float v) { o.setWidth(v); });
        break;
    case TweenProperty::Height:
        get = g([](DisplayObject& o) { return o.height(); });
        set = s([](DisplayObject& o, float v) { o.setHeight(v); });
        break;
    case TweenProperty::Rotation:
        get = g([](DisplayObject& o) { return o.rotation(); });
        set = s([](DisplayObject& o, float v) { o.setRotation(v); });
        break;
    case TweenProperty::PivotX:
        get = g([](DisplayObject& o) { return o.pivotX(); });
        set = s([](DisplayObject& o, float v) { o.setPivotX(v); });
        break;
    case TweenProperty::PivotY:
        get = g([](DisplayObject& o) { return o.pivotY(); });
        set = s([](DisplayObject& o, float v) { o.setPivotY(v); });
        break;
    }
    return to(keyOf(p), std::move(get), std::move(set), value);
}

Tween& Tween::to(std::string name, std::function<float()> get, std::function<void(float)> set, float value) {
    std::erase_if(props_, [&](const Prop& p) { return p.key == name; });
    props_.push_back(Prop{std::move(name), std::move(get), std::move(set), 0, value});
    return *this;
}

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

void Tween::dropProperties(const std::vector<std::string>& keys) {
    std::erase_if(props_,
                  [&](const Prop& p) { return std::find(keys.begin(), keys.end(), p.key) != keys.end(); });
    // A tween left with nothing to animate has been replaced entirely.
    if (props_.empty()) killed_ = true;
}

void Tween::advanceTime(double dt) {
    if (isFinished()) return;
    auto t = target_.lock();
    if (!t || t->isDisposed()) {
        killed_ = true;
        return;
    }
    time_ += dt;
    // Frame steps do not add up exactly; a hair short of the end is the end.
    constexpr double eps = 1e-9;
    if (time_ + eps < delay_) return;
    if (!started_) {
        started_ = true;
        if (owner_) owner_->tweenStarted(*this);
        if (onStart_) onStart_();
        if (killed_) return;
        for (auto& p : props_)
            p.start = p.get();
    }
    double ratio = total_ <= 0 ? 1.0 : std::clamp((time_ - delay_) / total_, 0.0, 1.0);
    if (ratio + eps >= 1.0) ratio = 1.0;
    double k = ease(easing_, ratio);
    // Only another tween's start drops properties, and none starts inside a setter.
    for (auto& p : props_)
        p.set(float(p.start + (p.end - p.start) * k));
    if (onUpdate_) onUpdate_();
    if (killed_) return;
    if (ratio >= 1.0) {
        done_ = true;
        if (onComplete_) {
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
    if (auto* t = dynamic_cast<Tween*>(a.get())) t->owner_ = this;
    objects_.push_back(std::move(a));
}

void Juggler::remove(const Animatable* a) {
    for (auto& o : objects_)
        if (o.get() == a) {
            if (auto* t = dynamic_cast<Tween*>(o.get()); t && t->owner_ == this) t->owner_ = nullptr;
            o.reset();
        }
}

bool Juggler::contains(const Animatable* a) const {
    return std::any_of(objects_.begin(), objects_.end(), [a](const auto& o) { return o.get() == a; });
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
    std::vector<std::string> keys;
    for (auto& p : t.props_)
        keys.push_back(p.key);
    for (auto& o : objects_) {
        auto* other = dynamic_cast<Tween*>(o.get());
        if (!other || other == &t || other->targetKey_ != t.targetKey_ || !other->started_ ||
            other->isFinished())
            continue;
        other->dropProperties(keys);
    }
}

void Juggler::killTweens(const DisplayObject* target) {
    if (!target) return;
    for (auto& o : objects_)
        if (auto* t = dynamic_cast<Tween*>(o.get()); t && t->targetKey_ == target) t->kill();
}

bool Juggler::containsTweens(const DisplayObject* target) const {
    return std::any_of(objects_.begin(), objects_.end(), [target](const auto& o) {
        auto* t = dynamic_cast<Tween*>(o.get());
        return t && t->targetKey_ == target && !t->isFinished();
    });
}

void Juggler::purge() {
    // Hand the objects out first: releasing them may run destructors that touch us.
    auto old = std::move(objects_);
    objects_.clear();
    for (auto& o : old)
        if (auto* t = dynamic_cast<Tween*>(o.get())) t->kill();
}

void Juggler::advanceTime(double dt) {
    if (paused_) return;
    elapsed_ += dt;
    size_t n = objects_.size();
    for (size_t i = 0; i < n && i < objects_.size(); ++i) {
        auto a = objects_[i]; // held while it runs; it may remove itself
        if (a && !a->isFinished()) a->advanceTime(dt);
    }
    std::erase_if(objects_, [](const auto& o) { return !o || o->isFinished(); });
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
