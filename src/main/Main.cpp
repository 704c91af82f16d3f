/*
 * Starts the game stage's root in two steps: create() publishes the object and queues the core
 * atlas, and the progress callback builds the layers once the ratio reaches 1. Until then the
 * layer pointers are null, so the alert, busy and toast calls return without effect. Later atlas
 * loads go through loadOnMarker(), which uses the same asset manager and loading screen. Alerts
 * are made and replaced here; one that closes itself reports back through callbacks so that the
 * root drops its pointer.
 */
#include "Main.h"

#include "Dravik_main.h"
#include "LoadingModuleProgress/LoadingModuleProgress.h"
#include "com/component/AlertScene.h"
#include "com/component/BusyScene.h"
#include "com/component/FlutterPanel.h"
#include "com/control/MainControl.h"
#include "com/core/BaseConfig.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/HttpDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/SharedAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Application.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"
#include "platform/assets/AssetManager.h"
#include "platform/io/Files.h"

#include <cmath>

using com::component::AlertScene;
using com::component::AlertSceneControl;
using com::component::BusyScene;
using com::component::FlutterPanel;
using com::control::MainControl;
using com::core::BaseConfig;

namespace {
using Instance = com::core::util::InstanceSlot<Main>;

// Relative to a root folder. The group's folder, a slash, the atlas name and the extension follow,
// so the core group gives "assets/Dravik_main/assets/textures/core/core1.png".
const char* kTextures = "assets/Dravik_main/assets/textures/";

// The launcher's factors stretch the design stage to the screen; the game stage already does
// that stretch, so the root scales only by what the factors ask beyond it (1 when they agree).
float extraScale(double factor, float stageScale) {
    // A factor of 1.5 on a stage already scaled by 1.2 leaves 1.25 for the root. Written as !(x >
    // 0), the tests also turn NaN away, which x <= 0 would let through.
    if (!(factor > 0) || !std::isfinite(factor) || !(stageScale > 0)) return 1;
    return float(factor / stageScale);
}
} // namespace

Main::Main() : asset(std::make_shared<platform::AssetManager>()) {
    setName("Main");
    // The shared widgets and picture helpers look textures up through this.
    com::core::util::SharedAssets::set(asset);
    // Without a running Application both stay 1 and the factors apply in full.
    float sx = 1, sy = 1;
    if (auto* app = platform::Application::current()) sx = app->scaleX(), sy = app->scaleY();
    setScaleX(extraScale(BaseConfig::gameHallScaleX, sx));
    setScaleY(extraScale(BaseConfig::gameHallScaleY, sy));
}

Main::~Main() = default;

std::shared_ptr<Main> Main::create() {
    auto root = platform::make<Main>();
    Instance::setInstance(root);
    // Held weakly, so the request base does not keep the root alive.
    com::core::util::HttpDataBase::setFeedback(std::weak_ptr<com::core::util::HttpFeedback>(root));
    // Not done in the constructor: start() binds its callback to self(), which is null until a
    // shared_ptr holds the object.
    root->start();
    return root;
}

std::shared_ptr<Main> Main::instance() {
    return Instance::instance();
}

void Main::start() {
    // When the core atlas is missing nothing is loaded, so buildLayers() is not reached from here
    // and layersReady() stays false.
    if (!queueAtlasGroup(*asset, {"core", {"core1"}})) {
        platform::trace("Main: core atlas not found");
        return;
    }
    asset->loadQueue(
        platform::weakCall(self<Main>(), [](Main& m, double ratio) { m.onCoreProgress(ratio); }));
}

void Main::onCoreProgress(double ratio) {
    if (auto entry = Dravik_main::instance()) entry->updateLoadingModuleProgress(ratio);
    if (ratio == 1) buildLayers();
}

