/*
 * Lays out the four tab views of the get-free popup from shared textures. Positions are computed
 * from the sizes of the pictures, with fixed numbers taking over where a picture is null. A view
 * is empty until its build() has run; build() adds the children, makes the control, attaches it as
 * the current instance and then calls its data request. The view's shared pointer owns the
 * control, so listeners are bound only after that pointer is set. The task tab goes one level
 * deeper: the panel makes rows, and each row fills itself from a task object read through getters.
 */
#include "com/hall/getFree/GetFreeTabs.h"

#include "com/core/util/InputTextFormatStyle.h"
#include "com/core/util/JsonValue.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/Random.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/core/util/Util.h"
#include "platform/app/Weak.h"

namespace com::hall::getFree {

using com::core::util::InputTextFormatStyle;
using com::core::util::memberText;
using com::core::util::Random;
using com::core::util::TextFormatStyle;
using com::core::util::Util;
using namespace com::hall::popup;
using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;

namespace {
// The display name comes first here, followed by the textures for the up and the down state.
std::shared_ptr<platform::Button> button(const std::string& name, const std::string& up,
                                         const std::string& down) {
    auto b = platform::make<platform::Button>(SharedAssets::texture(up), SharedAssets::texture(down));
    b->setName(name);
    return b;
}

// A null object is skipped, so a missing picture costs only itself and not the rest of the layout.
// Children are appended, so the order of the calls is also the stacking order: what is placed
// later lies on top.
void place(platform::Sprite& parent, const std::shared_ptr<platform::DisplayObject>& o, float x, float y) {
    if (!o) return;
    o->setPosition(x, y);
    parent.addChild(o);
}

// An absent amount and a negative one both become 0. Without the test, -5 converted to an unsigned
// number would wrap to a value near 2^64 and be shown as a huge reward or progress.
std::uint64_t unsignedOf(const Json& data, const char* key) {
    auto v = com::core::util::memberAmount(data, key).value_or(0);
    return v > 0 ? std::uint64_t(v) : 0;
}
} // namespace

// Stacks the icon, the box with two inputs and the button, top to bottom. With neither picture
// present the box counts as 620 by 260 and the icon as 0 high: boxY is 12, the inputs are 540 wide
// and the button sits at y = 12 + 260 + 20 = 292.
void BindingFaceBookPanel::build() {
    iconI = picture("free_facebook_icon");
    inputBgI = picture("free_facebook_bg");
    const float boxW = inputBgI ? inputBgI->width() : 620, boxH = inputBgI ? inputBgI->height() : 260;
    const float iconH = iconI ? iconI->height() : 0;
    if (iconI) place(*this, iconI, (boxW - iconI->width()) / 2, 0);
    place(*this, inputBgI, 0, iconH + 12);
    const float boxY = iconH + 12;
    // Makes one input inside the box and returns it for further settings. The y passed in is
    // relative to the box's top. It captures the locals by reference, so it may be used only while
    // build() runs.
    auto input = [&](const std::string& name, const std::string& prompt, float y) {
        auto in = platform::make<platform::TextInput>(boxW - 80, 60);
        in->setName(name);
        in->setMaxChars(MAX_CHARS);
        in->setPrompt(prompt);
        in->setTextEditorFactory([] { return InputTextFormatStyle::textFormat_20_ffffff(); });
        in->setPromptFactory([] { return InputTextFormatStyle::textFormat_20_cccccc(); });
        place(*this, in, 40, boxY + y);
        return in;
    };
    // The inputs are 60 high, so taking 30 off centres them on the quarter lines of the box: for a
    // height of 260 they start at 35 and 165, with their middles at 65 and 195.
    idInput = input("idInput", "facebook ID", boxH / 4 - 30);
    idInput->setDigitsOnly(true);
    passwordInput = input("passwordInput", "facebook password", boxH * 3 / 4 - 30);
    passwordInput->setDisplayAsPassword(true);
    bindingB = button("bindingB", "free_fbloginbtn_up", "free_fbloginbtn_down");
    place(*this, bindingB, (boxW - bindingB->width()) / 2, boxY + boxH + 20);
    // Made before the listener below, which is bound to this control.
    control_ = std::make_shared<BindingFaceBookPanelControl>();
    BindingFaceBookPanelControl::attach(control_);
    bindingB->addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(control_, [](BindingFaceBookPanelControl& c, platform::Event&) {
            c.dataOutPut_bindingStatus();
        }));
    updateInputVisible(true);
    control_->dataOutPut_bindingStatus();
}

