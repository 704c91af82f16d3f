/*
 * Builds the login picture and its panel, and gives other code a control object to show or hide
 * the panel and the busy overlay. The scene owns the control, while the control refers back
 * weakly, so neither keeps the other alive in a circle. The order in create() matters: layers
 * first, then the control, then the panel, which goes on a layer.
 */
#include "com/login/LoginScene.h"

#include "com/control/MainControl.h"
#include "com/core/util/InstanceSlot.h"
#include "com/core/util/SharedAssets.h"
#include "com/login/LoginIndexPanel.h"
#include "platform/anim/Juggler.h"

#include <cmath>

namespace com::login {

using com::control::MainControl;
using com::core::util::SharedAssets;

namespace {
using Instance = com::core::util::InstanceSlot<LoginSceneControl>;

// Asks for the count on each round, so a child whose disposal takes others off the layer does not
// upset the loop.
void emptyLayer(const std::shared_ptr<platform::Sprite>& layer) {
    if (!layer) return;
    while (layer->numChildren() > 0)
        layer->removeChildAt(-1, true);
}
} // namespace

std::shared_ptr<LoginScene> LoginScene::create() {
    auto scene = platform::make<LoginScene>();
    scene->build();
    // In place before the panel is made, so instance() already answers while the panel is being
    // built.
    scene->control_ = std::make_shared<LoginSceneControl>(scene);
    LoginSceneControl::setInstance(scene->control_);
    scene->showLoginIndexPanel();
    return scene;
}

void LoginScene::build() {
    setName("loginScene");
    contentS = platform::make<platform::Sprite>();
    popL = platform::make<platform::Sprite>();
    addChild(contentS);
    addChild(popL);

    bgI = platform::make<platform::Image>(SharedAssets::texture("login_bg"));
    bgI->setTouchable(false);
    bgI->setBlendMode(platform::BlendMode::None); // the full-screen picture is opaque
    contentS->addChild(bgI);

    boxI = platform::make<platform::Image>(SharedAssets::texture("login_box"));
    boxI->setTouchable(false);
    // Centred vertically on the background and rounded down to a whole pixel: heights of 700 and
    // 401 give 299 / 2 = 149.5, so y is 149.
    boxI->setPosition(60, std::floor((bgI->height() - boxI->height()) / 2));
    contentS->addChild(boxI);

    girlI = platform::make<platform::Image>(SharedAssets::texture("login_girl"));
    girlI->setTouchable(false);
    girlI->setPosition(bgI->width() - girlI->width() - 50, bgI->height() - girlI->height());
    contentS->addChild(girlI);

    eyeMc = platform::make<platform::MovieClip>(SharedAssets::textures("login_girl_eye"), 12.0f);
    eyeMc->setTouchable(false);
    // The first frame gets a duration of its own, so the eye rests on it between runs of the
    // others. A clip without frames has no frame 0 to set.
    if (eyeMc->numFrames() > 0) eyeMc->setFrameDuration(0, 5);
    eyeMc->setPosition(girlI->x() + 286, girlI->y() + 111.5f);
    contentS->addChild(eyeMc);
    // The juggler drives the clip, so dispose() has to take it out again.
    platform::Juggler::clips().add(eyeMc);
    eyeMc->play();
}

void LoginScene::showLoginIndexPanel() {
    if (!panel_) {
        panel_ = LoginIndexPanel::create();
        panel_->setPosition(200, 320);
    }
    if (contentS) contentS->addChild(panel_);
}

void LoginScene::hideLoginIndexPanel() {
    // panel_ still holds the panel, so the next show brings back the same object at the same
    // place.
    if (panel_) panel_->removeFromParent();
}

void LoginScene::dispose() {
    auto keep = self();
    // Other code may still hold the control. With its scene pointer emptied, its panel calls do
    // nothing, even while this scene is still being taken apart.
    if (control_) {
        LoginSceneControl::clearInstance(control_.get());
        control_->loginScene.reset();
    }
    control_.reset();
    if (eyeMc) {
        eyeMc->stop();
        platform::Juggler::clips().remove(eyeMc.get());
    }
    if (panel_ && !panel_->parent()) panel_->dispose(); // taken off: not disposed with the layer
    emptyLayer(contentS);
    emptyLayer(popL);
    while (numChildren() > 0)
        removeChildAt(-1, true);
    panel_.reset();
    eyeMc.reset();
    bgI.reset();
    boxI.reset();
    girlI.reset();
    contentS.reset();
    popL.reset();
    Sprite::dispose();
}

std::shared_ptr<LoginSceneControl> LoginSceneControl::instance() {
    return Instance::instance();
}

void LoginSceneControl::setInstance(const std::shared_ptr<LoginSceneControl>& control) {
    Instance::setInstance(control);
}

void LoginSceneControl::clearInstance(const LoginSceneControl* control) {
    Instance::clearInstance(control);
}

void LoginSceneControl::showLoginIndexPanel() {
    if (auto s = loginScene.lock()) s->showLoginIndexPanel();
}

void LoginSceneControl::hideLoginIndexPanel() {
    if (auto s = loginScene.lock()) s->hideLoginIndexPanel();
}

void LoginSceneControl::showBusyScene() {
    if (auto* m = MainControl::instance()) m->showBusyScene();
}

void LoginSceneControl::hideBusyScene() {
    if (auto* m = MainControl::instance()) m->hideBusyScene();
}

} // namespace com::login
