// The end of a hand, and what a new hand settles of the last one's pending steps.

#include "com/teenpatti/control/DeskControl.h"

#include "com/core/PlayerDataBase.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Weak.h"

namespace com::teenpatti::control {

using com::core::PlayerDataBase;
namespace msg = service::msg;

void DeskControl::gameOver(const msg::GameOver& m) {
    if (over_) settleGameOver(); // a second result for the same hand: the first is wound up
    auto v = view();
    auto& player = PlayerDataBase::instance();
    player.isIndesk = false;
    state_.seeVisible = false;
    v->seeButtonVisible(false);
    const int w = m.seat;
    state_.winAuthz = w;
    if (isLocal(w)) player.haveMoney = m.coins;
    changeautoState(false);
    auto& s = state_.seats[w];
    s.record.allWin += 1;
    s.record.haveMoney = m.coins; // its label shows it once the chips have arrived
    v->bannerShow(m.handName, s.position);
    kanpaiSeat(w, m.cards);
    if (s.position != 2) v->seatSpread(w);
    s.countdown = false;
    v->seatCountdown(w, false);
    sound("liangpai");
    PendingOver over;
    over.winner = w;
    over.token = ++nextToken_;
    over.collect = later(kCollect, &DeskControl::collectStep, over.token);
    over_ = std::move(over);
}

void DeskControl::collectStep(DeskControl& c, int token) {
    if (!c.over_ || c.over_->token != token) return;
    std::weak_ptr<DeskControl> self = c.weak_from_this();
    c.view()->collectChips(
        c.over_->winner,
        platform::weakCall(self, [token](DeskControl& d, double amount) { d.chipArrived(token, amount); }),
        platform::weakCall(self, [token](DeskControl& d) { d.collectDone(token); }));
}

void DeskControl::chipArrived(int token, double amount) {
    if (!over_ || over_->token != token || over_->collected) return;
    state_.pot -= amount;
    if (!state_.chips.empty()) state_.chips.erase(state_.chips.begin());
    view()->potText(state_.pot);
}

void DeskControl::collectDone(int token) {
    if (!over_ || over_->token != token || over_->collected) return;
    over_->collected = true;
    auto v = view();
    const int w = over_->winner;
    v->seatCoins(w, state_.seats[w].record.haveMoney);
    state_.pot = 0;
    v->potText(0);
    state_.chips.clear();
    over_->end = later(kHandEnd, &DeskControl::handEndStep, token);
}

void DeskControl::handEndStep(DeskControl& c, int token) {
    if (!c.over_ || c.over_->token != token) return;
    const int w = c.over_->winner;
    c.over_.reset();
    c.view()->bannerHide();
    c.foldOut(w, false); // the winner's cards go as in a fold; no loss is counted
}

void DeskControl::settleGameOver() {
    PendingOver over = std::move(*over_);
    over_.reset();
    if (over.collect) over.collect->cancel();
    if (over.end) over.end->cancel();
    auto v = view();
    if (!over.collected) v->seatCoins(over.winner, state_.seats[over.winner].record.haveMoney);
    v->clearChips(); // a collect in flight calls nothing more
    state_.chips.clear();
    state_.pot = 0;
    v->potText(0);
    v->bannerHide();
}

void DeskControl::settleForNewHand() {
    if (pk_) {
        // The duel's loser counts its loss; the new hand deals it in again.
        PendingPk pk = std::move(*pk_);
        pk_.reset();
        if (pk.gone) pk.gone->cancel();
        if (pk.end) pk.end->cancel();
        view()->pkHide();
        auto& loser = state_.seats[pk.loser];
        loser.record.allLoss += 1;
        loser.out = true;
        state_.winPokerStr.clear();
    }
    if (over_) settleGameOver();
}

void DeskControl::cancelPending() {
    for (auto* call : {pk_ ? &pk_->gone : nullptr, pk_ ? &pk_->end : nullptr,
                       over_ ? &over_->collect : nullptr, over_ ? &over_->end : nullptr})
        if (call && *call) (*call)->cancel();
    pk_.reset();
    over_.reset();
}

bool DeskControl::hasPendingSteps() const {
    return pk_.has_value() || over_.has_value();
}

} // namespace com::teenpatti::control
