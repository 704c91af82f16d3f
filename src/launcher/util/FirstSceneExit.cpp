#include "util/FirstSceneExit.h"

#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/render/Renderer.h"

#include <string>

namespace launcher::util {

struct FirstSceneExit::State {
    platform::Application* app = nullptr;
    int frames = 1;
    int renderRuns = 0; // Render-phase runs so far; each is followed by that frame's render
    int shownAt = -1;   // renderRuns when the scene was shown
    int drawn = 0;
    bool reported = false;
};

FirstSceneExit::FirstSceneExit(platform::Application& app, int frames) : s_(std::make_shared<State>()) {
    s_->app = &app;
    s_->frames = frames < 1 ? 1 : frames;
    std::weak_ptr<State> weak = s_;
    sink_ = platform::Trace::addSink([weak](std::string_view line) {
        auto s = weak.lock();
        if (!s || s->shownAt >= 0) return;
        if (line.size() > SHOWN_PREFIX.size() + SHOWN_SUFFIX.size() && line.starts_with(SHOWN_PREFIX) &&
            line.ends_with(SHOWN_SUFFIX))
            s->shownAt = s->renderRuns;
    });
    // The Render phase runs just before the frame is drawn, so at its n-th run after the scene was
    // shown, n frames of the scene are on the screen and the renderer holds the first one's counts.
    hook_ = platform::FrameHookHandle(platform::FramePhase::Render, [weak] {
        auto s = weak.lock();
        if (!s) return;
        ++s->renderRuns;
        if (s->shownAt < 0) return;
        s->drawn = s->renderRuns - s->shownAt - 1;
        if (s->drawn >= 1 && !s->reported) {
            s->reported = true;
            const auto& stats = s->app->renderer().lastFrame();
            platform::trace("launcher: first scene frame: " + std::to_string(stats.drawCalls) +
                            " draw calls, " + std::to_string(stats.quads) + " quads");
        }
        if (s->drawn >= s->frames && !s->app->quitting()) {
            platform::trace("launcher: quitting after " + std::to_string(s->drawn) +
                            " frames of the first scene");
            s->app->quit(0);
        }
    });
}

FirstSceneExit::~FirstSceneExit() {
    platform::Trace::removeSink(sink_);
}

bool FirstSceneExit::shown() const {
    return s_->shownAt >= 0;
}

int FirstSceneExit::framesDrawn() const {
    return s_->drawn;
}

} // namespace launcher::util
