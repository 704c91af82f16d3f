/*
 * Runs the settings popup, which shows one of four tabs on a shared panel. create() records the
 * wanted tab and starts loading the hall assets; success leads to build(), which makes the frame,
 * attaches the control and shows the tab, while failure removes the popup. Tabs are made at their
 * first showing and kept off the panel afterwards. Closing eases the panel out, and the end of
 * that leads through removeSelf() to dispose().
 */
#include "com/hall/setPanel/view/SetPanel.h"

#include "Main.h"
#include "com/core/BaseConfig.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/setPanel/control/SetPanelControl.h"
#include "com/hall/setPanel/view/AccountPanel.h"
#include "com/hall/setPanel/view/HelpPanel.h"
#include "com/hall/setPanel/view/Pictures.h"
#include "com/hall/setPanel/view/SetPanelIndex.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"

#include <cmath>

namespace com::hall::setPanel::view {

using com::core::FlurryType;
using com::core::ModuleControl;

namespace {
// A texture of the popup's atlas, looked up only when it is there (no trace while it loads).
std::shared_ptr<platform::Texture> loaded(const std::string& name) {
    // The constructor asks for its backdrop before the popup's assets are requested, so null is a
    // normal result here.
    auto root = Main::instance();
    if (!root || !root->asset || !root->asset->hasTexture(name)) return nullptr;
    return root->asset->texture(name);
}
} // namespace

SetPanel::SetPanel() {
    setName("setPanel");
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_SETACTIVITY);
    initAlphaBg(loaded("popup_big_bg"), 0, 0.7f);
}

std::shared_ptr<SetPanel> SetPanel::create(const std::string& menu) {
    auto popup = platform::make<SetPanel>();
    // Called after construction because it needs self(), which the constructor cannot use.
    popup->CurrentSelectedMenu(menu);
    // A load that fails within the call above has already disposed the popup, so the caller gets
    // null instead of a dead object.
    if (popup->isDisposed()) return nullptr;
    return popup;
}

void SetPanel::CurrentSelectedMenu(const std::string& key) {
    if (isDisposed()) return;
    menu_ = key;
    // Only the first call starts a load. A later one before build() just replaces the key: HELP
    // followed by ACCOUNTS during loading opens on the accounts tab alone.
    if (menuSet_) {
        if (built()) showTab();
        return;
    }
    // Set before the load starts, so that a call made from within it does not start a second one.
    menuSet_ = true;
    com::hall::control::loadHallScene4(
        self<SetPanel>(), "set_logo", [](SetPanel& p) { p.build(); }, [](SetPanel& p) { p.removeSelf(); });
}

void SetPanel::build() {
    if (built()) return;
    auto p = platform::make<platform::Sprite>();
    p->setName("setPanelPanel");
    bgI_ = platform::make<platform::Image>(Main::texture("popup_bg"));
    bgI_->setTouchable(false);
    p->addChild(bgI_);
    logoI_ = platform::make<platform::Image>(Main::texture("set_logo"));
    logoI_->setTouchable(false);
    // Centred and rounded down: a background 900 wide and a logo 301 wide give 299.
    logoI_->setPosition(std::floor((bgI_->width() - logoI_->width()) / 2), 10);
    p->addChild(logoI_);
    backB = platform::make<platform::Button>(Main::texture("popup_close"));
    backB->setName("backB");
    // Lets the button stick out 20 past the right edge and 20 above the top: with widths of 900
    // and 80, x is 840 and its right edge 920.
    backB->setPosition(bgI_->width() - backB->width() + 20, -20);
    p->addChild(backB);
    addChild(p);
    // Hands the sprite to the popup base as `panel`, which the next statement and showTab() use.
    setPanel(p);
    panel->setPosition(float(com::core::BaseConfig::stageHalfWidth),
                       float(com::core::BaseConfig::stageHalfHeight));

    control_ = std::make_shared<control::SetPanelControl>(self<SetPanel>());
    control_->listen();
    // Holds the popup weakly, so a pending close does not keep it alive. It is set before any
    // easing starts.
    easeOutCompleteF = platform::weakCall(self<SetPanel>(), [](SetPanel& s) { s.removeSelf(); });
    showPanel();
    showTab();
}

std::array<std::shared_ptr<platform::DisplayObject>, 4> SetPanel::tabs() const {
    return {setPanelIndex, helpPanel, accountPanel, feedbackPanel};
}

// showTab() leaves at most one tab on the panel. Null means not built yet, or a key that matches
// no tab.
std::shared_ptr<platform::DisplayObject> SetPanel::shownTab() const {
    if (!panel) return nullptr;
    for (const auto& tab : tabs())
        if (tab && tab->parent() == panel.get()) return tab;
    return nullptr;
}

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
    // An unknown key leaves the panel with its frame and no tab.
    if (!tab) return;
    tab->setPosition(kTabX, kTabY);
    // Taking the logo's index puts the tab above the background but under the logo and the close
    // button: background 0, logo 1, close 2 becomes background, tab, logo, close.
    panel->addChildAt(tab, panel->getChildIndex(logoI_.get()));
}

void SetPanel::showPanel() {
    easeInPanel();
}

void SetPanel::hidePanel() {
    // A press during the closing starts it again from where it stands; the end comes once.
    easeOutPanel();
}

void SetPanel::removeSelf() {
    // Leaving the parent may drop the last other reference; this one keeps the popup alive through
    // dispose().
    auto keep = self();
    removeFromParent();
    dispose();
}

void SetPanel::dispose() {
    auto keep = self();
    detachControl(control_);
    // Tabs off the panel are no children of it: they go here.
    for (const auto& tab : tabs())
        if (tab) tab->removeFromParent(true);
    // Cleared only after the loop, which reads these same fields through tabs().
    setPanelIndex.reset();
    helpPanel.reset();
    accountPanel.reset();
    feedbackPanel.reset();
    backB.reset();
    bgI_.reset();
    logoI_.reset();
    PopupBase::dispose();
}

} // namespace com::hall::setPanel::view
