/*
 * Builds the lobby's three button bars and turns their presses into calls on the lobby. Each
 * create() places the buttons, hangs a hidden badge on them and then makes the bar's control,
 * whose wire() becomes the current instance and attaches the press listeners. The bar owns its
 * control while the control holds the bar weakly, so the pair forms no ownership cycle and a late
 * count update finds no bar and does nothing. dispose() undoes this: it gives up the instance,
 * drops the control and the fields, and leaves the added children to the base class.
 */
#include "com/hall/main/HallBars.h"

#include "com/core/FlurryType.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/control/HallHooks.h"
#include "com/hall/util/HallUtil.h"

#include <cmath>

namespace com::hall::main {

using com::core::FlurryType;
using com::core::util::picture;
using com::core::util::SharedAssets;
using com::core::util::TextFormatStyle;
using control::HallHooks;
using control::HallLobby;

// The badge lies over a corner of its button, so it takes no touches; otherwise it would catch
// presses meant for the button.
Tips::Tips() {
    setTouchable(false);
    bgI = picture("teenpatti_hall_tips_bg");
    addChild(bgI);
    tipsT = platform::make<platform::TextField>(25, 20, "",
                                                TextFormatStyle::format_12_ffffff("center", "center"));
    tipsT->setWordWrap(false);
    // Centres the 25 wide field on a whole pixel: on a 30 wide background (30 - 25) / 2 = 2.5
    // becomes 2.
    tipsT->setX(std::trunc((bgI->width() - tipsT->width()) / 2));
    addChild(tipsT);
}

void Tips::tipsText(const std::string& text) {
    tipsT->setText(text);
}

// With shown false the button has no parent, so the bar's own disposal does not reach it and the
// caller has to dispose it.
std::shared_ptr<platform::Button> HallBar::button(const std::string& field, const char* texture, float x,
                                                  bool shown) {
    auto b = platform::make<platform::Button>(SharedAssets::texture(texture));
    b->setName(field);
    b->setX(x);
    if (shown) addChild(b);
    return b;
}

// The owner's position is read once, here, so the button must already be placed: one at x 150 gets
// its badge at x 155. The badge becomes a child of the bar, not of the button, and would not
// follow a button moved later.
std::shared_ptr<Tips> HallBar::tips(const std::string& field, const platform::Button& owner) {
    auto t = platform::make<Tips>();
    t->setName(field);
    t->setPosition(owner.x() + 5, owner.y() + 10);
    t->setVisible(false);
    addChild(t);
    return t;
}

void bindOpener(platform::Button& button, std::weak_ptr<void> owner, const char* event,
                std::function<void(HallLobby&)> opener) {
    // The owner is captured weakly, since a strong capture would keep the control alive as long as
    // the button. The event is kept as a bare pointer, so its text has to outlive the listener.
    button.addEventListener(platform::Event::TRIGGERED, [owner, event, opener](platform::Event&) {
        if (!owner.lock()) return;
        if (event) util::logEvent(event);
        opener(*HallHooks::lobby());
    });
}

std::shared_ptr<SettingFriend> SettingFriend::create() {
    auto bar = platform::make<SettingFriend>();
    bar->setName("settingFriend");
    bar->friendB = bar->button("friendB", "teenpatti_hall_btn_friends", 0, false);
    bar->friendTips = bar->tips("friendTips", *bar->friendB);
    bar->settingB = bar->button("settingB", "teenpatti_hall_btn_setting", 150);
    bar->settingTips = bar->tips("settingTips", *bar->settingB);
    bar->helpB = bar->button("helpB", "teenpatti_hall_btn_help", 300);
    bar->helpTips = bar->tips("helpTips", *bar->helpB);
    bar->siginB = bar->button("siginB", "teenpatti_hall_btn_sign", 0); // in the friends button's slot
    // The control needs a shared pointer to the bar, so it is made here and not in a constructor.
    // wire() is a separate call for a like reason: shared_from_this() works only once make_shared
    // has returned.
    bar->control_ = std::make_shared<SettingFriendControl>(bar);
    bar->control_->wire();
    return bar;
}

void SettingFriend::dispose() {
    // Holds the bar until the end of the method, even if a release below drops the last other
    // reference to it.
    auto keep = self();
    if (friendB) friendB->dispose(); // never added: not disposed with the bar
    SettingFriendControl::clearInstance(control_.get());
    // Once the last reference to the control is gone, the weak owner in each listener expires and
    // a press is ignored.
    control_.reset();
    friendB = settingB = helpB = siginB = nullptr;
    friendTips = settingTips = helpTips = nullptr;
    Sprite::dispose();
}

void SettingFriendControl::wire() {
    // Taken before the bar is checked, so the control becomes the instance even when its bar is
    // already gone.
    setInstance(shared_from_this());
    auto v = settingFriend.lock();
    if (!v) return;
    bind(*v->friendB, nullptr, [](HallLobby& l) { l.showFriend(); });
    bind(*v->siginB, FlurryType::FLURRY_HALLACTIVITY_SIGN_EVENT, [](HallLobby& l) { l.showSignPanle(); });
    bind(*v->settingB, FlurryType::FLURRY_HALLACTIVITY_SET_EVENT, [](HallLobby& l) { l.showsetPanel(); });
    bind(*v->helpB, FlurryType::FLURRY_HALLACTIVITY_HELP_EVENT, [](HallLobby& l) { l.showHelpPanel(); });
}

// The number is written before the badge is shown, so an old count does not appear. Once the bar
// is gone the call has no effect.
void SettingFriendControl::updateFriendTipsCount(unsigned n) {
    if (auto v = settingFriend.lock()) {
        v->friendTipsCount(n);
        v->friendTipsVisible(true);
    }
}

void SettingFriendControl::updateSettingTipsCount(unsigned n) {
    if (auto v = settingFriend.lock()) {
        v->settingTipsCount(n);
        v->settingTipsVisible(true);
    }
}

void SettingFriendControl::updatehelpTipsCount(unsigned n) {
    if (auto v = settingFriend.lock()) {
        v->helpTipsCount(n);
        v->helpTipsVisible(true);
    }
}

std::shared_ptr<ShopActivity> ShopActivity::create() {
    auto bar = platform::make<ShopActivity>();
    bar->setName("shopActivity");
    bar->activityB = bar->button("activityB", "teenpatti_hall_btn_activity", 0);
    bar->activityTips = bar->tips("activityTips", *bar->activityB);
    bar->shopB = bar->button("shopB", "teenpatti_hall_btn_shop", 180);
    bar->shopTips = bar->tips("shopTips", *bar->shopB);
    bar->control_ = std::make_shared<ShopActivityControl>(bar);
    bar->control_->wire();
    return bar;
}

// Both buttons were added to the bar, so unlike the friends button they need no disposal of their
// own here.
void ShopActivity::dispose() {
    auto keep = self();
    ShopActivityControl::clearInstance(control_.get());
    control_.reset();
    activityB = shopB = nullptr;
    activityTips = shopTips = nullptr;
    Sprite::dispose();
}

void ShopActivityControl::wire() {
    setInstance(shared_from_this());
    auto v = shopActivity.lock();
    if (!v) return;
    bind(*v->activityB, FlurryType::FLURRY_HALLACTIVITY_ACTIVITY_EVENT,
         [](HallLobby& l) { l.showActivity(); });
    bind(*v->shopB, FlurryType::FLURRY_HALLACTIVITY_SHOP_EVENT, [](HallLobby& l) { l.showShopPanel(); });
}

// A count of 0 also shows the badge, with the text "0"; hiding it takes a separate call to
// activityTipsVisible(false).
void ShopActivityControl::updateActivityTipsCount(unsigned n) {
    if (auto v = shopActivity.lock()) {
        v->activityTipsCount(n);
        v->activityTipsVisible(true);
    }
}

void ShopActivityControl::updateshopTipsCount(unsigned n) {
    if (auto v = shopActivity.lock()) {
        v->shopTipsCount(n);
        v->shopTipsVisible(true);
    }
}

std::shared_ptr<RankTransaction> RankTransaction::create() {
    auto bar = platform::make<RankTransaction>();
    bar->setName("rankTransaction");
    bar->rankB = bar->button("rankB", "teenpatti_hall_btn_rank", 0);
    bar->rankTips = bar->tips("rankTips", *bar->rankB);
    bar->transactionB = bar->button("transactionB", "teenpatti_hall_btn_transaction", 180);
    bar->transactionTips = bar->tips("transactionTips", *bar->transactionB);
    bar->control_ = std::make_shared<RankTransactionControl>(bar);
    bar->control_->wire();
    return bar;
}

void RankTransaction::dispose() {
    auto keep = self();
    RankTransactionControl::clearInstance(control_.get());
    control_.reset();
    rankB = transactionB = nullptr;
    rankTips = transactionTips = nullptr;
    // Clearing the fields above drops just this class's references; the buttons and badges are
    // still children of the bar until this call deals with them.
    Sprite::dispose();
}

void RankTransactionControl::wire() {
    setInstance(shared_from_this());
    auto v = rankTransaction.lock();
    if (!v) return;
    bind(*v->rankB, FlurryType::FLURRY_HALLACTIVITY_RANK_EVENT, [](HallLobby& l) { l.showRankPanel(); });
    bind(*v->transactionB, FlurryType::FLURRY_HALLACTIVITY_RECORD_EVENT,
         [](HallLobby& l) { l.showtransactionPanel(); });
}

void RankTransactionControl::updateRankTipsCount(unsigned n) {
    if (auto v = rankTransaction.lock()) {
        v->rankTipsCount(n);
        v->rankTipsVisible(true);
    }
}

// Both badges of this bar work alone: a new count here leaves the ranking badge as it is.
void RankTransactionControl::updateTransactionTipsCount(unsigned n) {
    if (auto v = rankTransaction.lock()) {
        v->transactionTipsCount(n);
        v->transactionTipsVisible(true);
    }
}

} // namespace com::hall::main
