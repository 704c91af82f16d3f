/*
 * Passes the step controls' requests on to the scene, which does the actual switching; a request
 * arriving after the scene is gone or detached is dropped.
 */
#include "com/hall/setPanel/control/NewGuideScene1Control.h"

#include "com/hall/setPanel/view/NewGuideScene1.h"

namespace com::hall::setPanel::control {

void NewGuideScene1Control::showNewguideScene1Step2() {
    if (auto view = newguideScene1.lock()) view->showNewguideScene1Step2();
}

void NewGuideScene1Control::showNewguideScene1Step3() {
    if (auto view = newguideScene1.lock()) view->showNewguideScene1Step3();
}

void NewGuideScene1Control::showNewguideScene1Step4() {
    if (auto view = newguideScene1.lock()) view->showNewguideScene1Step4();
}

void NewGuideScene1Control::updateGirlI(int face) {
    if (auto view = newguideScene1.lock()) view->updateGirlI(face);
}

void NewGuideScene1Control::detach() {
    // Gives up the instance slot, then the scene, so later requests find nothing to act on.
    clearInstance(this);
    newguideScene1.reset();
}

} // namespace com::hall::setPanel::control