void Main::buildLayers() {
    // Fills a layer only when it is still null. The order of the calls below is the drawing order,
    // since each new layer is added above the ones before it.
    auto layer = [this](std::shared_ptr<platform::Sprite>& l, const char* name) {
        if (l) return;
        l = platform::make<platform::Sprite>();
        l->setName(name);
        addChild(l);
    };
    layer(contentScene, "contentScene");
    layer(popupLayer, "popupLayer");
    layer(popupWarningLayer, "popupWarningLayer");
    layer(busySceneS, "busySceneS");
    if (!busyScene) {
        busyScene = platform::make<BusyScene>();
        busySceneS->addChild(busyScene);
    }
    // Comes after the layers and the busy overlay, because the feedback calls a scene may make do
    // nothing while those are null.
    mainControl = std::make_unique<MainControl>(self<Main>());
    mainControl->cutoverGame(com::core::ModuleControl::MODULE_LOGIN);
    flutterPanel = platform::make<FlutterPanel>(asset->texture("warm_bg"));
    flutterPanel->setName("flutterPanel");
    flutterPanel->initView();
    flutterPanel->setText("");
    flutterPanel->setVisible(false);
    // Centres an 808 by 60 area: a stage 1440 wide would give x = (1440 - 808) / 2 = 316. The
    // floor keeps odd sizes on whole units.
    flutterPanel->setX(std::floor((BaseConfig::stageWidth - 808) / 2.0f));
    flutterPanel->setY(std::floor((BaseConfig::stageHeight - 60) / 2.0f));
    // Added last and straight to the root, so toasts draw above all four layers.
    addChild(flutterPanel);
}

void Main::disposeAlert() {
    // The member is emptied before dispose(), which calls back into forgetAlert(); that call then
    // finds nothing to reset. The local pointer keeps the alert alive until the end.
    auto alert = std::move(alertScene);
    alertScene.reset();
    if (!alert) return;
    AlertSceneControl::clearInstance(alert->control().get());
    alert->removeFromParent();
    alert->dispose();
}

void Main::forgetAlert(const AlertScene* alert) {
    // Compares the pointers so that a late call from an older alert cannot drop the one that
    // replaced it.
    if (alertScene.get() == alert) alertScene.reset();
}

void Main::showAlertScene(const std::string& text, std::uint32_t buttons, std::function<void()> okFun,
                          std::function<void()> cancelFun, std::int32_t offset) {
    if (!popupWarningLayer) return;
    disposeAlert();
    // The loading screen covers everything drawn here and takes every touch: an alert must not
    // wait under it (a table refusing the join answers while the bar is still finishing).
    if (auto entry = Dravik_main::instance();
        entry && entry->loadingScreen() && entry->loadingScreen()->visible())
        entry->hideLoadingModuleProgress();
    // The steps below depend on their order: initView() makes the box, initBtns() places buttons
    // against it and makes the control, and only then can control() show the text.
    auto alert = platform::make<AlertScene>(std::move(okFun), std::move(cancelFun));
    alert->setName("alertScene");
    alert->disposedF = platform::weakCall(self<Main>(), [](Main& m, AlertScene& a) { m.forgetAlert(&a); });
    alert->initView();
    // The alert itself stores the callback below, so capturing a shared_ptr would form a cycle and
    // the alert would never be freed.
    std::weak_ptr<AlertScene> weakAlert = alert;
    alert->easeOutCompleteF = platform::weakCall(self<Main>(), [weakAlert](Main& m) {
        auto a = weakAlert.lock();
        if (!a) return;
        AlertSceneControl::clearInstance(a->control().get());
        // Runs when the closing animation has ended. The locked pointer keeps the alert alive
        // through removal and disposal, even after the root lets go of it.
        a->removeFromParent();
        a->dispose();
        m.forgetAlert(a.get());
    });
    alert->initBtns(buttons);
    popupWarningLayer->addChild(alert);
    alertScene = alert;
    if (auto c = alert->control()) c->show(text, offset);
}

void Main::showBusyScene() {
    if (!busySceneS) return;
    if (!busyScene) busyScene = platform::make<BusyScene>();
    busySceneS->addChild(busyScene); // on top of the layer
    if (auto* c = busyScene->control()) c->showBusy();
}

