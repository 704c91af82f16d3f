#pragma once

// The get-free popup's four tab views. Each builds itself, makes its control and calls the
// control's data request, which asks for nothing: the tabs are placeholders.

#include "com/component/PanelScrollV.h"
#include "com/component/ProgressBar.h"
#include "com/core/LauncherServices.h"
#include "com/core/util/InstanceSlot.h"
#include "com/hall/popup/ListPopup.h"
#include "com/hall/popup/PopupWidgets.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/ui/TextInput.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::hall::getFree {

using com::core::Json;

class BindingFaceBookPanel;
class InviteFriendPanel;
class NewPlayerTaskPanel;
class LookADPanel;

class BindingFaceBookPanelControl : public com::core::util::InstanceSlot<BindingFaceBookPanelControl> {
public:
    static void attach(const std::shared_ptr<BindingFaceBookPanelControl>& c) { setInstance(c); }
    void dataOutPut_bindingStatus() {}
};

class InviteFriendPanelControl : public com::core::util::InstanceSlot<InviteFriendPanelControl> {
public:
    static void attach(const std::shared_ptr<InviteFriendPanelControl>& c) { setInstance(c); }
    void dataOutPut_inviteFriend() {}
};

class NewPlayerTaskPanelControl : public com::core::util::InstanceSlot<NewPlayerTaskPanelControl> {
public:
    static void attach(const std::shared_ptr<NewPlayerTaskPanelControl>& c) { setInstance(c); }
    void dataOutPut_newPlayerTask() {}
};

class LookADPanelControl : public com::core::util::InstanceSlot<LookADPanelControl> {
public:
    static void attach(const std::shared_ptr<LookADPanelControl>& c) { setInstance(c); }
    void dataOutPut_getAdData() {}
    void getRewardTriggered() {}
};

// Bind Facebook: the icon over the input box with the id (digits only) and the password
// (masked), and the bind button. The inputs are never read.
class BindingFaceBookPanel : public platform::Sprite {
public:
    static constexpr std::size_t MAX_CHARS = 25;
    std::shared_ptr<platform::Image> iconI, inputBgI;
    std::shared_ptr<platform::TextInput> idInput, passwordInput;
    std::shared_ptr<platform::Button> bindingB;

    void build();
    // Shows or hides the icon, the box and the inputs; the button stays, touchable or not.
    void updateInputVisible(bool shown);
    void dispose() override;

private:
    std::shared_ptr<BindingFaceBookPanelControl> control_;
};

// Invite friends: the invitation code and the invited counter.
class InviteFriendPanel : public platform::Sprite {
public:
    std::shared_ptr<platform::Button> inviteByFacebookB, inviteByPhoneB;
    std::shared_ptr<platform::TextField> invitationCodeT, haveInvitedCountT;

    void build();
    void updateInvitationCodeT(std::uint32_t n);
    void updateHaveInvitedCountT(std::uint32_t n);

private:
    std::shared_ptr<InviteFriendPanelControl> control_;
};

// One new-player task, read through getters.
class NewPlayerTaskItemGoods {
public:
    explicit NewPlayerTaskItemGoods(Json data) : data(std::move(data)) {}
    std::string id() const;
    std::string tips() const;
    std::string rewardType() const;
    std::uint64_t rewardCount() const;
    bool isComplete() const;
    bool isBegin() const;
    std::uint64_t currentProgress() const;
    std::uint64_t totalProgress() const;
    Json data;

    // A placeholder task of random values.
    static Json placeholder();
};

// A task row: the text, the reward and one of the stamp, the go button or the progress bar.
class NewPlayerTaskItem : public platform::Sprite {
public:
    std::optional<NewPlayerTaskItemGoods> goods;
    std::shared_ptr<platform::Image> completeI;
    std::shared_ptr<platform::Button> beginB;
    std::shared_ptr<com::component::ProgressBar> progressBar;
    std::shared_ptr<platform::TextField> rewardT, progressT;

    // The value is not read: the row draws a placeholder task.
    void setData(const Json& value);
    void updateLvProgressBarT(double current, double total);
    // current / total; with a total of 0, all (1) once anything is done, else none.
    static double progressRatio(double current, double total);
};

// New-player tasks: 11 placeholder rows in a scrolling list.
class NewPlayerTaskPanel : public platform::Sprite {
public:
    static constexpr int ROWS = 11;
    std::shared_ptr<com::component::PanelScrollV> scroll;

    void build();
    // Makes the list if there is none and adds the 11 rows; the value plays no part.
    void setData(const Json& value);
    void updateItems(const Json& list);

private:
    std::shared_ptr<NewPlayerTaskPanelControl> control_;
};

// Watch adverts: the picture and a column of three buttons; only the reward button is listened to.
class LookADPanel : public platform::Sprite {
public:
    std::shared_ptr<platform::Image> tipsI;
    std::shared_ptr<platform::Button> watchB1, watchB2, getRewardB;

    void build();

private:
    std::shared_ptr<LookADPanelControl> control_;
};

} // namespace com::hall::getFree
