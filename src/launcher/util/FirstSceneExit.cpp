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
    bool shown = false;
    bool drawing = false; // the scene is on the stage when the frame is drawn
    int drawn = 0;
    platform::FrameHookHandle input, render;

    // Right after the frame loop's wait, so the first report comes as soon as the next frame begins.
    void frameBegins() {
        if (!drawing) return;
        ++drawn;
        if (drawn == 1) {
            const auto& stats = app->renderer().lastFrame();
            platform::trace("launcher: first scene frame: " + std::to_string(stats.drawCalls) +
                            " draw calls, " + std::to_string(stats.quads) + " quads");
        }
        if (drawn >= frames && !app->quitting()) {
            platform::trace("launcher: quitting after " + std::to_string(drawn) +
                            " frames of the first scene");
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
        if (!s || s->shown) return;
        s->shown = line.size() > SHOWN_PREFIX.size() && line.starts_with(SHOWN_PREFIX);
    });
    // The Render phase runs just before the frame is drawn: from the first one after the line, every
    // frame shows the scene, and the next frame's Input phase finds its counts in the renderer.
    s_->render = platform::FrameHookHandle(platform::FramePhase::Render, [weak] {
        if (auto s = weak.lock(); s && s->shown) s->drawing = true;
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

} // namespace launcher::util
