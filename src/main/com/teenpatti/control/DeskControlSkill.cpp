// The player's buttons, the PK choice and gifts.

#include "com/teenpatti/control/DeskControl.h"

#include "com/core/FlurryType.h"
#include "com/core/PlayerDataBase.h"
#include "com/teenpatti/control/RaisePanelControl.h"
#include "com/teenpatti/control/TableFeedback.h"
#include "com/teenpatti/service/SocketEnum.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"

namespace com::teenpatti::control {

using com::core::FlurryType;
using com::core::PlayerDataBase;
using service::SocketEnum;
using service::TeenpattiSyncService;
namespace msg = service::msg;

namespace {
void send(int code, const std::string& payload = {}) {
    TeenpattiSyncService::getInstance().sendMsg(code, payload);
}
} // namespace

// Sets the flag and its display together. Nothing is sent here: showOperation() reads the flag
// when the local turn comes, and gameOver() clears it.
void DeskControl::changeautoState(bool on) {
    state_.isAutoChaal = on;
    view()->autoChaalShown(on);
}

void DeskControl::onButton(DeskButton button) {
    auto keep = shared_from_this(); // a press may lead the desk, and so this controller, away
    auto v = view();
    switch (button) {
    case DeskButton::See:
        // The button is not hidden on the press; kanPai() hides it when the local seat is reported
        // as seen.
        if (!state_.seeVisible) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_SEEPOCKER_EVENT);
        send(SocketEnum::KANPAI);
        return;
    case DeskButton::Fold:
        if (!state_.isNeedOperation) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_GIVEUP_EVENT);
        send(SocketEnum::QIPAI);
        // The controls close at once, but the seat is not marked out and no loss is counted here.
        // That is left to foldOut(), which qiPai() calls.
        state_.isNeedOperation = false;
        showAutoLayer();
        state_.seeVisible = false;
        v->seeButtonVisible(false);
        raisePanel_->close();
        setAutoButtonsAlpha(0.3f);
        state_.cardType.clear();
        v->cardTypeText("");
        return;
    case DeskButton::Raise:
        if (!state_.isNeedOperation) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_RAISE_EVENT);
        state_.isNeedOperation = false;
        raisePanel_->open();
        return;
    case DeskButton::Pk: {
        // The alpha doubles as the enabled state. It is only ever set to 1 or 0.3, so the exact
        // comparison holds.
        if (state_.pkAlpha != 1 || !state_.isNeedOperation) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_PK_EVENT);
        state_.isPkState = true;
        // With two live seats there is nothing to choose, so the request goes out at once. If
        // seats 1 and 4 are live and the local seat is 1, the payload is "4".
        if (liveCount() == 2) {
            int target = -1;
            for (int i = 0; i < 5; ++i)
                if (live(i) && !isLocal(i)) target = i;
            if (target >= 0) {
                send(SocketEnum::BIPAI, std::to_string(target));
                showAutoLayer();
                return;
            }
        }
        // With more opponents, each live one is marked and onHeadTapped() sends the choice.
        // isNeedOperation stays set here because that method requires it.
        for (int i = 0; i < 5; ++i) {
            if (!live(i) || isLocal(i)) continue;
            state_.seats[i].pkMark = true;
            v->seatPkMark(i, true);
        }
        return;
    }
    case DeskButton::Chaal:
        logEvent(FlurryType::FLURRY_DESKACTIVITY_CHAAL_EVENT);
        if (state_.isNeedOperation) {
            send(SocketEnum::GENZHU);
            state_.isNeedOperation = false;
            // False also clears marks on seats that have gone out since they were marked.
            hidePkMarks(false);
            if (state_.playerAuthz >= 0) {
                state_.seats[state_.playerAuthz].countdown = false;
                v->seatCountdown(state_.playerAuthz, false);
            }
        }
        showAutoLayer();
        return;
    case DeskButton::FoldAuto:
        // Packs without waiting for the turn. Dimming to 0.3 makes a second press fail this test,
        // while autoAlpha is left as it was.
        if (!localLive() || state_.foldAutoAlpha != 1) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_GIVEUP_EVENT);
        send(SocketEnum::QIPAI);
        state_.foldAutoAlpha = 0.3f;
        v->foldAutoAlpha(0.3f);
        return;
    case DeskButton::Auto:
        if (state_.autoAlpha != 1) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_AUTOBIT_EVENT);
        changeautoState(true);
        return;
    case DeskButton::CancelChaal:
        if (state_.autoAlpha != 1) return;
        logEvent(FlurryType::FLURRY_DESKACTIVITY_CANCELAUTOBIT_EVENT);
        changeautoState(false);
        return;
    case DeskButton::Back:
        // The flag is true while the local player is dealt in and has not folded. Only then is the
        // player asked first; otherwise the desk is left directly.
        if (PlayerDataBase::instance().isIndesk) {
            TableFeedback::current().ask(kExitQuestion,
                                         [] { TeenpattiSyncService::getInstance().leaveTable(); });
            return;
        }
        backToHall();
        return;
    }
}

// Only the index counts; the text of the amount is ignored. The extra reference keeps the
// controller alive until the panel has handled the choice.
void DeskControl::onRaiseAmount(int index, const std::string&) {
    auto keep = shared_from_this();
    raisePanel_->choose(index);
}

void DeskControl::onRaiseDimmerReleased() {
    raisePanel_->dimmerReleased();
}

void DeskControl::onHeadTapped(int seat) {
    if (seat < 0 || seat > 4) return;
    // A tap counts only during a PK choice, on a marked seat, and while an action is still owed.
    // Clearing isNeedOperation next stops a second tap from sending another request.
    if (!state_.isPkState || !state_.seats[seat].pkMark || !state_.isNeedOperation) return;
    state_.isNeedOperation = false;
    send(SocketEnum::BIPAI, std::to_string(seat));
    showAutoLayer();
    hidePkMarks(false);
}

// The payload is sender seat, target seat and kind, joined by commas: seat 2 giving "rose" to seat
// 4 sends "2,4,rose".
void DeskControl::onGiftChosen(int targetSeat, const std::string& kind) {
    send(SocketEnum::SKILL,
         std::to_string(state_.playerAuthz) + "," + std::to_string(targetSeat) + "," + kind);
}

void DeskControl::skill(const msg::Skill& m) {
    // A gift may name a seat that is out of range or empty; the view then gets -1 for that end.
    auto seatOrNone = [this](int seat) {
        return seat >= 0 && seat < 5 && state_.seats[seat].occupied ? seat : -1;
    };
    view()->gift(seatOrNone(m.from), seatOrNone(m.to), m.kind);
}

} // namespace com::teenpatti::control
