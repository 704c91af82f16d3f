/*
 * Passes the close button and tab requests from code on to the settings popup, which does the work
 * itself. The control must already be owned by a shared_ptr when listen runs; after detach the
 * calls find no view and do nothing.
 */
#include "com/hall/setPanel/control/SetPanelControl.h"

#include "com/hall/setPanel/view/SetPanel.h"
#include "platform/display/Button.h"

namespace com::hall::setPanel::control {

using com::hall::popup::onTriggered;

void SetPanelControl::listen() {
    setInstance(shared_from_this());
    auto view = setPanel.lock();
    if (view) onTriggered(view->backB, shared_from_this(), &SetPanelControl::backBTouch);
}

void SetPanelControl::backBTouch() {
    if (auto view = setPanel.lock()) view->hidePanel();
}

void SetPanelControl::showPanelByType(const std::string& key) {
    if (auto view = setPanel.lock()) view->CurrentSelectedMenu(key);
}

void SetPanelControl::detach() {
    clearInstance(this);
    setPanel.reset();
}

} // namespace com::hall::setPanel::control
