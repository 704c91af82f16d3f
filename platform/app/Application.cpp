/*
 * Owns the window, the renderer and the two stages, and drives them through step. A step drains
 * SDL events, moves the clock, timers and jugglers with hooks in between, and draws last, so a
 * frame shows the effect of its own input. SDL events become pointer calls that hit-test the
 * overlay before the game stage and keep one entry per pointer: 0 for the mouse, 1 and up for
 * fingers, while the wheel acts as a separate touch. Once pressed, a pointer stays bound to the
 * target it began on. Handlers can change the touch map during a dispatch, so entries are copied
 * or looked up again around it.
 */
#include "platform/app/Application.h"

#include "platform/anim/Juggler.h"
#include "platform/app/Device.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Timer.h"
#include "platform/app/Trace.h"
#include "platform/display/Stage.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
Application* gCurrent = nullptr;
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// Guards each dispatch, since handlers may dispose of a target or take it off its stage. Passing
// the object's own stage() leaves only the null and disposal tests, as the hover leaves do.
bool alive(const std::shared_ptr<DisplayObject>& o, const Stage* stage) {
    return o && !o->isDisposed() && o->stage() == stage;
}

// Fingers that did not change ride along in another finger's event as stationary, so
// that a query for "began" or "moved" never finds an old phase of theirs.
Touch stationary(Touch t) {
    // t is a copy, so the stored touch keeps its real phase.
    t.phase = TouchPhase::Stationary;
    return t;
}
} // namespace

Application* Application::current() {
    return gCurrent;
}

// At least 1 frame per second, because run divides by fps_.
Application::Application(AppConfig config) : fps_(std::max(1, config.fps)) {
    // Under the offscreen driver (CI, tests) there is no GPU: go the headless way, so no
    // GL stack is loaded either.
    if (const char* drv = SDL_getenv("SDL_VIDEODRIVER"); drv && SDL_strcasecmp(drv, "offscreen") == 0)
        config.headless = true;
    headless_ = config.headless;
    if (gCurrent) trace("Application: a second application replaces the current one");
    gCurrent = this;
    clock_ = config.clock ? config.clock : std::make_shared<SystemClock>();
    // Null for any clock but a manual one. With a manual clock, step moves the time itself, and
    // run uses fixed frames and never sleeps.
    manual_ = dynamic_cast<ManualClock*>(clock_.get());
    Clock::setCurrent(clock_.get());
    events_ = std::make_shared<EventDispatcher>();
    // The stages exist even if SDL fails below, so callers never meet a null stage.
    width_ = std::max(1, config.width);
    height_ = std::max(1, config.height);
    // The game stage keeps its design size whatever the window does, and is scaled when drawn; the
    // overlay is measured in output pixels and follows the window.
    stage_ = std::make_shared<Stage>(kDesignWidth, kDesignHeight);
    overlay_ = std::make_shared<Stage>(float(width_), float(height_));
    // A fresh run starts with empty, running clocks.
    Juggler::main().purge();
    Juggler::clips().purge();
    Juggler::main().setPaused(false);
    Juggler::clips().setPaused(false);

    if (config.headless) {
        // The driver hints must be in place before SDL_InitSubSystem, which chooses the video
        // driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Present through the driver's own framebuffer: no GL stack is loaded.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Fingers are handled as fingers; the mouse stays a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        trace(std::string("Application: SDL init failed: ") + SDL_GetError());
        // An early return leaves the application usable without a picture: step still runs clocks
        // and hooks, and drawing is skipped while renderer_ is null.
        return;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!config.headless) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, config.width), std::max(1, config.height), flags);
    if (!window_) {
        trace(std::string("Application: no window: ") + SDL_GetError());
        return;
    }
    if (!config.headless)
        sdlRenderer_ = SDL_CreateRenderer(
            window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Reached by headless runs, and by others when no accelerated renderer can be made.
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        trace(std::string("Application: no renderer: ") + SDL_GetError());
        return;
    }
    Device::setKeepAwake(true);
    Texture::setRenderer(sdlRenderer_);
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    Renderer::setCurrent(renderer_.get());
    updateSize();
}

