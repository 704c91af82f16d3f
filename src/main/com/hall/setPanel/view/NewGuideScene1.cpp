/*
 * Stages the first guide scene: a background, the hostess, and a container whose content is
 * swapped step by step. The three show methods share one pattern: dropStep removes the present
 * step, then the new one is created, kept in its own field and added to contentS. Steps refer back
 * to the scene weakly, so the two do not keep each other alive.
 */
#include "com/hall/setPanel/view/NewGuideScene1.h"

#include "com/core/util/SharedAssets.h"
#include "com/hall/setPanel/control/NewGuideScene1Control.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "com/hall/setPanel/view/NewGuideScene1Step.h"
#include "platform/display/Image.h"

namespace com::hall::setPanel::view {

using com::core::util::SharedAssets;

std::shared_ptr<NewGuideScene1> NewGuideScene1::create() {
    auto scene = platform::make<NewGuideScene1>();
    scene->setName("newguideScene1");
    scene->build();
    return scene;
}

void NewGuideScene1::build() {
    bgI = platform::make<platform::Image>(SharedAssets::texture("newbie_bg1"));
    bgI->setName("newguideScene1Bg");
    // With blending off the picture simply overwrites what lies under it, which saves work on a
    // picture this large.
    bgI->setBlendMode(platform::BlendMode::None); // opaque and full-stage
    addChild(bgI);
    girlI = platform::make<platform::Image>(SharedAssets::texture("newbie_girl"));
    girlI->setName("girlI");
    girlI->setTouchable(false);
    girlI->setPosition(40, 320);
    addChild(girlI);
    // Added after the background and the hostess, so the steps are drawn above both.
    contentS = platform::make<platform::Sprite>();
    addChild(contentS);
    newguideScene1Step1 = NewGuideScene1Step1::create(self<NewGuideScene1>());
    contentS->addChild(newguideScene1Step1);
    control_ = std::make_shared<control::NewGuideScene1Control>(self<NewGuideScene1>());
    control_->start();
}

// The step is moved out of its field before it is removed, so the scene no longer points to it
// while its dispose runs. One local is enough because at most one step exists at a time.
void NewGuideScene1::dropStep() {
    std::shared_ptr<platform::DisplayObject> old;
    if (newguideScene1Step1) old = std::move(newguideScene1Step1);
    if (newguideScene1Step2) old = std::move(newguideScene1Step2);
    if (newguideScene1Step3) old = std::move(newguideScene1Step3);
    if (newguideScene1Step4) old = std::move(newguideScene1Step4);
    newguideScene1Step1.reset();
    newguideScene1Step2.reset();
    newguideScene1Step3.reset();
    newguideScene1Step4.reset();
    if (old) old->removeFromParent(true);
}

void NewGuideScene1::showNewguideScene1Step2() {
    // The request can come from a button of the very step that is dropped next; this reference
    // holds the scene until the swap is done.
    auto keep = self();
    dropStep();
    newguideScene1Step2 = NewGuideScene1Step2::create(self<NewGuideScene1>());
    contentS->addChild(newguideScene1Step2);
}

void NewGuideScene1::showNewguideScene1Step3() {
    auto keep = self();
    dropStep();
    newguideScene1Step3 = NewGuideScene1Step3::create(self<NewGuideScene1>());
    contentS->addChild(newguideScene1Step3);
}

void NewGuideScene1::showNewguideScene1Step4() {
    auto keep = self();
    dropStep();
    newguideScene1Step4 = NewGuideScene1Step4::create(self<NewGuideScene1>());
    contentS->addChild(newguideScene1Step4);
}

void NewGuideScene1::updateGirlI(int face) {
    // Null once the scene is disposed, so a late change of face does nothing.
    if (!girlI) return;
    girlI->setTexture(SharedAssets::texture(face == 1 ? "newbie_girl" : "newbie_girl_smile"));
}

void NewGuideScene1::dispose() {
    auto keep = self();
    detachControl(control_);
    // Only the scene's own references go here; the objects are still its children and are left to
    // Sprite::dispose.
    newguideScene1Step1.reset();
    newguideScene1Step2.reset();
    newguideScene1Step3.reset();
    newguideScene1Step4.reset();
    bgI.reset();
    girlI.reset();
    contentS.reset();
    Sprite::dispose();
}

} // namespace com::hall::setPanel::view