// Null members are skipped, so a missing picture, or a call before build(), does no harm. The
// casts give the four pointers one common type, which the braced list needs.
void BindingFaceBookPanel::updateInputVisible(bool shown) {
    for (auto o :
         {std::shared_ptr<platform::DisplayObject>(iconI), std::shared_ptr<platform::DisplayObject>(inputBgI),
          std::shared_ptr<platform::DisplayObject>(idInput),
          std::shared_ptr<platform::DisplayObject>(passwordInput)})
        if (o) o->setVisible(shown);
    if (bindingB) bindingB->setTouchable(shown);
}

void BindingFaceBookPanel::dispose() {
    // The typed password goes with the view.
    if (passwordInput) passwordInput->setText("");
    // Comes last, because the step above still uses the input.
    Sprite::dispose();
}

// Two columns with a line between them. The two buttons and their gap set the left column's width,
// and the picture and the code label are fitted to it. Buttons 200 wide give leftW = 412 and lineX
// = 436; the right column starts 24 past the line.
void InviteFriendPanel::build() {
    inviteByFacebookB = button("inviteByFacebookB", "free_Facebookbtn_up", "free_Facebookbtn_down");
    inviteByPhoneB = button("inviteByPhoneB", "free_WhatsAppbtn_up", "free_WhatsAppbtn_down");
    const float gap = 12;
    const float leftW = inviteByFacebookB->width() + gap + inviteByPhoneB->width();
    auto left = picture("free_golden");
    const float picH = left ? left->height() : 280;
    if (left) place(*this, left, (leftW - left->width()) / 2, 0);
    invitationCodeT = label(leftW, 44, "", TextFormatStyle::format_26_ffb912("center", "center"));
    place(*this, invitationCodeT, 0, picH + 8);
    // The label is made with empty text, so this call gives it its first content. It has to follow
    // the label's creation, since the update skips a null label.
    updateInvitationCodeT(616616);
    const float buttonsY = picH + 60;
    place(*this, inviteByFacebookB, 0, buttonsY);
    place(*this, inviteByPhoneB, inviteByFacebookB->width() + gap, buttonsY);
    auto line = picture("free_line");
    const float lineX = leftW + 24;
    if (line) place(*this, line, lineX, 0);
    auto right = picture("free_num_right");
    const float rightX = lineX + (line ? line->width() : 4) + 24, rightW = right ? right->width() : 280;
    if (right) place(*this, right, rightX, 0);
    // The label is 40 wider than the picture and starts 20 to its left, so the text has more room
    // and still stays centred under the picture.
    haveInvitedCountT = label(rightW + 40, 44, "", TextFormatStyle::format_26_ffb912("center", "center"));
    place(*this, haveInvitedCountT, rightX - 20, picH + 8);
    updateHaveInvitedCountT(616616);
    control_ = std::make_shared<InviteFriendPanelControl>();
    InviteFriendPanelControl::attach(control_);
    control_->dataOutPut_inviteFriend();
}

// Does nothing while the label does not exist, that is, before build() has made it.
void InviteFriendPanel::updateInvitationCodeT(std::uint32_t n) {
    if (invitationCodeT) invitationCodeT->setText(std::to_string(n));
}

