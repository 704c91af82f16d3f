#pragma once

#include "platform/app/Application.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;
class Stage;

namespace testing {

// A headless application on a manual clock for UI tests. Frames are 1/60 s; touches are
// given in design units (the game stage's coordinates) and go through the same path as
// SDL's, so the overlay still takes them first.
//
//   platform::testing::TestApp app;               // 1440 x 900 window
//   app.stage().addChild(button);
//   app.tap("okButton");                          // by name, depth-first from the stages
//   app.step(0.4);                                // 24 frames
//   ASSERT_TRUE(app.runUntil([&] { return done; }, 5));
//   app.screenshot("alert.png");                  // $DRAVIK_BUILD_DIR/screenshots/alert.png
class TestApp {
public:
    explicit TestApp(int width = 1440, int height = 900);
    ~TestApp();

    Application& app() { return *app_; }
    Stage& stage();
    Stage& overlay();
    ManualClock& clock() { return *clock_; }

    static constexpr double kFrame = 1.0 / 60.0;
    // Advances whole frames covering `seconds` (at least one frame when seconds > 0).
    void step(double seconds = kFrame);
    void frame() { step(kFrame); }
    // Steps frames until `cond` holds (checked before each frame) or `seconds` pass on the manual
    // clock: for waits on what runs on that clock alone (tweens, timers, asset loads).
    bool runUntil(const std::function<bool()>& cond, double seconds);
    // The same for waits on what runs on the wall clock (a server, a thread, the peer of a socket):
    // it gives up only once `gameSeconds` of frames have run and `wallSeconds` have passed, so it
    // holds in an optimised build, whose frames run out first, as under the sanitizers or on a
    // loaded machine, where the wall clock does. Between frames it waits up to 2 ms for HTTP
    // transfers in flight rather than spinning.
    bool pumpUntil(const std::function<bool()>& cond, double gameSeconds = 50, double wallSeconds = 60);

    // Pointer input at design coordinates (game stage units).
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void hover(float x, float y);
    void tap(float x, float y);
    // Down at `from`, moves spread over `seconds` (one per frame), up at `to`.
    void drag(Point from, Point to, double seconds = 0.2);
    // The mouse wheel turned with the pointer at (x, y), as far as a drag by (dx, dy) would
    // go (design units); the drag lets go once the frames stepped after it pass the wheel's rest.
    void wheel(float x, float y, float dx, float dy);
    // The same on the centre of an object found by name; false when none is found or it
    // is not on a stage.
    bool tap(const std::string& name);
    bool hover(const std::string& name);

    // Depth-first search by name over the overlay, then the game stage.
    std::shared_ptr<DisplayObject> find(const std::string& name);
    static std::shared_ptr<DisplayObject> find(DisplayObject& root, const std::string& name);
    // An object's centre in design coordinates.
    Point centreOf(const DisplayObject& obj);

    // Draw counters of the last frame rendered.
    const Renderer::Stats& stats() { return app_->renderer().lastFrame(); }
    // Renders a frame and reads the window back as 0xAARRGGBB pixels (device pixels).
    std::vector<uint32_t> readPixels();
    uint32_t pixel(int x, int y); // from the last readPixels()
    // Renders and writes the window as a PNG under $DRAVIK_BUILD_DIR/screenshots (or
    // the given absolute path). Returns the path written, empty on failure.
    std::string screenshot(const std::string& name);

    // Trace lines captured since the app started.
    const std::vector<std::string>& trace() const;

private:
    Point toDevice(float x, float y) const;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<Application> app_;
    std::vector<uint32_t> pixels_;
};

} // namespace testing
} // namespace platform
