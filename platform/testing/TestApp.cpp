#include "platform/testing/TestApp.h"

#include "platform/app/Trace.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace platform::testing {

// Capture starts before the Application is built, so that its start-up lines are caught too. The
// clock is shared with the application, which lets a test hold the same one.
TestApp::TestApp(int width, int height) : clock_(std::make_shared<ManualClock>()) {
    Trace::startCapture();
    AppConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.headless = true;
    cfg.clock = clock_;
    app_ = std::make_unique<Application>(cfg);
}

TestApp::~TestApp() {
    // The application goes first, while capture is still on; left to the member destructors, it
    // would go after capture had stopped.
    app_.reset();
    Trace::stopCapture();
}

Stage& TestApp::stage() {
    return app_->stage();
}
Stage& TestApp::overlay() {
    return app_->overlay();
}

void TestApp::step(double seconds) {
    // Rounds to the nearest frame: 0.4 s is 24 frames. 0.001 s rounds to 0 and is raised to 1,
    // while zero or negative time steps nothing.
    int frames = std::max(seconds > 0 ? 1 : 0, int(std::lround(seconds / kFrame)));
    for (int i = 0; i < frames; ++i)
        app_->step(kFrame);
}

bool TestApp::runUntil(const std::function<bool()>& cond, double seconds) {
    // Rounds up, so the whole time is covered. The check after the loop sees the effect of the
    // last frame; with 0 seconds it is the only check.
    int frames = int(std::ceil(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        if (cond()) return true;
        app_->step(kFrame);
    }
    return cond();
}

bool TestApp::pumpUntil(const std::function<bool()>& cond, double gameSeconds, double wallSeconds) {
    const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    const int frames = int(std::ceil(gameSeconds / kFrame));
    for (int i = 0;; ++i) {
        if (cond()) return true;
        if (i >= frames && std::chrono::steady_clock::now() >= wallEnd) return false;
        HttpClient::wait(2);
        app_->step(kFrame);
    }
}

Point TestApp::toDevice(float x, float y) const {
    // At a scale of 2, design point (100, 50) becomes device point (200, 100).
    return {x * app_->scaleX(), y * app_->scaleY()};
}

void TestApp::touchDown(float x, float y, int id) {
    Point p = toDevice(x, y);
    app_->pointerDown(id, p.x, p.y);
}
void TestApp::touchMove(float x, float y, int id) {
    Point p = toDevice(x, y);
    // The last argument is all that sets this apart from hover when the id is 0.
    app_->pointerMove(id, p.x, p.y, true);
}
void TestApp::touchUp(float x, float y, int id) {
    Point p = toDevice(x, y);
    app_->pointerUp(id, p.x, p.y);
}
void TestApp::hover(float x, float y) {
    Point p = toDevice(x, y);
    app_->pointerMove(0, p.x, p.y, false);
}
void TestApp::tap(float x, float y) {
    // No frame runs between down and up, so both fall at the same clock time.
    touchDown(x, y);
    touchUp(x, y);
}

void TestApp::drag(Point from, Point to, double seconds) {
    touchDown(from.x, from.y);
    // At least one move is made, which also keeps the division below from being by zero. For 0.2 s
    // there are 12 moves; from x 0 to 120 they land on 10, 20 and so on. The last has k = 1, so
    // the pointer reaches the end point before it is released.
    int frames = std::max(1, int(std::lround(seconds / kFrame)));
    for (int i = 1; i <= frames; ++i) {
        frame();
        float k = float(i) / frames;
        touchMove(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
    }
    touchUp(to.x, to.y);
}

void TestApp::wheel(float x, float y, float dx, float dy) {
    Point p = toDevice(x, y);
    app_->pointerWheel(p.x, p.y, dx * app_->scaleX(), dy * app_->scaleY());
}

std::shared_ptr<DisplayObject> TestApp::find(DisplayObject& root, const std::string& name) {
    // A parent is tested before its children, so it wins over a descendant of the same name.
    if (root.name() == name) return root.self();
    if (auto* s = dynamic_cast<Sprite*>(&root))
        for (auto& c : s->children())
            if (auto f = find(*c, name)) return f;
    return nullptr;
}

std::shared_ptr<DisplayObject> TestApp::find(const std::string& name) {
    if (auto f = find(overlay(), name)) return f;
    return find(stage(), name);
}

Point TestApp::centreOf(const DisplayObject& obj) {
    Rect b = obj.getBounds(nullptr);
    Point c{b.x + b.width / 2, b.y + b.height / 2};
    // Overlay bounds are divided by the scale because toDevice multiplies each point again: at a
    // scale of 2, an overlay centre of 300 becomes 150 here and 300 once more when tapped.
    if (obj.stage() == &overlay()) return {c.x / app_->scaleX(), c.y / app_->scaleY()};
    return c;
}

bool TestApp::tap(const std::string& name) {
    auto o = find(name);
    if (!o || !o->stage()) return false;
    Point c = centreOf(*o);
    tap(c.x, c.y);
    return true;
}

bool TestApp::hover(const std::string& name) {
    auto o = find(name);
    if (!o || !o->stage()) return false;
    Point c = centreOf(*o);
    hover(c.x, c.y);
    return true;
}

std::vector<uint32_t> TestApp::readPixels() {
    // The read sits between render and present, since SDL does not promise the back buffer's
    // contents after a present.
    app_->render(false);
    int w = app_->windowWidth(), h = app_->windowHeight();
    pixels_.assign(size_t(w) * h, 0);
    SDL_Rect all{0, 0, w, h};
    // The pitch is in bytes, 4 per pixel. On failure the buffer is emptied, which is how pixel and
    // screenshot know there is no image.
    if (SDL_RenderReadPixels(SDL_GetRenderer(app_->window()), &all, SDL_PIXELFORMAT_ARGB8888, pixels_.data(),
                             w * 4) != 0)
        pixels_.clear();
    SDL_RenderPresent(SDL_GetRenderer(app_->window()));
    return pixels_;
}

uint32_t TestApp::pixel(int x, int y) {
    int w = app_->windowWidth(), h = app_->windowHeight();
    // With no image, or outside the window, the answer is 0. Rows follow one another: in a window
    // 1440 wide, (10, 2) is index 2890.
    if (pixels_.empty() || x < 0 || y < 0 || x >= w || y >= h) return 0;
    return pixels_[size_t(y) * w + x];
}

std::string TestApp::screenshot(const std::string& name) {
    readPixels();
    if (pixels_.empty()) return {};
    std::filesystem::path path(name);
    if (!path.is_absolute()) {
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        path = std::filesystem::path(build ? build : ".") / "screenshots" / path;
    }
    // The error code keeps a failed folder creation from throwing; the save below then fails and
    // the result is empty.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The surface borrows the memory of pixels_ and does not copy it, so the buffer must stay
    // unchanged until the surface is freed.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), app_->windowWidth(), app_->windowHeight(), 32,
                                           app_->windowWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    int rc = IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    return rc == 0 ? path.string() : std::string();
}

const std::vector<std::string>& TestApp::trace() const {
    return Trace::captured();
}

} // namespace platform::testing