Application::~Application() {
    touches_.clear();
    // The stages go while the renderer still exists. The SDL objects follow in reverse order of
    // creation: renderer, window, subsystems.
    stage_.reset();
    overlay_.reset();
    Juggler::main().purge();
    Juggler::clips().purge();
    // Textures still held elsewhere become empty rather than dangling.
    Texture::setRenderer(nullptr);
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
    // Cleared only if still ours: a newer application may have installed its own clock, and
    // likewise gCurrent.
    if (&Clock::current() == clock_.get()) Clock::setCurrent(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
}

void Application::updateSize() {
    int w = 0, h = 0;
    // The output size is in pixels and can exceed the window size on high-density screens; the
    // window size is only the fallback.
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    if (overlay_) overlay_->setStageSize(float(width_), float(height_));
    Device::setScreenSize(width_, height_);
}

int Application::addSdlHandler(SdlHandler h) {
    // Held by shared_ptr so that the copy of the list made in handleEvent shares the handler: one
    // that is removed while running lives until that loop ends.
    sdlHandlers_.emplace_back(nextHandler_, std::make_shared<SdlHandler>(std::move(h)));
    return nextHandler_++;
}

void Application::setActive(bool a) {
    // Losing focus and being minimized may both report the same change; the second dispatches
    // nothing.
    if (a == active_) return;
    active_ = a;
    events_->dispatchEventWith(a ? Event::ACTIVATE : Event::DEACTIVATE);
}

void Application::handleEvent(const SDL_Event& e) {
    // A copy, since a handler may add or remove handlers. The first to return true consumes the
    // event, and everything below is skipped for it, quitting and resizing included.
    auto handlers = sdlHandlers_;
    for (auto& [id, h] : handlers)
        if ((*h)(e)) return;
    // Window coordinates to output pixels (they differ on high-density screens).
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    // A window 800 wide with an output of 1600 gives kx = 2, so mouse x 100 becomes pixel 200.
    // Fingers need no factor: SDL reports them from 0 to 1, and they are multiplied by the output
    // size.
    float kx = float(width_) / float(std::max(1, ww)), ky = float(height_) / float(std::max(1, wh));
    // The window system may have dropped or resized what the window shows: draw it again.
    if (e.type == SDL_WINDOWEVENT && renderer_) renderer_->invalidate();
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        events_->dispatchEventWith(Event::EXITING);
        quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The sizes are updated first, so that RESIZE listeners read the new ones.
            updateSize();
            events_->dispatchEventWith(Event::RESIZE);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            pointerLeave(0);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL derives from a finger are skipped, or one tap would press twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointerDown(0, e.button.x * kx, e.button.y * ky);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointerUp(0, e.button.x * kx, e.button.y * ky);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            pointerMove(0, e.motion.x * kx, e.motion.y * ky, (e.motion.state & SDL_BUTTON_LMASK) != 0);
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            // Up and left turns scroll back, as dragging down and right does.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // One notch up gives a dy of +kWheelNotch, one to the right a dx of -kWheelNotch; a
            // flipped wheel reverses both.
            pointerWheel(float(e.wheel.mouseX) * kx, float(e.wheel.mouseY) * ky,
                         -e.wheel.preciseX * flip * kWheelNotch, e.wheel.preciseY * flip * kWheelNotch);
        }
        break;
    case SDL_FINGERDOWN: {
        // Takes the lowest free id from 1 up, since 0 is the mouse and SDL's finger ids can be any
        // number. With 1 and 3 in use the next finger gets 2.
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
            ++id;
        fingers_[e.tfinger.fingerId] = id;
        pointerDown(id, e.tfinger.x * width_, e.tfinger.y * height_);
        break;
    }
    case SDL_FINGERMOTION:
        // A finger whose press was consumed by a handler is not in the map, and its moves and
        // release are ignored.
        if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
            pointerMove(it->second, e.tfinger.x * width_, e.tfinger.y * height_, true);
        break;
    case SDL_FINGERUP:
        if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
            int id = it->second;
            fingers_.erase(it);
            pointerUp(id, e.tfinger.x * width_, e.tfinger.y * height_);
        }
        break;
    default:
        break;
    }
}

// With a scaleX() of 2, output x 300 is x 150 on the game stage; on the overlay it stays 300.
Point Application::toStage(const Stage& s, float x, float y) const {
    if (&s == stage_.get()) return {x / scaleX(), y / scaleY()};
    return {x, y};
}