// The prefix is part of the text and is written anew with every update: 5 gives "Invited:5".
void InviteFriendPanel::updateHaveInvitedCountT(std::uint32_t n) {
    if (haveInvitedCountT) haveInvitedCountT->setText("Invited:" + std::to_string(n));
}

std::string NewPlayerTaskItemGoods::id() const {
    return memberText(data, "ID");
}
std::string NewPlayerTaskItemGoods::tips() const {
    return memberText(data, "tips");
}
std::string NewPlayerTaskItemGoods::rewardType() const {
    return memberText(data, "rewardType");
}
std::uint64_t NewPlayerTaskItemGoods::rewardCount() const {
    return unsignedOf(data, "rewardCount");
}
// value() looks up a member of an object, so the type is tested first; data that is no object, or
// an object without the member, counts as not complete.
bool NewPlayerTaskItemGoods::isComplete() const {
    return data.is_object() && data.value("isComplete", false);
}
bool NewPlayerTaskItemGoods::isBegin() const {
    return data.is_object() && data.value("isBegin", false);
}
std::uint64_t NewPlayerTaskItemGoods::currentProgress() const {
    return unsignedOf(data, "currentProgress");
}
std::uint64_t NewPlayerTaskItemGoods::totalProgress() const {
    return unsignedOf(data, "totalProgress");
}

// The keys must match those the getters above read. ID and rewardType are not filled in. The two
// flags are drawn independently, so a task can be complete without having begun, and the row has
// to settle which of them wins.
Json NewPlayerTaskItemGoods::placeholder() {
    Json t = Json::object();
    t["tips"] = std::to_string(Random::below(1000));
    t["rewardCount"] = Random::below(10) * 10000;
    t["isComplete"] = Random::below(10) > 5;
    t["isBegin"] = Random::below(10) > 5;
    t["currentProgress"] = Random::below(10);
    t["totalProgress"] = Random::below(20);
    return t;
}

// Testing the total first keeps the division away from zero. 3 of 12 gives 0.25, 4 of 0 gives 1
// and 0 of 0 gives 0.
double NewPlayerTaskItem::progressRatio(double current, double total) {
    if (total > 0) return current / total;
    return current > 0 ? 1 : 0;
}

// Fills the row from left to right: text at 32, coin at 430, reward at 488 and the state widget
// against the right edge. It adds children without removing earlier ones, so it is meant to run
// once on a fresh row.
void NewPlayerTaskItem::setData(const Json&) {
    goods.emplace(NewPlayerTaskItemGoods::placeholder());
    if (auto bg = picture("item_bg_style1")) addChild(bg);
    // Read after the background is added and before anything else is, so the background alone
    // decides the size. A row without it counts as 960 by 100.
    const float w = width() > 0 ? width() : 960, h = height() > 0 ? height() : 100;
    place(*this, label(380, h, goods->tips(), TextFormatStyle::format_24_ffffff("left", "center")), 32, 0);
    auto coin = picture("teenpatti_hall_golden");
    if (coin) place(*this, coin, 430, (h - coin->height()) / 2);
    rewardT = label(200, h, Util::transStrAddBreakStr(std::to_string(goods->rewardCount())),
                    TextFormatStyle::format_24_FFC55F("left", "center"));
    place(*this, rewardT, 488, 0);
    // The right edge shared by the three state widgets. In a row 960 wide it is 932, so a bar 200
    // wide starts at 732.
    const float right = w - 28;
    // Completion is tested first and wins over the begin flag: a complete task that has not begun
    // still gets the stamp. Only the member of the chosen branch is set; the others stay null.
    if (goods->isComplete()) {
        completeI = picture("free_completedbtn");
        if (completeI) place(*this, completeI, right - completeI->width(), (h - completeI->height()) / 2);
    } else if (!goods->isBegin()) {
        beginB = button("beginB", "free_gobtn_up", "free_gobtn_down");
        place(*this, beginB, right - beginB->width(), (h - beginB->height()) / 2);
    } else {
        progressBar = platform::make<com::component::ProgressBar>();
        progressBar->init(SharedAssets::texture("free_progress_bg"), SharedAssets::texture("free_progress"));
        const float barW = progressBar->width(), barH = progressBar->height();
        place(*this, progressBar, right - barW, (h - barH) / 2);
        // The label is 8 taller than the bar and placed 4 higher, so both share one centre line.
        // It is added after the bar in order to lie over it.
        progressT = label(barW, barH + 8, "", TextFormatStyle::format_24_ffffff("center", "center"));
        place(*this, progressT, right - barW, (h - barH) / 2 - 4);
        // Has to follow the creation of both the bar and its label, because the update skips
        // whichever is null.
        updateLvProgressBarT(double(goods->currentProgress()), double(goods->totalProgress()));
    }
}