void Main::hideBusyScene() {
    if (!busyScene) return;
    if (auto* c = busyScene->control()) c->hideBusy();
}

void Main::showFlutterPanel(const std::string& text) {
    if (!flutterPanel) return;
    flutterPanel->setText(text);
    flutterPanel->easeInPanel();
}

void Main::hideFlutterPanel() {
    if (flutterPanel) flutterPanel->easeOutPanel();
}

void Main::showBusy(bool visible) {
    visible ? showBusyScene() : hideBusyScene();
}

void Main::showAlert(const std::string& text) {
    showAlertScene(text, 1);
}

void Main::showToast(const std::string& text) {
    showFlutterPanel(text);
}

bool Main::queueAtlasGroup(platform::AssetManager& assets, const AtlasGroup& group) {
    // front() below needs at least one atlas.
    if (group.atlases.empty()) return false;
    auto rel = [&](const std::string& atlas, const char* ext) {
        return std::string(kTextures) + group.folder + "/" + atlas + ext;
    };
    for (auto root : {platform::Files::storageDir(), platform::Files::installDir()}) {
        if (root.empty()) continue;
        auto first = platform::Files::joinInside(root, rel(group.atlases.front(), ".png"));
        if (!first || !platform::Files::isFile(*first)) continue;
        // The first picture decides for the whole group; the other files are not tested.
        for (const auto& atlas : group.atlases) {
            for (const char* ext : {".png", ".xml"}) {
                // Each atlas queues two files, so a group of three atlases queues up to six. A
                // path that joinInside() refuses is skipped.
                if (auto p = platform::Files::joinInside(root, rel(atlas, ext))) assets.enqueue(p->string());
            }
        }
        return true;
    }
    return false;
}

void Main::loadOnMarker(const std::string& marker, const std::vector<AtlasGroup>& groups,
                        std::function<void()> build, std::function<void()> onMissing) {
    if (asset->hasTexture(marker)) {
        if (build) build();
        return;
    }
    auto entry = Dravik_main::instance();
    if (entry) entry->showLoadingModuleProgress();
    bool any = false;
    for (const auto& g : groups)
        any = queueAtlasGroup(*asset, g) || any;
    if (!any) {
        // A loading screen left up here would never go: say so and let the caller give up.
        platform::trace("Main: no atlas found for " + marker);
        if (entry) entry->hideLoadingModuleProgress();
        showAlertScene(com::core::util::HttpDataBase::ERROR_REPLY_TEXT, 1);
        if (onMissing) onMissing();
        return;
    }
    // The root is not captured, and the entry is looked up again on each step because it may have
    // gone since the load began.
    asset->loadQueue([build = std::move(build)](double ratio) {
        if (auto entry = Dravik_main::instance()) entry->updateLoadingModuleProgress(ratio);
        if (ratio == 1 && build) build();
    });
}

void Main::traceNoOwner(const std::string& marker) {
    platform::trace("Main: load for " + marker + " has no owner; nothing is built");
}

void Main::dispose() {
    // Holds the root until the end, since the steps below may release the last other reference to
    // it.
    auto keep = self();
    // Emptied first, so no tween or delayed call from these jugglers runs on objects that are
    // being taken apart.
    platform::Juggler::main().purge();
    platform::Juggler::clips().purge();
    disposeAlert();
    if (busyScene) busyScene->dispose();
    busyScene.reset();
    if (flutterPanel) flutterPanel->dispose();
    flutterPanel.reset();
    mainControl.reset();
    // From the top layer down to the scene. The asset manager follows last, because pictures in
    // the layers use its textures.
    for (auto* l : {&busySceneS, &popupWarningLayer, &popupLayer, &contentScene}) {
        if (*l) (*l)->dispose();
        l->reset();
    }
    if (asset) asset->dispose();
    Sprite::dispose();
}
