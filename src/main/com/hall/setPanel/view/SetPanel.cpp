/*
 * Builds the settings popup in two stages and switches its tabs. The first tab key starts the
 * loading, whose success callback builds the frame, logo and control and then shows the tab the
 * key names by then. Tab views are made on demand and stay in their fields while off the panel, so
 * a return to a tab finds the same view.
 */
#include "com/hall/setPanel/view/SetPanel.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/Pictures.h"
#include "com/hall/setPanel/control/SetPanelControl.h"
#include "com/hall/setPanel/view/AccountPanel.h"
#include "com/hall/setPanel/view/DetachControl.h"
#include "com/hall/setPanel/view/HelpPanel.h"
#include "com/hall/setPanel/view/SetPanelIndex.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"

#include <cmath>

namespace com::hall::setPanel::view {

using com::core::FlurryType;
using com::core::ModuleControl;

SetPanel::SetPanel() {
    setName("setPanel");
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_SETACTIVITY);
    lobbyDimmer();
}

std::shared_ptr<SetPanel> SetPanel::create(const std::string& menu) {
    auto popup = platform::make<SetPanel>();
    popup->CurrentSelectedMenu(menu);
    if (popup->isDisposed()) return nullptr;
    return popup;
}

void SetPanel::CurrentSelectedMenu(const std::string& key) {
    if (isDisposed()) return;
    menu_ = key;
    // While the loading runs a later key is only stored: "help" followed by "accounts" before it
    // ends gives one build, which opens on accounts.
    if (menuSet_) {
        if (built()) showTab();
        return;
    }
    menuSet_ = true;
    popup::loadHallScene4(
        self<SetPanel>(), "set_logo", [](SetPanel& p) { p.build(); }, [](SetPanel& p) { p.dispose(); });
}

void SetPanel::build() {
    if (built()) return;
    auto frame = popup::makeFrame("backB");
    auto p = frame.panel;
    p->setName("setPanelPanel");
    bgI_ = frame.bg;
    backB = frame.close;
    logoI_ = com::core::util::picture("set_logo");
    logoI_->setPosition(std::floor(frame.middleX(logoI_->width())), 10);
    p->addChild(logoI_);
    placePanel(p);

    control_ = std::make_shared<control::SetPanelControl>(self<SetPanel>());
    control_->listen();
    // showTab() uses panel unchecked, so it has to follow placePanel(); the other caller asks
    // built() first.
    showPanel();
    showTab();
}

// Entries are null for tabs not opened yet, so each loop over them tests before use.
std::array<std::shared_ptr<platform::DisplayObject>, 4> SetPanel::tabs() const {
    return {setPanelIndex, helpPanel, accountPanel, feedbackPanel};
}

std::shared_ptr<platform::DisplayObject> SetPanel::shownTab() const {
    if (!panel) return nullptr;
    // A tab that was opened earlier but is off the panel still has its field set, so the parent
    // decides, not the pointer.
    for (const auto& tab : tabs())
        if (tab && tab->parent() == panel.get()) return tab;
    return nullptr;
}

// Takes off whatever tab is showing, then picks by menu_. A key that matches none of the four
// leaves the panel without a tab.
void SetPanel::showTab() {
    for (const auto& tab : tabs())
        if (tab) tab->removeFromParent(); // kept for a later showing
    std::shared_ptr<platform::DisplayObject> tab;
    if (menu_ == INDEX) {
        if (!setPanelIndex) setPanelIndex = SetPanelIndex::create(self<SetPanel>());
        tab = setPanelIndex;
    } else if (menu_ == HELP) {
        if (!helpPanel) helpPanel = platform::make<HelpPanel>();
        tab = helpPanel;
    } else if (menu_ == ACCOUNTS) {
        if (!accountPanel) accountPanel = AccountPanel::create();
        tab = accountPanel;
    } else if (menu_ == FEEDBACK) {
        if (!feedbackPanel) feedbackPanel = platform::make<FeedbackPanel>();
        tab = feedbackPanel;
    }
    if (!tab) return;
    tab->setPosition(kTabX, kTabY);
    // Taking the logo's index puts the tab just beneath it: with the logo at 2, the tab becomes 2
    // and the logo 3. The index is read after the old tab has gone, since that removal can shift
    // it.
    panel->addChildAt(tab, panel->getChildIndex(logoI_.get()));
}

void SetPanel::dispose() {
    // Holds a reference until the end, so that dropping the control and the tabs can't destroy the
    // popup halfway through.
    auto keep = self();
    detachControl(control_);
    // Tabs off the panel are no children of it: they go here.
    for (const auto& tab : tabs())
        if (tab) tab->removeFromParent(true);
    setPanelIndex.reset();
    helpPanel.reset();
    accountPanel.reset();
    feedbackPanel.reset();
    backB.reset();
    bgI_.reset();
    logoI_.reset();
    LobbyPopup::dispose();
}

} // namespace com::hall::setPanel::view
