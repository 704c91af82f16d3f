#include "util/FirstSceneExit.h"

#include "platform/app/Application.h"
#include "platform/app/FrameHooks.h"
#include "platform/app/Trace.h"
#include "platform/render/Renderer.h"

#include <string>

namespace launcher::util {

struct FirstSceneExit::State {
    platform::Application* app = nullptr;
    int frames = 1;
    bool shown = false, uncovered = false;
    // The scene (uncovered) is on the stage when the frame is drawn.
    bool drawing = false, touchable = false;
    int drawn = 0, touched = 0;
    platform::FrameHookHandle input, render;

    void traceFrame(const char* what) {
        const auto& stats = app->renderer().lastFrame();
        platform::trace(std::string("launcher: first scene ") + what + ": " +
                        std::to_string(stats.drawCalls) + " draw calls, " + std::to_string(stats.quads) +
                        " quads");
    }

    // Right after the frame loop's wait, so the first report comes as soon as the next frame begins.
    void frameBegins() {
        if (drawing && ++drawn == 1) traceFrame("frame");
        if (!touchable) return;
        if (++touched == 1) traceFrame("touchable");
        if (touched >= frames && !app->quitting()) {
            platform::trace("launcher: quitting after " + std::to_string(touched) +
                            " frames of the first scene uncovered");
            app->quit(0);
        }
    }
};

FirstSceneExit::FirstSceneExit(platform::Application& app, int frames) : s_(std::make_shared<State>()) {
    s_->app = &app;
    s_->frames = frames < 1 ? 1 : frames;
    std::weak_ptr<State> weak = s_;
    sink_ = platform::Trace::addSink([weak](std::string_view line) {
        auto s = weak.lock();
        if (!s) return;
        if (!s->shown)
            s->shown = line.size() > SHOWN_PREFIX.size() && line.starts_with(SHOWN_PREFIX);
        else if (line == HIDDEN)
            s->uncovered = true;
    });
    // The Render phase runs just before the frame is drawn: from the first one after the line, every
    // frame shows the scene, and the next frame's Input phase finds its counts in the renderer.
    s_->render = platform::FrameHookHandle(platform::FramePhase::Render, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->drawing = s->drawing || s->shown;
        s->touchable = s->touchable || s->uncovered;
    });
    s_->input = platform::FrameHookHandle(platform::FramePhase::Input, [weak] {
        if (auto s = weak.lock()) s->frameBegins();
    });
}

FirstSceneExit::~FirstSceneExit() {
    platform::Trace::removeSink(sink_);
}

bool FirstSceneExit::shown() const {
    return s_->shown;
}

int FirstSceneExit::framesDrawn() const {
    return s_->drawn;
}

int FirstSceneExit::framesTouchable() const {
    return s_->touched;
}

} // namespace launcher::util
