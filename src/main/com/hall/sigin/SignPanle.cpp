/*
 * Builds the seven-day reward ladder from the configured amounts and the player's login day. Both
 * are read once, in the constructor, and a card's look is fixed when it is made, so a claim does
 * not repaint the cards. A tap on today's card goes to the SigninPanelControl instance, which
 * sends the claim and later hides the popup. create() is the way to build a working popup, because
 * it attaches that control after the constructor has made the close button.
 */
#include "com/hall/sigin/SignPanle.h"

#include "com/core/BaseConfig.h"
#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/TextFormatStyle.h"
#include "com/hall/popup/PopupWidgets.h"
#include "com/hall/sigin/SigninPanelControl.h"

#include <cmath>

namespace com::hall::sigin {

using com::core::BaseConfig;
using com::core::FlurryType;
using com::core::ModuleControl;
using com::core::PlayerDataBase;
using com::core::util::picture;
using com::core::util::TextFormatStyle;
using namespace com::hall::popup;
using com::core::util::label;

namespace {
constexpr float kCardW = 130, kCardGap = 16, kCardsY = 300;

// The reward list split on ","; empty without a list.
std::vector<std::string> splitAmounts(const std::optional<std::string>& config) {
    std::vector<std::string> out;
    if (!config) return out;
    std::string::size_type start = 0;
    while (true) {
        auto comma = config->find(',', start);
        // At the last field `comma` is npos and the count runs past the end, which substr cuts to
        // the rest of the text. Empty fields are kept so that position still matches day:
        // "100,,300" gives three entries, the second empty.
        out.push_back(config->substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}
} // namespace

// With login day 3, day 3 is today, days 4 to 7 are later and days 1 and 2 are claimed. After the
// claim the login day is 103: days 4 to 7 are still later because they exceed 103 - 100, and day 3
// now falls through to claimed.
SigninItem::Look SigninItem::lookFor(int d, int loginDay) {
    if (d == loginDay) return Look::Today;
    if (d > loginDay || (loginDay > 100 && d > loginDay - 100)) return Look::Later;
    return Look::Claimed;
}

SigninItem::SigninItem(int d, int loginDay, const std::string& text) : day(d), look(lookFor(d, loginDay)) {
    setName("SigninItem" + std::to_string(d));
    const bool gold = look != Look::Later;
    if (look == Look::Today) {
        // Added before the face so that it lies beneath it, starting 15 units outside the card's
        // top left corner.
        lightB = button("sign_Light", {}, -15, -15);
        lightB->setName("lightB");
        addChild(lightB);
    }
    face = picture(gold ? "sign_ok" : "sign_no");
    addChild(face);
    // Cut at the first comma: "500,COINS" shows 500 above COINS. Text without a comma is all
    // amount and leaves the lower line empty.
    auto comma = text.find(',');
    const std::string amount = text.substr(0, comma);
    const std::string coins = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    auto& dayF = gold ? TextFormatStyle::format_28_FFC55F("center", "center")
                      : TextFormatStyle::format_28_D6D6D6("center", "center");
    auto& amountF = gold ? TextFormatStyle::format_30_FFC55F("center", "center")
                         : TextFormatStyle::format_30_D6D6D6("center", "center");
    auto& coinsF = gold ? TextFormatStyle::format_18_FFC55F("center", "center")
                        : TextFormatStyle::format_18_D6D6D6("center", "center");
    dayT = label(kCardW, 40, "Day" + std::to_string(d), dayF, 0, 18);
    amountT = label(kCardW, 40, amount, amountF, 0, 66);
    coinsT = label(kCardW, 28, coins, coinsF, 0, 110);
    addChild(dayT);
    addChild(amountT);
    addChild(coinsT);
    // The badge covers the claimed tick at the bottom of the face.
    if (look == Look::Today) {
        auto badge = picture("sign_in");
        // Rounded down to a whole coordinate: a badge 61 wide would sit at 34.5 and is put at 34.
        badge->setPosition(std::floor((kCardW - badge->width()) / 2), 146);
        addChild(badge);
    }
}

// The control is made here and not in the constructor because it needs a shared pointer to the
// finished view.
std::shared_ptr<SignPanle> SignPanle::create() {
    auto view = platform::make<SignPanle>();
    view->control_ = SigninPanelControl::create(view);
    view->upDatatimes(CAPTION);
    return view;
}

SignPanle::SignPanle() {
    setName("SignPanle");
    initAlphaBg(nullptr, 0x000000, 0.8f);
    ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT, FlurryType::FLURRY_SIGNACTIVITY);

    auto frame = makeFrame("closeBtn", "sign_bg", "sign_Close", 20);
    closeBtn = frame.close;
    auto p = frame.panel;
    p->addChild(picture("sign_logo", (1120 - 440) / 2, 10));
    p->addChild(picture("sign_Textbg", (1120 - 760) / 2, 130));
    captionT =
        label(760, 64, "", TextFormatStyle::format_36_ffffff("center", "center"), (1120 - 760) / 2, 130);
    p->addChild(captionT);

    const auto amounts = splitAmounts(BaseConfig::loginPriseConfig);
    const int loginDay = PlayerDataBase::instance().loginDay;
    // Seven cards and six gaps take 7 * 130 + 6 * 16 = 1006 of the panel's 1120, which leaves 57
    // on each side; day 2 then starts at 57 + 146 = 203.
    const float x0 = (1120 - (7 * kCardW + 6 * kCardGap)) / 2;
    for (int d = 1; d <= 7; ++d) {
        // A day beyond the end of the configured list still gets its card, with an empty amount.
        const std::string amount = size_t(d) <= amounts.size() ? amounts[size_t(d - 1)] : std::string();
        auto item = platform::make<SigninItem>(d, loginDay, amount + ",COINS");
        item->setPosition(x0 + float(d - 1) * (kCardW + kCardGap), kCardsY);
        p->addChild(item);
        items.push_back(item);
        if (item->lightB) currentItem = item;
    }
    // Once today's reward is claimed no card has a light, so nothing on the ladder reacts to a
    // tap.
    if (currentItem) {
        currentItem->lightB->addEventListener(platform::Event::TRIGGERED, [](platform::Event&) {
            ModuleControl::getInstance().Flurry(FlurryType::FLURRY_LOGEVENT,
                                                FlurryType::FLURRY_SIGNACTIVITY_SIGN_EVENT);
            // Looked up at the tap, not captured, so the button holds no reference to the control
            // and does nothing once the control is cleared.
            if (auto c = SigninPanelControl::instance()) c->sendSignin();
        });
    }

    placePanel(p);
    showPanel();
}

void SignPanle::upDatatimes(const std::string& text) {
    if (captionT) captionT->setText(text);
}

void SignPanle::dispose() {
    // Keeps the view alive to the end of this method, even if a release below drops the last
    // outside reference.
    auto keep = self();
    killPanelTweens();
    // Cleared before it is released, so that instance() stops returning a control whose view is
    // going away.
    if (control_) control_->clear();
    control_.reset();
    items.clear();
    currentItem.reset();
    closeBtn.reset();
    captionT.reset();
    LobbyPopup::dispose();
}

} // namespace com::hall::sigin