std::shared_ptr<DisplayObject> Application::hitAt(float x, float y, std::shared_ptr<Stage>& s) const {
    // The overlay is hit first; its empty space lets touches through to the game stage.
    if (overlay_) {
        auto hit = overlay_->hitTest(toStage(*overlay_, x, y));
        if (hit && hit != overlay_) {
            s = overlay_;
            return hit;
        }
    }
    // Set even when nothing is hit, so the touch still gets game stage coordinates.
    s = stage_;
    return stage_ ? stage_->hitTest(toStage(*stage_, x, y)) : nullptr;
}

Application::ActiveTouch* Application::pick(int id, float x, float y,
                                            std::shared_ptr<DisplayObject>& target) {
    // Creates the entry or reuses it. Previous and current position are made equal, so a touch
    // begins without movement. Phase, target and down are left to the caller.
    auto& at = touches_[id];
    at.touch.id = id;
    std::shared_ptr<Stage> s;
    target = hitAt(x, y, s);
    at.stage = s;
    Point p = s ? toStage(*s, x, y) : Point{x, y};
    at.touch.previousGlobalX = at.touch.globalX = p.x;
    at.touch.previousGlobalY = at.touch.globalY = p.y;
    at.touch.timestampMs = clock_->milliseconds();
    return &at;
}

void Application::advanceTouch(ActiveTouch& at, float x, float y, TouchPhase phase) {
    // The stage the touch began on decides the coordinates, so a drag from the game stage across
    // the overlay does not change scale midway.
    auto s = at.stage.lock();
    Point p = s ? toStage(*s, x, y) : Point{x, y};
    at.touch.previousGlobalX = at.touch.globalX;
    at.touch.previousGlobalY = at.touch.globalY;
    at.touch.globalX = p.x;
    at.touch.globalY = p.y;
    at.touch.phase = phase;
    at.touch.timestampMs = clock_->milliseconds();
}

void Application::dispatchTouch(ActiveTouch& at, const std::shared_ptr<DisplayObject>& target) {
    auto s = at.stage.lock();
    if (!alive(target, s.get())) return;
    // The touch that changed comes first, followed by the other pressed touches on the same stage.
    std::vector<Touch> list{at.touch};
    for (auto& [id, other] : touches_)
        if (id != at.touch.id && other.down && other.stage.lock() == s)
            list.push_back(stationary(other.touch));
    TouchEvent ev(std::move(list));
    target->dispatchEvent(ev);
}

void Application::pointerDown(int id, float x, float y) {
    endWheel(); // a press takes over from the wheel
    std::shared_ptr<DisplayObject> target;
    // Read before pick and the reset below overwrite the entry. count() comes first because
    // operator[] would create one.
    auto previousHover = touches_.count(id) ? touches_[id].hover.lock() : nullptr;
    ActiveTouch* at = pick(id, x, y, target);
    at->down = true;
    at->hover.reset();
    at->touch.phase = TouchPhase::Began;
    at->touch.tapCount = 1;
    at->touch.setTarget(target);
    Touch copy = at->touch;
    copy.phase = TouchPhase::Hover; // the leave is no press: the press follows on its own
    if (previousHover && previousHover != target && alive(previousHover, previousHover->stage())) {
        // Tell the old hover target the pointer has left it.
        TouchEvent leave({copy});
        previousHover->dispatchEvent(leave);
    }
    // Looked up again, because the handler of the leave may have ended this touch and erased the
    // entry.
    if (touches_.count(id)) dispatchTouch(touches_[id], target);
}

void Application::pointerMove(int id, float x, float y, bool down) {
    auto it = touches_.find(id);
    if (down && it != touches_.end() && it->second.down) {
        auto& at = it->second;
        advanceTouch(at, x, y, TouchPhase::Moved);
        // A drag goes to the target of the press, wherever the pointer is now; no hit test is
        // made.
        dispatchTouch(at, at.touch.target());
        return;
    }
    if (down) return; // a press we never saw begin
    std::shared_ptr<DisplayObject> previous = it != touches_.end() ? it->second.hover.lock() : nullptr;
    std::shared_ptr<DisplayObject> target;
    ActiveTouch* at = pick(id, x, y, target);
    at->down = false;
    at->touch.phase = TouchPhase::Hover;
    at->touch.setTarget(target);
    at->hover = target;
    // The leave carries the new target, from which the old one can tell that the pointer is
    // elsewhere.
    Touch copy = at->touch;
    if (previous && previous != target && alive(previous, previous->stage())) {
        TouchEvent leave({copy});
        previous->dispatchEvent(leave);
    }
    if (touches_.count(id)) dispatchTouch(touches_[id], target);
}

