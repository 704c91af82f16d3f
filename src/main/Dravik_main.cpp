#include "Dravik_main.h"

#include "LoadingModuleProgress/LoadingModuleProgress.h"
#include "Main.h"
#include "com/core/BaseConfig.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/display/Stage.h"

#include <exception>

using com::core::BaseConfig;
using com::core::PlayerDataBase;

namespace {
using Instance = com::core::util::InstanceSlot<Dravik_main>;

Dravik_main::MusicHooks& musicHooks() {
    static Dravik_main::MusicHooks h;
    return h;
}

// Runs one music call; a missing lobby controller or a failure is traced under `tag`.
void guarded(const char* tag, const std::function<bool()>& call) {
    // Everything is caught here, so a failing music call does not reach the event dispatch that
    // led to it.
    try {
        if (!call || !call()) platform::trace(std::string(tag) + ": no lobby controller");
    } catch (const std::exception& e) {
        platform::trace(std::string(tag) + ": " + e.what());
    } catch (...) {
        platform::trace(std::string(tag) + ": failed");
    }
}
} // namespace

Dravik_main::Dravik_main() {
    setName("Dravik_main");
    PlayerDataBase::instance().onActivate = true;
}

Dravik_main::~Dravik_main() {
    // Covers an entry destroyed without dispose(), which sets both ids to 0.
    if (auto* app = platform::Application::current()) {
        if (activateId_) app->events().removeEventListener(activateId_);
        if (deactivateId_) app->events().removeEventListener(deactivateId_);
    }
}

std::shared_ptr<Dravik_main> Dravik_main::create() {
    auto entry = platform::make<Dravik_main>();
    Instance::setInstance(entry);
    entry->addEventListener(
        platform::Event::ADDED_TO_STAGE,
        platform::weakCall(entry, [](Dravik_main& e, platform::Event&) { e.onAddedToStage(); }));
    return entry;
}

std::shared_ptr<Dravik_main> Dravik_main::instance() {
    return Instance::instance();
}

void Dravik_main::setMusicHooks(MusicHooks hooks) {
    musicHooks() = std::move(hooks);
}

void Dravik_main::onAddedToStage() {
    if (started_) return;
    auto* app = platform::Application::current();
    // Without an application started_ stays false, so a later call can still start.
    if (!app) return;
    started_ = true;
    com::core::ModuleControl::getInstance().hideMainLoad();
    auto me = self<Dravik_main>();
    activateId_ = app->events().addEventListener(
        platform::Event::ACTIVATE,
        platform::weakCall(me, [](Dravik_main& e, platform::Event&) { e.onActivate(); }));
    deactivateId_ = app->events().addEventListener(
        platform::Event::DEACTIVATE,
        platform::weakCall(me, [](Dravik_main& e, platform::Event&) { e.onDeactivate(); }));
    progressLayer_ = platform::make<platform::Sprite>();
    progressLayer_->setName("progressLayer");
    addChild(progressLayer_);
    // Comes before Main is created, since progress reported ahead of the first show is dropped.
    showLoadingModuleProgress();
    root_ = Main::create();
    app->stage().addChild(root_);
}

void Dravik_main::showLoadingModuleProgress() {
    if (!progressLayer_) return;
    progressLayer_->setVisible(true);
    if (!loading_) {
        loading_ = platform::make<LoadingModuleProgress::LoadingModuleProgress>();
        float w = float(BaseConfig::contentWidth), h = float(BaseConfig::contentHeight);
        if (auto* app = platform::Application::current(); app && (w <= 0 || h <= 0)) {
            w = float(app->windowWidth());
            h = float(app->windowHeight());
        }
        float lw = loading_->getBounds(loading_.get()).width, lh = loading_->getBounds(loading_.get()).height;
        if (lw > 0 && lh > 0 && w > 0 && h > 0) {
            // Each axis is scaled on its own: bounds of 1280 x 720 on 1920 x 1200 content give 1.5
            // and 1.667.
            loading_->setScaleX(w / lw);
            loading_->setScaleY(h / lh);
        }
    }
    // Also cancels a hide still pending from an earlier 100 %, which would otherwise make the
    // screen vanish after this show.
    loading_->resetProgress();
    loading_->updateLoadBg();
    progressLayer_->addChild(loading_); // on top
    loading_->setVisible(true);
}

void Dravik_main::updateLoadingModuleProgress(double ratio) {
    if (loading_) loading_->updateProgress(ratio);
}

void Dravik_main::hideLoadingModuleProgress() {
    if (!loading_) return;
    if (loading_->visible()) platform::trace(LoadingModuleProgress::LoadingModuleProgress::HIDDEN);
    loading_->setVisible(false);
    loading_->resetProgress();
    if (progressLayer_) progressLayer_->setVisible(false);
}

void Dravik_main::onActivate() {
    PlayerDataBase::instance().onActivate = true;
    guarded("onActivate", musicHooks().recoverySound);
}

void Dravik_main::onDeactivate() {
    PlayerDataBase::instance().onActivate = false;
    guarded("onDeactivate", musicHooks().stopSound);
}

void Dravik_main::dispose() {
    // Holds the object to the end, as the calls below may drop the last other reference to it.
    auto keep = self();
    if (auto* app = platform::Application::current()) {
        if (activateId_) app->events().removeEventListener(activateId_);
        if (deactivateId_) app->events().removeEventListener(deactivateId_);
    }
    activateId_ = deactivateId_ = 0;
    if (root_) {
        // Main is a child of the application's stage, not of this sprite, so it has to be taken
        // down here.
        root_->removeFromParent();
        root_->dispose();
    }
    root_.reset();
    loading_.reset();
    progressLayer_.reset();
    Sprite::dispose();
}
