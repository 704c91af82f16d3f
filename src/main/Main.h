#pragma once

#include "com/core/util/HttpFeedback.h"
#include "platform/app/Weak.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetManager;
class Texture;
} // namespace platform

namespace com::component {
class AlertScene;
class BusyScene;
class FlutterPanel;
} // namespace com::component

namespace com::control {
class MainControl;
}

// The root of the game stage. It owns the run's one asset manager, loads the core atlas behind
// the loading screen, then builds the screen layers (bottom to top: scene, popups, alert, busy
// overlay, toast) and the scene switch, which opens the login scene. It also carries the
// feedback calls (alert, busy overlay, toast) that the scene switch and the request base use.
class Main : public platform::Sprite, public com::core::util::HttpFeedback {
public:
    // One folder of the module's textures and the atlases in it (picture + description each).
    struct AtlasGroup {
        std::string folder;
        std::vector<std::string> atlases;
    };

    Main();
    ~Main() override;

    // Makes the root, puts it in instance() and starts the core atlas load.
    static std::shared_ptr<Main> create();
    static std::shared_ptr<Main> instance();

    std::shared_ptr<platform::AssetManager> asset;
    std::shared_ptr<platform::Sprite> contentScene;
    std::shared_ptr<platform::Sprite> popupLayer;
    std::shared_ptr<platform::Sprite> popupWarningLayer;
    std::shared_ptr<platform::Sprite> busySceneS;
    std::shared_ptr<com::component::FlutterPanel> flutterPanel;
    std::shared_ptr<com::component::AlertScene> alertScene;
    std::shared_ptr<com::component::BusyScene> busyScene;
    std::unique_ptr<com::control::MainControl> mainControl;

    // True once the core atlas has loaded and the layers exist.
    bool layersReady() const { return contentScene != nullptr; }

    // Replaces any open alert (without its callbacks) by a new one with 0, 1 or 2 buttons; the
    // message is HTML, `offset` units below the box's middle. A loading screen still up goes at
    // once, so the alert is seen and answered.
    void showAlertScene(const std::string& text = "", std::uint32_t buttons = 2,
                        std::function<void()> okFun = {}, std::function<void()> cancelFun = {},
                        std::int32_t offset = -50);
    void showBusyScene();
    void hideBusyScene();
    void showFlutterPanel(const std::string& text);
    void hideFlutterPanel();

    // The request base's feedback.
    void showBusy(bool visible) override;
    void showAlert(const std::string& text) override;
    void showToast(const std::string& text) override;

    // Disposes the current alert, if any, and forgets it.
    void disposeAlert();
    // Called by an alert being disposed, however that happens.
    void forgetAlert(const com::component::AlertScene* alert);

    // Storage-first lookup: when the group's first picture is in the storage copy of the module,
    // every file of the group is queued from there; else from the install folder when it is
    // there; else nothing is queued. Returns whether the group was queued.
    static bool queueAtlasGroup(platform::AssetManager& assets, const AtlasGroup& group);
    // The marker rule: when `marker` is loaded, build() runs at once; else the loading screen
    // shows, the groups load with their progress on it, and build() runs when it reaches 1.
    // When no group is found in either folder nothing loads: the loading screen hides, the
    // one-button alert "Error occured，please retry or give us feedback." shows and onMissing()
    // runs (so an unbuilt popup can remove itself); build() never runs then.
    void loadOnMarker(const std::string& marker, const std::vector<AtlasGroup>& groups,
                      std::function<void()> build, std::function<void()> onMissing = {});
    // The same for a scene or popup: build(owner) and onMissing(owner) run only while the owner
    // lives and is not disposed, so one switched away while its atlases load is never built. The
    // owner must already be held by a shared_ptr (not from inside its own constructor, where
    // self() is still null); a null owner is traced and nothing loads.
    template <class T, class F>
    void loadOnMarker(const std::shared_ptr<T>& owner, const std::string& marker,
                      const std::vector<AtlasGroup>& groups, F build) {
        loadOnMarker(owner, marker, groups, std::move(build), [](T&) {});
    }
    template <class T, class F, class G>
    void loadOnMarker(const std::shared_ptr<T>& owner, const std::string& marker,
                      const std::vector<AtlasGroup>& groups, F build, G onMissing) {
        if (!owner) {
            traceNoOwner(marker);
            return;
        }
        loadOnMarker(marker, groups, std::function<void()>(platform::weakCall(owner, std::move(build))),
                     std::function<void()>(platform::weakCall(owner, std::move(onMissing))));
    }

    void dispose() override;

private:
    static void traceNoOwner(const std::string& marker);
    void start();
    void onCoreProgress(double ratio);
    void buildLayers();
};