void Application::pointerUp(int id, float x, float y) {
    auto it = touches_.find(id);
    // A release without a known press does nothing, for example when a handler consumed the press.
    if (it == touches_.end() || !it->second.down) return;
    auto& at = it->second;
    auto s = at.stage.lock();
    advanceTouch(at, x, y, TouchPhase::Ended);
    at.down = false;
    auto target = at.touch.target();
    // Keep a copy: handlers may cause other touches to be added to the map.
    ActiveTouch copy = at;
    // Erased before the dispatch, so a handler that starts a new press with this id gets a fresh
    // entry. The reference at is dead from here on; only copy may be used.
    touches_.erase(it);
    std::vector<Touch> list{copy.touch};
    for (auto& [oid, other] : touches_)
        if (other.down && other.stage.lock() == s) list.push_back(stationary(other.touch));
    if (alive(target, s.get())) {
        TouchEvent ev(std::move(list));
        target->dispatchEvent(ev);
    }
}

void Application::pointerLeave(int id) {
    auto it = touches_.find(id);
    // While the button is held, leaving the window ends nothing: the drag lasts until its release.
    if (it == touches_.end() || it->second.down) return;
    auto previous = it->second.hover.lock();
    Touch t = it->second.touch;
    touches_.erase(it);
    if (previous && alive(previous, previous->stage())) {
        // No target means that nothing is under the pointer any more.
        t.setTarget(nullptr);
        TouchEvent leave({t});
        previous->dispatchEvent(leave);
    }
}

// Plays the wheel as a drag: Began at the pointer, Moved for each turn, and Ended from endWheel
// once the wheel rests or a press begins. Content that scrolls by dragging then needs no wheel
// code of its own.
void Application::pointerWheel(float x, float y, float dx, float dy) {
    // An infinite or NaN step would spoil the summed position for the rest of the gesture.
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return;
    auto dispatch = [this] {
        auto target = wheel_.touch.target();
        auto s = wheel_.stage.lock();
        // If the target is gone the gesture is given up without an Ended, as nobody is left to
        // receive it.
        if (!alive(target, s.get())) {
            wheel_.active = false;
            return;
        }
        TouchEvent ev({wheel_.touch});
        target->dispatchEvent(ev);
    };
    if (!wheel_.active) {
        std::shared_ptr<Stage> s;
        std::shared_ptr<DisplayObject> content;
        // Climbs from the object under the pointer to the nearest one that listens for touches and
        // whose parent has a mask, that is, content moving behind a fixed opening. If there is
        // none, the wheel does nothing.
        for (auto o = hitAt(x, y, s); o; o = o->parent() ? o->parent()->self() : nullptr)
            if (o->hasEventListener(Event::TOUCH) && o->parent() && o->parent()->mask()) {
                content = o;
                break;
            }
        if (!content) return;
        wheel_ = {};
        wheel_.active = true;
        wheel_.stage = s;
        wheel_.x = x;
        wheel_.y = y;
        // s is not null here: content was found by climbing from a hit, and hitAt sets s to the
        // stage of that hit.
        Point p = toStage(*s, x, y);
        wheel_.touch.id = -1; // no finger or mouse button has it
        wheel_.touch.phase = TouchPhase::Began;
        wheel_.touch.globalX = wheel_.touch.previousGlobalX = p.x;
        wheel_.touch.globalY = wheel_.touch.previousGlobalY = p.y;
        wheel_.touch.timestampMs = clock_->milliseconds();
        wheel_.touch.tapCount = 1;
        wheel_.touch.setTarget(content);
        dispatch();
        // The target may have been gone at the dispatch, or its handler may have ended the
        // gesture.
        if (!wheel_.active) return;
    }
    // The real pointer stands still while this position travels: three turns with a dy of 40 put
    // it 120 pixels below where it began.
    wheel_.x += dx;
    wheel_.y += dy;
    auto s = wheel_.stage.lock();
    Point p = s ? toStage(*s, wheel_.x, wheel_.y) : Point{wheel_.x, wheel_.y};
    wheel_.touch.previousGlobalX = wheel_.touch.globalX;
    wheel_.touch.previousGlobalY = wheel_.touch.globalY;
    wheel_.touch.globalX = p.x;
    wheel_.touch.globalY = p.y;
    wheel_.touch.phase = TouchPhase::Moved;
    // lastMs restarts the rest period that step measures before it ends the gesture.
    wheel_.touch.timestampMs = wheel_.lastMs = clock_->milliseconds();
    dispatch();
}

