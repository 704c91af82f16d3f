// Hands, turns, seeing, packing, bets and the PK result.

#include "com/teenpatti/control/DeskControl.h"

#include "com/core/PlayerDataBase.h"
#include "com/teenpatti/control/RaisePanelControl.h"
#include "com/teenpatti/service/SocketEnum.h"
#include "com/teenpatti/service/TableWire.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"

namespace com::teenpatti::control {

using com::core::PlayerDataBase;
using service::SocketEnum;
using service::TeenpattiSyncService;
namespace msg = service::msg;

// These values also decide whether presses count: onButton() accepts the automatic buttons only at
// exactly 1, so 0.3 both dims and disables them.
void DeskControl::setAutoButtonsAlpha(float alpha) {
    state_.autoAlpha = alpha;
    state_.foldAutoAlpha = alpha;
    view()->autoButtonsAlpha(alpha);
}

void DeskControl::updateOperationVisible(bool operation) {
    state_.operationShown = operation;
    view()->showOperationLayer(operation);
}

// With liveOnly set, seats that are out keep their marks; without it every occupied seat but the
// local one is cleared.
void DeskControl::hidePkMarks(bool liveOnly) {
    auto v = view();
    for (int i = 0; i < 5; ++i) {
        if (isLocal(i) || !state_.seats[i].occupied || (liveOnly && !live(i))) continue;
        state_.seats[i].pkMark = false;
        v->seatPkMark(i, false);
    }
}

void DeskControl::beginGame(int dealer) {
    // Must run first: it counts the loss of an unfinished duel and winds up the last result using
    // the old seat records. Its out flag on the duel's loser is then cleared by the loop below, so
    // that seat is dealt in.
    settleForNewHand();
    ++state_.hand;
    auto v = view();
    auto& player = PlayerDataBase::instance();
    v->waitingTip(false);
    v->clearChips();
    state_.chips.clear();
    state_.pot = 0;
    v->potText(0);
    state_.currBigZhuNum = 0;
    state_.currBigMangZhuNum = 0;
    // Turned true again in the deal only if the local seat is occupied, so a player who is just
    // watching can leave without being asked.
    player.isIndesk = false;
    state_.zhuangAuthz = dealer;
    setAutoButtonsAlpha(1);
    state_.operationAlpha = 0.3f;
    v->operationAlpha(state_.operationAlpha);
    showAutoLayer();
    state_.cardType.clear();
    v->cardTypeText("");
    v->bannerHide();
    for (int i = 0; i < 5; ++i) {
        auto& s = state_.seats[i];
        if (!s.occupied) continue;
        s.seen = false;
        s.out = false;
        s.cards = 0;
        v->seatSeen(i, false);
        s.alpha = 1;
        v->seatAlpha(i, 1);
        v->seatEmptyCards(i);
        s.dealer = false;
        v->seatDealer(i, false);
    }
    // Set after the loop, which clears the dealer flag on each occupied seat. The dealer is used
    // as an index here, so it must be 0 to 4.
    state_.seats[dealer].dealer = true;
    v->seatDealer(dealer, true);
    // Three passes; the multiplier is 3, not the number of seats, so the passes overlap.
    for (int pass = 0; pass < 3; ++pass) {
        for (int j = 0; j < 5; ++j) {
            auto& s = state_.seats[j];
            if (!s.occupied) continue;
            ++s.cards;
            // The delay is in tenths: seat 4 gets its first card at 0.4 while seat 0 gets its
            // second at 0.3, and the last possible card goes out at 1.0. Each occupied seat ends
            // with three cards.
            v->seatDeal(j, (3 * pass + j) / 10.0);
            if (isLocal(j)) player.isIndesk = true;
        }
    }
    state_.seeVisible = true;
    v->seeButtonVisible(true);
    sound("card");
}

void DeskControl::showOperation(const msg::Turn& m) {
    auto v = view();
    // Going through all five seats stops the previous countdown and leaves at most one running.
    for (int i = 0; i < 5; ++i) {
        state_.seats[i].countdown = i == m.seat;
        v->seatCountdown(i, i == m.seat);
    }
    if (!localLive()) setAutoButtonsAlpha(0.3f);
    if (isLocal(m.seat)) {
        // On automatic play the call is sent straight away and the countdown stopped; the
        // operation layer is not opened.
        if (state_.isAutoChaal) {
            showAutoLayer();
            TeenpattiSyncService::getInstance().sendMsg(SocketEnum::GENZHU);
            state_.seats[m.seat].countdown = false;
            v->seatCountdown(m.seat, false);
        } else {
            updateOperationVisible(true);
        }
        state_.operationAlpha = 1;
        v->operationAlpha(1);
        state_.isNeedOperation = true;
        // onButton() takes a PK press only at alpha 1, so passLun decides whether a duel can be
        // asked for this turn.
        state_.pkAlpha = m.passLun ? 1.0f : 0.3f;
        v->pkButtonAlpha(state_.pkAlpha);
        sound("hhts");
        return;
    }
    showAutoLayer();
    state_.pkAlpha = 1;
    v->pkButtonAlpha(1);
    state_.operationAlpha = 0.3f;
    v->operationAlpha(state_.operationAlpha);
    state_.isNeedOperation = false;
}

// Shared by kanPai(), gameOver() and finishPk(). The seat is marked seen even when readCards()
// gives nothing; only the faces are then left out.
void DeskControl::kanpaiSeat(int seat, const std::string& cards) {
    auto v = view();
    state_.seats[seat].seen = true;
    v->seatSeen(seat, true);
    const std::string faces = service::readCards(cards);
    if (!faces.empty()) v->seatFaces(seat, faces);
}

void DeskControl::kanPai(const msg::KanPai& m) {
    auto v = view();
    kanpaiSeat(m.seat, m.cards);
    if (isLocal(m.seat)) {
        state_.seeVisible = false;
        v->seeButtonVisible(false);
        state_.cardType = m.handName;
        v->cardTypeText(m.handName);
    }
    // A change of seen state changes what a call costs.
    if (state_.lastBetAuthz != -1) updateOperation(state_.lastBetAuthz, state_.lastBetNum);
}

// The one way out of a hand, for packing, leaving, a lost duel and the winner's clean-up. It does
// not check that the seat is live, so a caller that could fold a seat twice has to test that
// first.
void DeskControl::foldOut(int seat, bool countLoss) {
    auto v = view();
    if (isLocal(seat)) {
        PlayerDataBase::instance().isIndesk = false;
        state_.seeVisible = false;
        v->seeButtonVisible(false);
        raisePanel_->close();
        setAutoButtonsAlpha(0.3f);
        state_.isNeedOperation = false;
        state_.cardType.clear();
        v->cardTypeText("");
        // A local player who goes out while choosing a PK opponent drops the choice.
        if (state_.isPkState) {
            state_.isPkState = false;
            hidePkMarks(true);
        }
    }
    auto& s = state_.seats[seat];
    if (countLoss) s.record.allLoss += 1;
    s.out = true;
    s.alpha = 0.5f;
    v->seatAlpha(seat, s.alpha);
    v->seatSeen(seat, false);
    s.countdown = false;
    v->seatCountdown(seat, false);
    s.cards = 0;
    state_.qipaiauthz = seat;
    v->seatFold(seat);
}

void DeskControl::qiPai(int seat) {
    if (isLocal(seat)) platform::trace("table: the local seat packed");
    foldOut(seat, true);
}

// Both stakes are stored, but the seat pays the one that matches its own seen state: with stakes
// of 20 and 10, a seat that has looked pays 20 and a blind one 10.
void DeskControl::genZhu(const msg::Bet& m) {
    state_.currBigZhuNum = m.seenStake;
    state_.currBigMangZhuNum = m.blindStake;
    bet(m.seat, state_.seats[m.seat].seen ? m.seenStake : m.blindStake);
}

void DeskControl::addZhu(const msg::Bet& m) {
    genZhu(m);
    if (state_.isPkState) {
        state_.isPkState = false;
        hidePkMarks(true);
    }
}

void DeskControl::bet(int seat, double amount) {
    auto v = view();
    // Remembered so that kanPai() can work out the call amount again when a seat looks at its
    // cards between bets.
    state_.lastBetAuthz = seat;
    state_.lastBetNum = amount;
    updateOperation(seat, amount);
    // The local player's money is held both here and in the seat record, so a local bet has to
    // lower both.
    if (isLocal(seat)) PlayerDataBase::instance().haveMoney -= amount;
    auto& s = state_.seats[seat];
    s.record.haveMoney -= amount;
    v->seatCoins(seat, s.record.haveMoney);
    state_.pot += amount;
    // Beyond kMaxChips the pot still grows but no chip is added. The flight is given the new
    // total, while the other branch writes it directly.
    if (state_.chips.size() < kMaxChips) {
        state_.chips.push_back(amount);
        v->betFlight(seat, amount, state_.pot);
    } else {
        v->potText(state_.pot); // the table holds as many chips as it draws
    }
    sound("jiazhuchouma");
}

// Turns the last bet into the local player's call. With a base bet of 5, a seen bettor's 10 shows
// as 10 to a seen player and 5 to a blind one; a blind bettor's 5 shows as 10 to a seen player and
// 5 to a blind one.
void DeskControl::updateOperation(int seat, double n) {
    const double b = getCurrentRoomBasicBet();
    const bool bettorSeen = seat >= 0 && seat < 5 && state_.seats[seat].seen;
    double shown;
    if (bettorSeen) {
        shown = n <= 2 * b ? 2 * b : n;
        if (!localSeen()) shown /= 2;
    } else if (localSeen()) {
        shown = 2 * n;
    } else {
        shown = n <= b ? b : n;
    }
    state_.callAmount = service::amountText(shown);
    view()->callAmountText(state_.callAmount);
}

void DeskControl::biPai(const msg::BiPai& m) {
    if (pk_) finishPk(); // an earlier duel still running: its loser goes out first
    auto v = view();
    state_.isPkState = false;
    state_.winPokerStr = m.cards;
    state_.lossAuthz = m.loser;
    state_.winAuthz = m.winner;
    v->pkShow(m.loser, m.winner);
    for (int seat : {m.loser, m.winner}) {
        state_.seats[seat].countdown = false;
        v->seatCountdown(seat, false);
    }
    if (isLocal(m.loser) || isLocal(m.winner)) showAutoLayer();
    sound("jdpk");
    PendingPk pk;
    pk.loser = m.loser;
    pk.winner = m.winner;
    pk.cards = m.cards;
    pk.token = ++nextToken_;
    // Both calls carry the same token, so replacing or clearing the pending record makes both
    // steps do nothing.
    pk.gone = later(kPkGone, &DeskControl::pkGoneStep, pk.token);
    pk.end = later(kPkEnd, &DeskControl::pkEndStep, pk.token);
    pk_ = std::move(pk);
}

// Changes only the display; the loser stays in the hand until finishPk() folds the seat.
void DeskControl::pkGoneStep(DeskControl& c, int token) {
    if (!c.pk_ || c.pk_->token != token) return;
    c.view()->pkLoserGone();
}

void DeskControl::pkEndStep(DeskControl& c, int token) {
    if (!c.pk_ || c.pk_->token != token) return;
    c.finishPk();
}

void DeskControl::finishPk() {
    PendingPk pk = std::move(*pk_);
    // Moving from an optional leaves it engaged, so it must be reset. This is done before the
    // fold, so that hasPendingSteps() no longer counts this duel.
    pk_.reset();
    if (pk.gone) pk.gone->cancel();
    if (pk.end) pk.end->cancel();
    view()->pkHide();
    foldOut(pk.loser, true);
    // Without cards the winner is skipped, because kanpaiSeat() would mark the seat as seen even
    // with nothing to show.
    if (!pk.cards.empty()) kanpaiSeat(pk.winner, pk.cards);
    state_.winPokerStr.clear();
}

} // namespace com::teenpatti::control
