#pragma once

#include "platform/Export.h"

#include "platform/app/Clock.h"
#include "platform/event/Event.h"
#include "platform/event/Touch.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace PLATFORM_API platform {

class Stage;
class Renderer;
class Juggler;

struct AppConfig {
    std::string title = "Teen Patti";
    int width = 1440; // window size in device pixels
    int height = 900;
    // SDL's offscreen driver and the software renderer; also chosen when the environment
    // says SDL_VIDEODRIVER=offscreen.
    bool headless = false;
    bool fullscreen = false; // desktop full screen
    int fps = 60;
    // Time source; null makes a real clock. Tests pass a ManualClock and call step().
    std::shared_ptr<Clock> clock;
};

// The window, the renderer, the two stages and the frame loop. One per process at a time.
//
// The game stage is 1440 x 900 design units, stretched to the window by separate
// factors sx = W / 1440 and sy = H / 900. The overlay stage is in device pixels, drawn
// after the game stage and hit first. Life-cycle events ("activate", "deactivate",
// "exiting", "resize") are sent through events().
class Application {
public:
    static constexpr float kDesignWidth = 1440;
    static constexpr float kDesignHeight = 900;

    explicit Application(AppConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, or null.
    static Application* current();
    bool ok() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }

    int windowWidth() const { return width_; }
    int windowHeight() const { return height_; }
    float scaleX() const { return width_ / kDesignWidth; }
    float scaleY() const { return height_ / kDesignHeight; }

    Stage& stage() { return *stage_; }
    Stage& overlay() { return *overlay_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    const std::shared_ptr<Stage>& overlayPtr() const { return overlay_; }
    Clock& clock() { return *clock_; }
    Renderer& renderer() { return *renderer_; }
    SDL_Window* window() const { return window_; }
    EventDispatcher& events() { return *events_; }
    bool active() const { return active_; }
    int fps() const { return fps_; }

    // One frame: input events, network hooks, the clock advances (a ManualClock by
    // `dt`), timers and jugglers, asset hooks, render. The render is skipped, and nothing is
    // presented, when the frame would draw exactly what the window already shows, and a frame
    // that changed in a few places redraws only those (see Renderer::renderFrame): a still
    // screen costs the walk of its display list only.
    void step(double dt);
    // The frame loop at the configured rate until quit(); returns the exit code.
    int run();
    void quit(int code = 0) {
        quit_ = true;
        exitCode_ = code;
    }
    bool quitting() const { return quit_; }

    // Draws both stages, always (without presenting when `present` is false, for read-backs).
    void render(bool present = true);
    // step() renders unless turned off (long headless runs that need no pixels).
    void setRenderEachFrame(bool on) { renderEachFrame_ = on; }
    bool renderEachFrame() const { return renderEachFrame_; }

    // Pointer input in device pixels, as SDL delivers it. `down` tells whether the button
    // or finger is pressed; a move without it hovers. Tests call these through the harness.
    void pointerDown(int id, float x, float y);
    void pointerMove(int id, float x, float y, bool down);
    void pointerUp(int id, float x, float y);
    void pointerLeave(int id);
    // The mouse wheel turned with the pointer at (x, y), as a drag by (dx, dy) device pixels of
    // the scrolled content under the pointer: the nearest object there that takes touches and
    // lies directly in a masked window (a scroll list's content). Nothing else sees it. The
    // drag is held while the wheel turns and lets go once it has rested kWheelRestMs.
    void pointerWheel(float x, float y, float dx, float dy);
    // Device pixels one notch of the wheel drags; the time the wheel rests before letting go
    // (longer than a flick, so the content stays where the wheel put it).
    static constexpr float kWheelNotch = 60;
    static constexpr int64_t kWheelRestMs = 350;
    // Sends a life-cycle change as the window would.
    void setActive(bool active);

    // Raw SDL events (keys, text input) before the platform handles them; a handler that
    // returns true consumes the event.
    using SdlHandler = std::function<bool(const SDL_Event&)>;
    int addSdlHandler(SdlHandler handler);

private:
    struct ActiveTouch {
        Touch touch;
        std::weak_ptr<Stage> stage;
        std::weak_ptr<DisplayObject> hover; // last hover target
        bool down = false;
    };
    void handleEvent(const SDL_Event& e);
    void updateSize();
    Point toStage(const Stage& s, float x, float y) const;
    // Moves a live touch to device point (x, y) in its stage's space and sets its phase.
    void advanceTouch(ActiveTouch& t, float x, float y, TouchPhase phase);
    void dispatchTouch(ActiveTouch& t, const std::shared_ptr<DisplayObject>& target);
    ActiveTouch* pick(int id, float x, float y, std::shared_ptr<DisplayObject>& target);
    // The object at device point (x, y): the overlay's first, then the game stage's.
    std::shared_ptr<DisplayObject> hitAt(float x, float y, std::shared_ptr<Stage>& stage) const;
    void endWheel();

    std::shared_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Stage> stage_, overlay_;
    std::shared_ptr<EventDispatcher> events_;
    std::map<int, ActiveTouch> touches_;
    std::map<long long, int> fingers_; // SDL finger id -> touch id
    struct WheelDrag {
        Touch touch;
        std::weak_ptr<Stage> stage;
        float x = 0, y = 0; // where the drag's finger is, device pixels
        int64_t lastMs = 0;
        bool active = false;
    } wheel_;
    std::vector<std::pair<int, std::shared_ptr<SdlHandler>>> sdlHandlers_;
    int nextHandler_ = 1;
    int width_ = 0, height_ = 0;
    int fps_ = 60;
    bool active_ = true;
    bool quit_ = false;
    int exitCode_ = 0;
    bool headless_ = false;
    bool renderEachFrame_ = true;
    bool presented_ = false; // the window shows the frame drawn last
};

} // namespace platform
