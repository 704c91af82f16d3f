/*
 * Makes and takes down the lobby's root and connects it to the scene switch and to the app's
 * activate and deactivate handlers. The root is published as the instance and given its content
 * layer before the controller starts, so the controller begins with a complete root. The music
 * hooks look the controller up at each call, which lets them be registered before a lobby exists.
 */
#include "com/hall/main/HallMain.h"

#include "Dravik_main.h"
#include "com/control/MainControl.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/InstanceSlot.h"
#include "com/hall/control/HallMainControl.h"
#include "platform/media/Sound.h"

namespace com::hall::main {

using com::core::PlayerDataBase;
using control::HallMainControl;

namespace {
using Instance = com::core::util::InstanceSlot<HallMain>;

// A music call on the newest lobby controller; false when there has been none.
bool onController(void (HallMainControl::*call)()) {
    auto c = HallMainControl::instance();
    if (!c) return false;
    ((*c).*call)();
    return true;
}
} // namespace

std::shared_ptr<HallMain> HallMain::create() {
    PlayerDataBase::instance().isInGame = false;
    auto root = platform::make<HallMain>();
    root->setName("hallMain");
    Instance::setInstance(root);
    root->contentScene = platform::make<platform::Sprite>();
    root->contentScene->setName("hallContent");
    root->addChild(root->contentScene);
    root->control_ = std::make_shared<HallMainControl>(root);
    root->control_->start();
    return root;
}

std::shared_ptr<HallMain> HallMain::instance() {
    return Instance::instance();
}

void HallMain::registerScene() {
    com::control::MainControl::registerScene(com::core::ModuleControl::MODULE_HALL, [] { return create(); });
    Dravik_main::setMusicHooks({[] { return onController(&HallMainControl::recoverySound); },
                                [] { return onController(&HallMainControl::stopSound); }});
}

void HallMain::dispose() {
    // Leaving the scene layer below may drop the parent's reference, so this one keeps the root
    // alive until the base class is done.
    auto keep = self();
    if (soundchannelHall) soundchannelHall->stop();
    soundHallPlaying = false;
    soundHallDue = false;
    soundHallTrans.reset();
    soundchannelHall.reset();
    soundHall.reset();
    // The controller is told while contentScene is still set; the layer is released after that.
    if (control_) control_->lobbyGone();
    // The controller may outlive this root (as the last instance); it holds it weakly.
    control_.reset();
    contentScene.reset();
    removeFromParent();
    Sprite::dispose();
}

} // namespace com::hall::main