// Keeps the text and the bar in step from the same two numbers: 5 of 20 sets the bar to 0.25. In a
// row showing the stamp or the go button both members are null and nothing happens.
void NewPlayerTaskItem::updateLvProgressBarT(double current, double total) {
    if (progressT)
        progressT->setText(com::core::util::numberText(current) + "/" + com::core::util::numberText(total));
    if (progressBar) progressBar->ratio(progressRatio(current, total));
}

void NewPlayerTaskPanel::build() {
    control_ = std::make_shared<NewPlayerTaskPanelControl>();
    NewPlayerTaskPanelControl::attach(control_);
    // A null value is enough here, because setData() does not look at it.
    setData(Json());
    control_->dataOutPut_newPlayerTask();
}

// The scrolling list is made on the first call and reused afterwards.
void NewPlayerTaskPanel::setData(const Json&) {
    if (!scroll) {
        scroll = makeRowList(1000, 560, 6, "popup_scroll");
        addChild(scroll);
    }
    // Turns a vector of ROWS zeros into a JSON array. Only its length counts: updateItems() makes
    // one row per element, and the row ignores the element's value.
    updateItems(Json(std::vector<int>(ROWS, 0)));
}

// Appends one row per element to those already in the container. With no list yet, or with a value
// that is not an array or is empty, the panel is left as it was.
void NewPlayerTaskPanel::updateItems(const Json& list) {
    if (!scroll || !list.is_array() || list.empty()) return;
    for (const auto& v : list) {
        auto row = platform::make<NewPlayerTaskItem>();
        row->setData(v);
        scroll->container->addChild(row);
    }
    // Runs once after the whole batch is in, not once per row.
    scroll->init();
}

// The picture's width is also the column's width, and each button is centred in it separately, so
// buttons of different widths still line up. Without the picture the column counts as 700 wide and
// starts below a height of 200.
void LookADPanel::build() {
    tipsI = picture("free_friend_tips_top");
    const float picW = tipsI ? tipsI->width() : 700, picH = tipsI ? tipsI->height() : 200;
    place(*this, tipsI, 0, 0);
    watchB1 = button("watchB1", "free_ad1btn_up", "free_ad1btn_down");
    watchB2 = button("watchB2", "free_ad2btn_up", "free_ad2btn_down");
    getRewardB = button("getRewardB", "free_ad1btn_up", "free_ad1btn_down");
    float y = picH + 20;
    // Walks down by each button's own height plus 14. With no picture and buttons 60 high, the
    // tops are at 220, 294 and 368. The list holds copies of the pointers, which refer to the same
    // buttons.
    for (auto& b : {watchB1, watchB2, getRewardB}) {
        place(*this, b, (picW - b->width()) / 2, y);
        y += b->height() + 14;
    }
    control_ = std::make_shared<LookADPanelControl>();
    LookADPanelControl::attach(control_);
    getRewardB->addEventListener(platform::Event::TRIGGERED,
                                 platform::weakCall(control_, [](LookADPanelControl& c, platform::Event&) {
                                     c.getRewardTriggered();
                                 }));
    control_->dataOutPut_getAdData();
}

} // namespace com::hall::getFree
