#pragma once

#include "com/core/util/InstanceSlot.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com::hall::control {
class HallLobby;
}

namespace com::hall::main {

// A count badge on a lobby button. Nothing sets a count, so every badge stays hidden.
class Tips : public platform::Sprite {
public:
    Tips();
    std::shared_ptr<platform::Image> bgI;
    std::shared_ptr<platform::TextField> tipsT;
    void tipsText(const std::string& text);
    void count(unsigned n) { tipsText(std::to_string(n)); }
};

// What the three bars share: buttons of one texture at their offsets, badges 5 right of and 10
// below their button's corner, and a control that logs each press before opening its popup.
class HallBar : public platform::Sprite {
protected:
    std::shared_ptr<platform::Button> button(const std::string& field, const char* texture, float x,
                                             bool shown = true);
    std::shared_ptr<Tips> tips(const std::string& field, const platform::Button& owner);
};

// A press logs `event` (none: nothing logged), then runs the opener on the lobby now shown, while
// the owner lives.
void bindOpener(platform::Button& button, std::weak_ptr<void> owner, const char* event,
                std::function<void(control::HallLobby&)> opener);

template <class T>
class BarControl : public std::enable_shared_from_this<T>, public com::core::util::InstanceSlot<T> {
public:
    void bind(platform::Button& button, const char* event, std::function<void(control::HallLobby&)> opener) {
        bindOpener(button, this->weak_from_this(), event, std::move(opener));
    }
};

class SettingFriendControl;
class ShopActivityControl;
class RankTransactionControl;

// Top right: sign-in, settings and help. A friends button is wired but never added.
class SettingFriend : public HallBar {
public:
    static std::shared_ptr<SettingFriend> create();
    std::shared_ptr<platform::Button> friendB, settingB, helpB, siginB;
    std::shared_ptr<Tips> friendTips, settingTips, helpTips;
    void friendTipsCount(unsigned n) { friendTips->count(n); }
    void friendTipsVisible(bool v) { friendTips->setVisible(v); }
    void settingTipsCount(unsigned n) { settingTips->count(n); }
    void settingTipsVisible(bool v) { settingTips->setVisible(v); }
    void helpTipsCount(unsigned n) { helpTips->count(n); }
    void helpTipsVisible(bool v) { helpTips->setVisible(v); }
    const std::shared_ptr<SettingFriendControl>& control() const { return control_; }
    void dispose() override;

private:
    std::shared_ptr<SettingFriendControl> control_;
};

class SettingFriendControl : public BarControl<SettingFriendControl> {
public:
    explicit SettingFriendControl(const std::shared_ptr<SettingFriend>& view) : settingFriend(view) {}
    void wire();
    void updateFriendTipsCount(unsigned n);
    void updateSettingTipsCount(unsigned n);
    void updatehelpTipsCount(unsigned n);
    std::weak_ptr<SettingFriend> settingFriend;
};

// Bottom left: notices and shop.
class ShopActivity : public HallBar {
public:
    static std::shared_ptr<ShopActivity> create();
    std::shared_ptr<platform::Button> activityB, shopB;
    std::shared_ptr<Tips> activityTips, shopTips;
    void activityTipsCount(unsigned n) { activityTips->count(n); }
    void activityTipsVisible(bool v) { activityTips->setVisible(v); }
    void shopTipsCount(unsigned n) { shopTips->count(n); }
    void shopTipsVisible(bool v) { shopTips->setVisible(v); }
    const std::shared_ptr<ShopActivityControl>& control() const { return control_; }
    void dispose() override;

private:
    std::shared_ptr<ShopActivityControl> control_;
};

class ShopActivityControl : public BarControl<ShopActivityControl> {
public:
    explicit ShopActivityControl(const std::shared_ptr<ShopActivity>& view) : shopActivity(view) {}
    void wire();
    void updateActivityTipsCount(unsigned n);
    void updateshopTipsCount(unsigned n);
    std::weak_ptr<ShopActivity> shopActivity;
};

// Bottom right: rankings and coin history.
class RankTransaction : public HallBar {
public:
    static std::shared_ptr<RankTransaction> create();
    std::shared_ptr<platform::Button> rankB, transactionB;
    std::shared_ptr<Tips> rankTips, transactionTips;
    void rankTipsCount(unsigned n) { rankTips->count(n); }
    void rankTipsVisible(bool v) { rankTips->setVisible(v); }
    void transactionTipsCount(unsigned n) { transactionTips->count(n); }
    void transactionTipsVisible(bool v) { transactionTips->setVisible(v); }
    const std::shared_ptr<RankTransactionControl>& control() const { return control_; }
    void dispose() override;

private:
    std::shared_ptr<RankTransactionControl> control_;
};

class RankTransactionControl : public BarControl<RankTransactionControl> {
public:
    explicit RankTransactionControl(const std::shared_ptr<RankTransaction>& view) : rankTransaction(view) {}
    void wire();
    void updateRankTipsCount(unsigned n);
    void updateTransactionTipsCount(unsigned n);
    std::weak_ptr<RankTransaction> rankTransaction;
};

} // namespace com::hall::main
