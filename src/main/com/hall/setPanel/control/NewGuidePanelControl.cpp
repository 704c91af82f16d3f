/*
 * Passes the guide's hand-over and closing on to its weakly held panel, doing nothing once that is
 * gone.
 */
#include "com/hall/setPanel/control/NewGuidePanelControl.h"

#include "com/hall/setPanel/view/NewGuidePanel.h"

namespace com::hall::setPanel::control {

void NewGuidePanelControl::showNewguideScene1Step2() {
    if (auto view = newGuidePanel.lock()) view->showNewguideScene2();
}

void NewGuidePanelControl::dispose() {
    // Keeps this control alive until the method returns, as removing the panel may release it.
    auto keep = shared_from_this();
    if (auto view = newGuidePanel.lock()) view->removeSelf();
}

void NewGuidePanelControl::detach() {
    clearInstance(this);
    newGuidePanel.reset();
}

} // namespace com::hall::setPanel::control
