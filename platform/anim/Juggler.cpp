/*
 * Advances animatables on a clock and settles which tween of a target may set a property. An
 * advance walks the list by index and offers each tween to stepQuickly, which handles a plain
 * middle frame or declines; step then deals with delays, starts, custom properties, callbacks and
 * completion. A tween that starts calls back into its owner's tweenStarted, which strips its
 * properties from tweens already running on that target. The per-target index holds raw pointers,
 * so a tween must leave it before its shared_ptr is let go.
 */
#include "platform/anim/Juggler.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <mutex>

namespace platform {
namespace {
// Built on first use, so a juggler constructed during static initialization still finds it. A
// static juggler's constructor finishes after this vector's, so the vector is destroyed later and
// can still be erased from.
std::vector<Juggler*>& allJugglers() {
    static std::vector<Juggler*> v;
    return v;
}

// ---- Pools

// Tweens and delayed calls come and go every frame; their memory (with the shared_ptr's
// count) is kept in blocks of one size for reuse, which also keeps running tweens close
// together. Each thread keeps its own list of free blocks (the frame thread in practice), so
// taking one needs no lock; the slabs themselves are never freed. Builds with
// AddressSanitizer use the plain allocator, so that it still sees every use after free.
#if defined(__SANITIZE_ADDRESS__)
#define DRAVIK_POOL_TWEENS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAVIK_POOL_TWEENS 0
#endif
#endif
#ifndef DRAVIK_POOL_TWEENS
#define DRAVIK_POOL_TWEENS 1
#endif

template <class T> struct PoolAlloc {
    using value_type = T;
    // Rounded up to a multiple of 16, so every block keeps the alignment of the first: 100 bytes
    // take (100 + 15) & ~15 = 112. The smallest result, 16, still has room for the free-list link.
    static constexpr size_t kSize = (sizeof(T) + 15) & ~size_t(15);
    static constexpr bool kPooled = DRAVIK_POOL_TWEENS && alignof(T) <= 16;

    PoolAlloc() = default;
    // allocate_shared rebinds the allocator to its own node type through this conversion, so the
    // list in use is that of the node (object and count together), not that of T alone.
    template <class U> PoolAlloc(const PoolAlloc<U>&) {}

    // The list runs through the free blocks themselves: the first bytes of each point to the next,
    // null at the end. A block goes to the list of the thread that frees it, whichever thread took
    // it.
    static void*& freeList() {
        // initial-exec reads the variable at a fixed offset from the thread pointer, without the
        // lookup call a shared library may otherwise make; it uses up some of the limited static
        // TLS space.
        [[gnu::tls_model("initial-exec")]] static thread_local void* head = nullptr;
        return head;
    }
    // Expects an empty list. The lock guards only the slab vector, which all threads share; the
    // new blocks go to the caller's own list.
    static void refill(void*& head) {
        constexpr size_t kBlocks = 64;
        static std::mutex m;
        static auto* slabs = new std::vector<std::unique_ptr<unsigned char[]>>(); // never freed
        std::lock_guard lock(m);
        unsigned char* slab = slabs->emplace_back(std::make_unique<unsigned char[]>(kSize * kBlocks)).get();
        // Runs backwards so that blocks are handed out in ascending address order: block 63 is
        // linked first and block 0 ends up at the head.
        for (size_t i = kBlocks; i-- > 0;) {
            *reinterpret_cast<void**>(slab + i * kSize) = head;
            head = slab + i * kSize;
        }
    }
    T* allocate(size_t n) {
        // deallocate makes the same test, so a block returns to where it came from. Change both
        // together.
        if (!kPooled || n != 1) return std::allocator<T>().allocate(n);
        void*& head = freeList();
        if (!head) refill(head);
        void* p = head;
        head = *static_cast<void**>(p);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (!kPooled || n != 1) return std::allocator<T>().deallocate(p, n);
        void*& head = freeList();
        *reinterpret_cast<void**>(p) = head;
        head = p;
    }
    template <class U> bool operator==(const PoolAlloc<U>&) const { return true; }
};

} // namespace

// ---- Tween

Tween::Tween(std::shared_ptr<DisplayObject> target, double seconds, Easing e)
    : target_(target), targetKey_(target.get()), total_(std::max(0.0, seconds)), easing_(e) {
    // The juggler casts to Tween on the strength of this flag. targetKey_ serves as a map key even
    // after the target is gone, but may be dereferenced only after target_.expired() has returned
    // false.
    tween_ = true;
}

void Tween::Props::push(const Prop& p) {
    if (spill.empty() && n < kInline) {
        local[n++] = p;
        return;
    }
    // The fifth property moves all of them: the four in local are copied and the new one follows.
    // From then on begin() reads spill, so local is stale.
    if (spill.empty()) spill.assign(local, local + n);
    spill.push_back(p);
    ++n;
}

// Closes the gaps in place and keeps the order. drop is called once for each entry, so callers can
// release functions from inside it. If nothing is left, spill is empty too and begin() returns to
// local.
template <class F> void Tween::Props::eraseIf(F drop) {
    Prop* b = begin();
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (!drop(b[i])) b[k++] = b[i];
    n = k;
    if (!spill.empty()) spill.resize(size_t(k));
}

// Custom properties share builtin -1, so their names decide. a.custom indexes this tween's custom_
// and b.custom the other's; the two must not be swapped.
bool Tween::sameKey(const Prop& a, const Tween& other, const Prop& b) const {
    return a.builtin == b.builtin &&
           (a.builtin >= 0 || custom_[size_t(a.custom)].key == other.custom_[size_t(b.custom)].key);
}

// A custom property dropped lets go of its functions (and what they hold) at once.
void Tween::forgetCustom(const Prop& p) {
    if (p.builtin >= 0) return;
    // The entry itself stays, because other properties refer to custom_ by index and erasing one
    // would shift them. A tween that ever had a custom property therefore stays with step.
    Custom& c = custom_[size_t(p.custom)];
    c.get = nullptr;
    c.set = nullptr;
}

Tween& Tween::to(TweenProperty p, float value) {
    // Setting a property again replaces the earlier target value. The start of 0 is only a
    // placeholder until step reads the real one at the start, so properties belong before that.
    props_.eraseIf([&](const Prop& q) { return q.builtin == int(p); });
    props_.push({int(p), -1, 0, value});
    return *this;
}

Tween& Tween::to(std::string name, std::function<float()> get, std::function<void(float)> set, float value) {
    props_.eraseIf([&](const Prop& q) {
        const bool same = q.builtin < 0 && custom_[size_t(q.custom)].key == name;
        if (same) forgetCustom(q);
        return same;
    });
    custom_.push_back({std::move(name), std::move(get), std::move(set)});
    props_.push({-1, int(custom_.size()) - 1, 0, value});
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

// A new TweenProperty needs a case both here and in read.
[[gnu::always_inline]] inline void write(DisplayObject& o, int p, float v) {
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

// time_ includes the delay: with a delay of 0.5 and a duration of 1 the tween ends at 1.5.
Tween& Tween::delay(double s) {
    delay_ = std::max(0.0, s);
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
    props_.eraseIf([&](const Prop& p) {
        const bool taken = std::any_of(other.props_.begin(), other.props_.end(),
                                       [&](const Prop& q) { return sameKey(p, other, q); });
        if (taken) forgetCustom(p);
        return taken;
    });
    // A tween left with nothing to animate has been replaced entirely.
    if (props_.empty()) killed_ = true;
}

void Tween::advanceTime(double dt) {
    if (!killed_ && !done_ && !stepQuickly(dt)) step(dt);
}

// The same arithmetic as step for its most common case, without what that case never needs.
inline bool Tween::stepQuickly(double dt) {
    // Each of these cases needs work that only step does. expired() comes before isDisposed(),
    // which dereferences the raw pointer.
    if (!started_ || !custom_.empty() || onUpdate_ || target_.expired() || targetKey_->isDisposed())
        return false;
    const double time = time_ + dt;
    const double ratio = total_ <= 0 ? 1.0 : std::clamp((time - delay_) / total_, 0.0, 1.0);
    // Nothing has been stored up to here, so step can add the same dt itself without counting it
    // twice.
    if (ratio + 1e-9 >= 1.0) return false; // the last frame completes in step
    time_ = time;
    const double k = ease(easing_, ratio);
    DisplayObject& t = *targetKey_;
    for (const auto& p : props_)
        write(t, p.builtin, float(p.start + (p.end - p.start) * k));
    return true;
}

void Tween::step(double dt) {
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
    // Time beyond the delay counts: with a delay of 0.5 and a duration of 1, a first active frame
    // at 0.52 begins at ratio 0.02.
    if (time_ + eps < delay_) return;
    if (!started_) {
        holdTarget();
        started_ = true;
        // The order matters: running tweens give up the shared properties, then onStart may place
        // the target, and only then are the start values read.
        if (owner_) owner_->tweenStarted(*this);
        if (onStart_) onStart_();
        if (killed_) return;
        for (auto& p : props_)
            p.start = p.builtin >= 0 ? read(*t, p.builtin) : custom_[size_t(p.custom)].get();
    }
    double ratio = total_ <= 0 ? 1.0 : std::clamp((time_ - delay_) / total_, 0.0, 1.0);
    // Snapped because completion below tests for 1 exactly; 0.9999999995 would otherwise cost
    // another frame. A duration of 0 gives 1 at once, so start and end fall in the same frame.
    if (ratio + eps >= 1.0) ratio = 1.0;
    double k = ease(easing_, ratio);
    // Only another tween's start drops properties, and none starts inside a setter.
    if (!custom_.empty()) holdTarget();
    for (auto& p : props_) {
        // Back curves take k outside 0 to 1, so the value can pass its end: from 100 to 200 with k
        // = 1.1 gives 210.
        const float v = float(p.start + (p.end - p.start) * k);
        if (p.builtin >= 0)
            write(*t, p.builtin, v);
        else
            custom_[size_t(p.custom)].set(v);
    }
    if (onUpdate_) {
        holdTarget();
        onUpdate_();
    }
    // A setter or onUpdate may have killed the tween; then onComplete does not run, even on the
    // last frame.
    if (killed_) return;
    if (ratio >= 1.0) {
        done_ = true;
        if (onComplete_) {
            holdTarget();
            // Moved to a local, so what the callback captured is released when it returns, even if
            // someone still holds the tween. done_ is already set, so the callback sees this tween
            // as finished.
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
        // Set before the call, so pending() is false inside the function and a nested advance
        // cannot run it again.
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
    // The first juggler is noted in the animatable itself, so contains is mostly a pointer
    // comparison; any further juggler lists it as a guest.
    if (!a->juggler_)
        a->juggler_ = this;
    else
        guests_.insert(a.get());
    if (a->tween_) {
        auto* t = static_cast<Tween*>(a.get());
        // The last juggler to add a tween becomes its owner, the one told when it starts, while
        // juggler_ stays with the first.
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
    if (a.tween_) {
        auto* t = static_cast<Tween*>(&a);
        if (t->owner_ == this) t->owner_ = nullptr;
        if (auto it = byTarget_.find(t->targetKey_); it != byTarget_.end()) {
            std::erase(it->second, t);
            // An emptied list goes too, so the map does not grow with each target ever tweened.
            if (it->second.empty()) byTarget_.erase(it);
        }
    }
}

// Released after the advance when one runs: the animatable may be the one running.
void Juggler::release(std::shared_ptr<Animatable> a) {
    // Outside an advance the parameter is simply destroyed on return, which frees the animatable
    // if this was the last reference.
    if (advancing_ > 0) dropped_.push_back(std::move(a));
}

void Juggler::remove(const Animatable* a) {
    if (!a || !contains(a)) return;
    // The slot is emptied but not erased, since an advance may be walking the list by index. The
    // sweep of a later advance closes it; until then size() still counts it.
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
    auto t = std::allocate_shared<Tween>(PoolAlloc<Tween>(), std::move(target), seconds, easing);
    // The caller sets properties and callbacks on the returned tween; nothing is read from it
    // before an advance.
    add(t);
    return t;
}

std::shared_ptr<DelayedCall> Juggler::delayCall(std::function<void()> fn, double seconds) {
    auto d = std::allocate_shared<DelayedCall>(PoolAlloc<DelayedCall>(), std::move(fn), seconds);
    add(d);
    return d;
}

// Only tweens that have started give way: if one animates X and Y and a new one starts on X, the
// first goes on with Y. A tween still in its delay keeps its properties and takes them over when
// its own turn comes.
void Juggler::tweenStarted(Tween& t) {
    auto it = byTarget_.find(t.targetKey_);
    if (it == byTarget_.end()) return;
    for (Tween* other : it->second)
        if (other != &t && other->started_ && !other->isFinished()) other->dropProperties(t);
}

void Juggler::killTweens(const DisplayObject* target) {
    if (!target) return;
    // Tweens are only marked, so the index does not change under a caller that is inside a
    // callback.
    if (auto it = byTarget_.find(target); it != byTarget_.end())
        for (Tween* t : it->second)
            t->kill();
}

// Killed tweens stay indexed until the next sweep, hence the test for finished ones.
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
            // Killed as well as dropped, so a tween whose own callback called purge stops in step,
            // and one held elsewhere counts as finished.
            t->kill();
        }
        release(std::move(o));
    }
}

void Juggler::advanceTime(double dt) {
    if (paused_) return;
    elapsed_ += dt;
    // A count rather than a flag: a callback may advance this juggler again, and dropped objects
    // must outlive the outermost advance.
    ++advancing_;
    // Fixed here, so additions wait for the next advance. The second test in the loop covers a
    // callback that shrinks the list, as purge does.
    const size_t n = objects_.size();
    // Nothing is freed while this runs (see release), so the objects need no extra hold.
    for (size_t i = 0; i < n && i < objects_.size(); ++i) {
        Animatable* a = objects_[i].get();
        if (!a) continue;
        if (a->tween_) {
            auto* t = static_cast<Tween*>(a);
            if (!t->killed_ && !t->done_ && !t->stepQuickly(dt)) t->step(dt);
        } else if (!a->isFinished()) {
            a->advanceTime(dt);
        }
    }
    // Sweeps out emptied slots and finished animatables. advancing_ is still raised, so release
    // parks the objects and no destructor runs while erase_if is moving elements.
    std::erase_if(objects_, [this](std::shared_ptr<Animatable>& o) {
        if (o) {
            const bool finished =
                o->tween_ ? static_cast<Tween*>(o.get())->killed_ || static_cast<Tween*>(o.get())->done_
                          : o->isFinished();
            if (!finished) return false;
            forget(*o);
            release(std::move(o));
        }
        return true;
    });
    --advancing_;
    if (advancing_ == 0 && !dropped_.empty()) {
        // Released through a second list, so that both keep their room from frame to frame.
        releasing_.swap(dropped_);
        releasing_.clear();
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
