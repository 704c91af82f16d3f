#pragma once

#include "platform/Export.h"

#include "platform/anim/Easing.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace PLATFORM_API platform {

class DisplayObject;
class Juggler;
class Tween;

// Anything a juggler advances (tweens, delayed calls, clips).
class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // A finished animatable is dropped by its juggler.
    virtual bool isFinished() const { return false; }

private:
    friend class Juggler;
    friend class Tween;
    virtual Tween* asTween() { return nullptr; }
    Juggler* juggler_ = nullptr; // the first juggler holding it, while it does
    bool tween_ = false;         // a Tween: the juggler advances it without a virtual call
};

// The numeric properties a tween can animate.
enum class TweenProperty { X, Y, ScaleX, ScaleY, Alpha, Width, Height, Rotation, PivotX, PivotY };

// Animates properties of one display object over `seconds`. Values are read when the
// tween starts (after its delay). Callbacks run on the frame thread; onComplete after
// the final values are set. The target is held weakly: once it is gone or disposed the
// tween stops and calls nothing.
class Tween : public Animatable {
public:
    Tween(std::shared_ptr<DisplayObject> target, double seconds, Easing easing = Easing::EaseOut);

    Tween& to(TweenProperty p, float value);
    Tween& moveTo(float x, float y) { return to(TweenProperty::X, x).to(TweenProperty::Y, y); }
    Tween& scaleTo(float s) { return to(TweenProperty::ScaleX, s).to(TweenProperty::ScaleY, s); }
    Tween& fadeTo(float a) { return to(TweenProperty::Alpha, a); }
    // Any other number, keyed by `name` for replacement.
    Tween& to(std::string name, std::function<float()> get, std::function<void(float)> set, float value);
    Tween& delay(double seconds);
    Tween& onStart(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);
    Tween& onComplete(std::function<void()> fn);

    DisplayObject* target() const { return targetKey_; }
    double totalTime() const { return total_; }
    double currentTime() const { return time_; }
    bool started() const { return started_; }
    // Stops without calling anything; values stay where they are.
    void kill() { killed_ = true; }

    void advanceTime(double seconds) override;
    bool isFinished() const override { return killed_ || done_; }

private:
    friend class Juggler;
    Tween* asTween() override { return this; }
    // What every frame reads of a property: a built-in one is set on the target directly,
    // any other (builtin -1) through the functions of custom_[custom].
    struct Prop {
        int builtin = -1; // a TweenProperty, or -1
        int custom = -1;
        float start = 0, end = 0;
    };
    struct Custom {
        std::string key;
        std::function<float()> get;
        std::function<void(float)> set;
    };
    // The properties in the order they were given; a few are held inline.
    struct Props {
        static constexpr int kInline = 4;
        Prop* begin() { return spill.empty() ? local : spill.data(); }
        Prop* end() { return begin() + n; }
        const Prop* begin() const { return spill.empty() ? local : spill.data(); }
        const Prop* end() const { return begin() + n; }
        bool empty() const { return n == 0; }
        void push(const Prop& p);
        template <class F> void eraseIf(F drop);
        Prop local[kInline];
        int n = 0;
        std::vector<Prop> spill; // all of them, once more than kInline
    };
    bool sameKey(const Prop& a, const Tween& other, const Prop& b) const;
    void forgetCustom(const Prop& p);
    // Drops properties `other` (a tween of the same target starting now) animates.
    void dropProperties(const Tween& other);
    void step(double seconds); // advanceTime of a tween not finished
    // The common frame of a running tween (built-in properties only, no update callback, not
    // its last): false when it is not that frame and step must run.
    bool stepQuickly(double seconds);

    std::weak_ptr<DisplayObject> target_;
    DisplayObject* targetKey_;
    double total_, delay_ = 0, time_ = 0;
    Easing easing_;
    Props props_;
    std::vector<Custom> custom_;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    bool started_ = false, done_ = false, killed_ = false;
    Juggler* owner_ = nullptr;
};

// A function called once after a delay; cancel() before then and it never runs.
class DelayedCall : public Animatable {
public:
    DelayedCall(std::function<void()> fn, double seconds) : fn_(std::move(fn)), delay_(seconds) {}
    void cancel() { cancelled_ = true; }
    bool pending() const { return !cancelled_ && !done_; }

    void advanceTime(double seconds) override;
    bool isFinished() const override { return !pending(); }

private:
    std::function<void()> fn_;
    double delay_, time_ = 0;
    bool cancelled_ = false, done_ = false;
};

// Runs animatables on a clock. Two process-wide jugglers exist: main() for tweens and
// delayed calls, clips() the shared clock of frame clips; Application advances both
// every frame. Animatables added during an advance start with the next one.
class Juggler {
public:
    Juggler();
    ~Juggler();
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    static Juggler& main();
    static Juggler& clips();

    void add(std::shared_ptr<Animatable> a);
    void remove(const Animatable* a);
    bool contains(const Animatable* a) const;

    // Makes, adds and returns a tween (default easing: quadratic ease-out). When it
    // starts, it takes its properties over from any running tween of the same target.
    std::shared_ptr<Tween> tween(std::shared_ptr<DisplayObject> target, double seconds,
                                 Easing easing = Easing::EaseOut);
    std::shared_ptr<DelayedCall> delayCall(std::function<void()> fn, double seconds);

    // Stops every tween of `target`, also those still waiting out their delay; calls nothing.
    void killTweens(const DisplayObject* target);
    bool containsTweens(const DisplayObject* target) const;
    // Drops everything.
    void purge();

    // A paused juggler ignores advanceTime.
    void setPaused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    void advanceTime(double seconds);
    double elapsedTime() const { return elapsed_; }
    size_t size() const { return objects_.size(); }

    // On every juggler alive (disposal uses these).
    static void killTweensEverywhere(const DisplayObject* target);
    static void removeEverywhere(const Animatable* a);

private:
    friend class Tween;
    void tweenStarted(Tween& t);
    // Takes a dropped animatable out of the indexes.
    void forget(Animatable& a);
    void release(std::shared_ptr<Animatable> a);
    std::vector<std::shared_ptr<Animatable>> objects_;
    // Members whose juggler_ is another juggler (an animatable in two jugglers).
    std::unordered_set<const Animatable*> guests_;
    // The tweens of each target, for replacement and kills without a scan.
    std::unordered_map<const DisplayObject*, std::vector<Tween*>> byTarget_;
    // Animatables dropped while an advance runs live until it ends: one may be running.
    std::vector<std::shared_ptr<Animatable>> dropped_, releasing_;
    int advancing_ = 0;
    bool paused_ = false;
    double elapsed_ = 0;
};

} // namespace platform
