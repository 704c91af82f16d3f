/*
 * Shows one of four tab views at a time below a row of tab buttons. A tap runs from the tab's
 * listener to the control's select(), which stores the tab's key in the popup and has the content
 * rebuilt from that key. The popup owns the control, while the control holds the popup weakly and
 * gives up quietly once it is gone. Views are not cached: a switch drops the old view and builds a
 * new one.
 */
#include "com/hall/getFree/TopGetFreePanel.h"

#include "com/hall/control/HallHooks.h"
#include "com/hall/getFree/GetFreeTabs.h"
#include "com/hall/popup/PopupWidgets.h"
#include "platform/app/Weak.h"

namespace com::hall::getFree {

using namespace com::hall::popup;
using com::hall::control::HallHooks;

namespace {
constexpr float kContentTop = 96; // under the tab row

// Makes and builds a tab view in one step and returns it as a plain display object, so the caller
// can treat the four types alike.
template <class View> std::shared_ptr<platform::DisplayObject> view() {
    auto v = platform::make<View>();
    v->build();
    return v;
}
} // namespace

// Done in two steps because build() calls self(), which needs the popup to be held by a shared
// pointer already; inside the constructor it is not.
std::shared_ptr<TopGetFreePanel> TopGetFreePanel::create() {
    auto popup = platform::make<TopGetFreePanel>();
    popup->build();
    return popup;
}

TopGetFreePanel::TopGetFreePanel() {
    setName("topGetFreePanel");
    keepWhenClosed();
    lobbyDimmer();
}

void TopGetFreePanel::build() {
    frame_ = makeFrame("backB");
    backB = frame_.close;
    tabs = platform::make<com::component::GroupButton>();
    tabs->distance = 8;
    bindingFacebookB = groupTab("bindingFacebookB", "free_bindbtn_up", "free_bindbtn_down");
    inviteFriendsB = groupTab("inviteFriendsB", "free_Invitebtn_up", "free_Invitebtn_down");
    newplayerTaskB = groupTab("newplayerTaskB", "free_Newbiebtn_up", "free_Newbiebtn_down");
    lookAdB = groupTab("lookAdB", "free_ADbtn_up", "free_ADbtn_down");
    for (auto& t : {bindingFacebookB, inviteFriendsB, newplayerTaskB, lookAdB})
        tabs->addButton(t);
    // Marks the button that matches the initial value of currentSelectedMenuType. The listeners
    // are not attached yet, so the first view is made by the direct call below. To start on
    // another tab, change both places.
    bindingFacebookB->selected();
    showPanelByType();
    tabs->init();
    // The width is read only now, after the four buttons are in and init() has run, so the row as
    // a whole is centred.
    tabs->setPosition(frame_.middleX(tabs->width()), 12);
    frame_.panel->addChild(tabs);
    placePanel(frame_.panel);
    control_ = std::make_shared<TopGetFreePanelControl>(self<TopGetFreePanel>());
    control_->listen();
}

// The final branch also catches an unknown key, so there is always a view to show. The keys are
// compared by content, since the member is a std::string.
void TopGetFreePanel::showPanelByType() {
    if (content_) content_->removeFromParent(true);
    content_ = platform::make<platform::Sprite>();
    std::shared_ptr<platform::DisplayObject> v;
    if (currentSelectedMenuType == MENU_INVITE_FRIENDS)
        v = view<InviteFriendPanel>();
    else if (currentSelectedMenuType == MENU_NEWPLAYER_TASK)
        v = view<NewPlayerTaskPanel>();
    else if (currentSelectedMenuType == MENU_LOOK_AD)
        v = view<LookADPanel>();
    else
        v = view<BindingFaceBookPanel>();
    content_->addChild(v);
    // Centred on the picture below the tab row; a list by its window, not by all its rows.
    auto b = v->getBounds(content_.get());
    // If the list has not been made, the measured bounds stay in use.
    if (auto* tasks = dynamic_cast<NewPlayerTaskPanel*>(v.get()); tasks && tasks->scroll)
        b = {0, 0, float(tasks->scroll->panelWidth), float(tasks->scroll->panelHeight)};
    const float areaH = frame_.bg->height() - kContentTop;
    // Subtracting b.x and b.y makes up for content that does not start at the view's origin.
    // Example: a background 600 high leaves 504; a view 300 high with b.y = -10 is put at 96 + 102
    // + 10 = 208, so its visible top is at 198.
    v->setPosition(frame_.middleX(b.width) - b.x, kContentTop + (areaH - b.height) / 2 - b.y);
    // Under the close button and the tabs, over the picture.
    frame_.panel->addChildAt(content_, 1);
}

// Null before the first view is shown and again after dispose().
std::shared_ptr<platform::DisplayObject> TopGetFreePanel::tabView() const {
    return content_ && content_->numChildren() > 0 ? content_->getChildAt(0) : nullptr;
}

void TopGetFreePanel::dispose() {
    // Holds a reference to the popup until the function returns, so dropping members cannot
    // destroy it halfway through.
    auto keep = self();
    control_.reset();
    content_.reset();
    LobbyPopup::dispose();
}

// Separate from the constructor because shared_from_this() works only once the control is owned by
// a shared pointer.
void TopGetFreePanelControl::listen() {
    auto view = panel.lock();
    if (!view) return;
    auto me = shared_from_this();
    view->backB->addEventListener(platform::Event::TRIGGERED,
                                  platform::weakCall(me, [](TopGetFreePanelControl&, platform::Event&) {
                                      HallHooks::lobby()->closeTopGetFreePanel();
                                  }));
    const std::pair<std::shared_ptr<com::component::RichButton>, const char*> tabs[] = {
        {view->bindingFacebookB, TopGetFreePanel::MENU_BINDING_FACEBOOK},
        {view->inviteFriendsB, TopGetFreePanel::MENU_INVITE_FRIENDS},
        {view->newplayerTaskB, TopGetFreePanel::MENU_NEWPLAYER_TASK},
        {view->lookAdB, TopGetFreePanel::MENU_LOOK_AD}};
    for (const auto& [tab, key] : tabs) {
        tab->addEventListener(
            platform::Event::TRIGGERED,
            platform::weakCall(me, [key = std::string(key)](TopGetFreePanelControl& c, platform::Event&) {
                c.select(key);
            }));
    }
}

// The key is not compared with the current one, so triggering the tab already shown rebuilds its
// view as well.
void TopGetFreePanelControl::select(const std::string& key) {
    auto view = panel.lock();
    if (!view) return;
    view->currentSelectedMenuType = key;
    view->updateContent();
}

} // namespace com::hall::getFree