void Application::endWheel() {
    if (!wheel_.active) return;
    // Cleared before the dispatch, so a handler that leads back here does not end the gesture
    // twice.
    wheel_.active = false;
    auto target = wheel_.touch.target();
    auto s = wheel_.stage.lock();
    // Previous and current position are made equal, so the end adds no movement.
    wheel_.touch.previousGlobalX = wheel_.touch.globalX;
    wheel_.touch.previousGlobalY = wheel_.touch.globalY;
    wheel_.touch.phase = TouchPhase::Ended;
    wheel_.touch.timestampMs = clock_->milliseconds();
    if (alive(target, s.get())) {
        TouchEvent ev({wheel_.touch});
        target->dispatchEvent(ev);
    }
}

void Application::render(bool present) {
    if (!renderer_) return;
    renderer_->renderFrame({{stage_.get(), Matrix::scaling(scaleX(), scaleY())}, {overlay_.get(), Matrix{}}});
    if (present) SDL_RenderPresent(sdlRenderer_);
    // After a draw without presenting this is false, and the next drawing step presents even if
    // nothing has changed since.
    presented_ = present;
}

void Application::step(double dt) {
    // A clock that was set back must not run animations backwards.
    if (dt < 0) dt = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(e);
    // Tested after the events are drained, so a turn that has just arrived keeps the gesture
    // going.
    if (wheel_.active && clock_->milliseconds() - wheel_.lastMs >= kWheelRestMs) endWheel();
    FrameHooks::run(FramePhase::Input);
    FrameHooks::run(FramePhase::Network);
    if (manual_) manual_->advance(dt);
    FrameHooks::run(FramePhase::Clock);
    // Timers get the absolute time in milliseconds, jugglers the step in seconds. After a stall of
    // 10 s run passes a dt of only 0.5, so animations move by half a second while timers see the
    // full ten.
    Timer::advanceAll(clock_->seconds() * 1000.0);
    Juggler::main().advanceTime(dt);
    Juggler::clips().advanceTime(dt);
    FrameHooks::run(FramePhase::Timers);
    FrameHooks::run(FramePhase::Assets);
    FrameHooks::run(FramePhase::Render);
    if (renderEachFrame_ && renderer_) {
        // A frame the window already holds is not drawn again, nor presented once it has been;
        // one that changed in places redraws those.
        const bool drew = renderer_->renderFrame(
            {{stage_.get(), Matrix::scaling(scaleX(), scaleY())}, {overlay_.get(), Matrix{}}}, true);
        if (drew || !presented_) SDL_RenderPresent(sdlRenderer_);
        presented_ = true;
    }
}

int Application::run() {
    double frame = 1.0 / fps_;
    double last = clock_->seconds();
    // Tested between steps only, so the step in which quitting was requested still runs to its
    // end.
    while (!quit_) {
        double now = clock_->seconds();
        // A long stall (a debugger, a suspended laptop) does not jump animations far ahead.
        double dt = std::min(now - last, 0.5);
        // Taken at the start of the frame, so the time spent in the step and the delay counts
        // towards the next dt.
        last = now;
        step(manual_ ? frame : dt);
        double spent = clock_->seconds() - now;
        // At 60 fps a frame lasts 16.67 ms; after a step of 4 ms the 12.67 left are cut to 12.
        // Time spent waiting for vsync is already part of spent.
        if (!manual_ && spent < frame) SDL_Delay(Uint32((frame - spent) * 1000));
    }
    return exitCode_;
}

} // namespace platform
