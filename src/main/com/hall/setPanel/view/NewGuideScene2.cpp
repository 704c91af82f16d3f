/*
 * Builds the guide's second scene and swaps its steps over a background that stays. The current
 * step is held both by its typed field and by the container, so a swap empties the fields and
 * removes the old step before a new one goes in. The control is made last, once step 1 is in
 * place, and is detached first on disposal.
 */
#include "com/hall/setPanel/view/NewGuideScene2.h"

#include "com/core/util/SharedAssets.h"
#include "com/hall/setPanel/control/NewGuideScene2Control.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "com/hall/setPanel/view/NewGuideScene2Step.h"
#include "platform/display/Image.h"

namespace com::hall::setPanel::view {

using com::core::util::SharedAssets;

namespace {
// Gives the new step back as its base type, so that callers can add it to the container whatever
// its class.
template <class S> std::shared_ptr<NewGuideScene2Step> fill(std::shared_ptr<S>& field) {
    field = platform::make<S>();
    return field;
}

// Writes out only when the field was set, so a run of calls over mostly empty fields still ends
// with the one step found.
template <class S> void take(std::shared_ptr<S>& field, std::shared_ptr<NewGuideScene2Step>& out) {
    if (field) out = std::move(field);
    field.reset();
}
} // namespace

std::shared_ptr<NewGuideScene2> NewGuideScene2::create() {
    auto scene = platform::make<NewGuideScene2>();
    scene->setName("newguideScene2");
    // build() hands the scene's own shared pointer to the control, so it runs after make has
    // returned one.
    scene->build();
    return scene;
}

void NewGuideScene2::build() {
    bgI = platform::make<platform::Image>(SharedAssets::texture("newbie_bg2"));
    bgI->setName("newguideScene2Bg");
    bgI->setBlendMode(platform::BlendMode::None); // opaque and full-stage
    addChild(bgI);
    contentS = platform::make<platform::Sprite>();
    addChild(contentS);
    contentS->addChild(fill(newguideScene2Step1));
    control_ = std::make_shared<control::NewGuideScene2Control>(self<NewGuideScene2>());
    control_->start();
}

std::shared_ptr<NewGuideScene2Step> NewGuideScene2::takeStep() {
    std::shared_ptr<NewGuideScene2Step> old;
    take(newguideScene2Step1, old);
    take(newguideScene2Step2, old);
    take(newguideScene2Step3, old);
    take(newguideScene2Step4, old);
    take(newguideScene2Step5, old);
    take(newguideScene2Step6, old);
    take(newguideScene2Step7, old);
    take(newguideScene2Step8, old);
    take(newguideScene2Step9, old);
    return old;
}

std::shared_ptr<NewGuideScene2Step> NewGuideScene2::currentStep() const {
    if (!contentS || contentS->numChildren() == 0) return nullptr;
    return std::dynamic_pointer_cast<NewGuideScene2Step>(contentS->getChildAt(-1));
}

void NewGuideScene2::showNewguideScene2Step(std::uint32_t n) {
    // Step 1 comes from build() alone: n = 1 or n = 10 changes nothing, nor does a call after
    // dispose() has let the container go.
    if (!contentS || n < 2 || n > kSteps) return;
    auto keep = self();
    // This must come before fill(): takeStep() empties every field, the new step's included.
    if (auto old = takeStep()) old->removeFromParent(true);
    std::shared_ptr<NewGuideScene2Step> step;
    switch (n) {
    case 2:
        step = fill(newguideScene2Step2);
        break;
    case 3:
        step = fill(newguideScene2Step3);
        break;
    case 4:
        step = fill(newguideScene2Step4);
        break;
    case 5:
        step = fill(newguideScene2Step5);
        break;
    case 6:
        step = fill(newguideScene2Step6);
        break;
    case 7:
        step = fill(newguideScene2Step7);
        break;
    case 8:
        step = fill(newguideScene2Step8);
        break;
    default:
        step = fill(newguideScene2Step9);
        break;
    }
    contentS->addChild(step);
}

void NewGuideScene2::dispose() {
    auto keep = self();
    detachControl(control_);
    // The result is dropped on purpose: this empties the fields, while the step is still a child
    // of contentS.
    takeStep();
    bgI.reset();
    contentS.reset();
    Sprite::dispose();
}

} // namespace com::hall::setPanel::view
