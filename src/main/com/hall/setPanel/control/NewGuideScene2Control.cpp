/*
 * Moves the second guide scene forward one step per accepted touch. start hooks the handler to the
 * scene; the handler raises the view's currentIndex, which together with the player's isNewPlayer
 * flag decides whether a step is shown or the guide closes. The view is held weakly, so a touch
 * after detach changes nothing.
 */
#include "com/hall/setPanel/control/NewGuideScene2Control.h"

#include "com/core/PlayerDataBase.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/setPanel/control/NewGuidePanelControl.h"
#include "com/hall/setPanel/view/NewGuidePanel.h"
#include "com/hall/setPanel/view/NewGuideScene2.h"
#include "platform/event/TouchEvent.h"

namespace com::hall::setPanel::control {

void NewGuideScene2Control::start() {
    setInstance(shared_from_this());
    auto view = newguideScene2.lock();
    if (!view) return;
    view->addEventListener(
        platform::Event::TOUCH,
        platform::weakCall(shared_from_this(),
                           [](NewGuideScene2Control& c, platform::Event& e) { c.newguideScene2_touch(e); }));
}

void NewGuideScene2Control::newguideScene2_touch(platform::Event& e) {
    auto view = newguideScene2.lock();
    auto* te = dynamic_cast<platform::TouchEvent*>(&e);
    if (!view || !te || !te->getTouch(view.get(), platform::TouchPhase::Began)) return;
    // Closing the guide can release the control's other owners, so this reference holds it until
    // the handler ends.
    auto keep = shared_from_this();
    const auto index = ++view->currentIndex;
    if (index <= 8) {
        view->showNewguideScene2Step(index);
    } else if (index == 9 && com::core::PlayerDataBase::instance().isNewPlayer) {
        view->showNewguideScene2Step(9);
    } else {
        // Index 9 gets here only for a player who is not new, and closes without a report. A new
        // player saw step 9 instead, and the next touch makes the index 10, which reports.
        const bool report = index >= 10;
        closeGuide();
        // After the close, and only once: nothing of the guide listens any more.
        if (report) com::hall::control::HallHooks::lobby()->updateIsNewPlayer();
    }
}

void NewGuideScene2Control::closeGuide() {
    auto view = newguideScene2.lock();
    auto guide = view::NewGuidePanel::of(view.get());
    if (guide && guide->control())
        guide->control()->dispose();
    else if (view)
        view->removeFromParent(true); // a scene outside a guide ends by itself
}

void NewGuideScene2Control::detach() {
    clearInstance(this);
    newguideScene2.reset();
}

} // namespace com::hall::setPanel::control
