/*
 * Turns single calls such as bet() or gameOver() into the matching run of DeskView calls, so a
 * hand can be played on the views without a server. Seats come first, since sit() fills the
 * records and picks the local seat; then beginHand() resets the desk and deals, and turn(), bet(),
 * see(), fold() and pk() follow until gameOver(). No betting rules are checked, so the caller
 * decides order and amounts. Delayed parts wait in one queue, which the next beginHand() empties.
 * Input from the desk goes the other way, into a list of strings that the caller can compare.
 */
#pragma once

// A scripted table controller for the table's views: it plays hands through DeskView with the
// calls and delays the table controller uses, on whatever clock runs the juggler, and records
// what the desk reports. Tests and bench/table register it as the controller factory.

#include "com/core/util/JsonValue.h"
#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/view/DelayedSteps.h"
#include "platform/app/Weak.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Must be owned by a shared_ptr: the delayed steps start from weak_from_this(), and gameOver()
// calls shared_from_this(), which throws without an owner.
class ScriptedController : public com::teenpatti::control::DeskInput,
                           public std::enable_shared_from_this<ScriptedController> {
public:
    using DeskView = com::teenpatti::control::DeskView;
    using DeskButton = com::teenpatti::control::DeskButton;
    using SeatRecord = com::teenpatti::control::SeatRecord;

    explicit ScriptedController(const std::shared_ptr<DeskView>& view) : desk_(view) {}

    // Registers a factory that makes one of these for every new desk; `latest` follows it.
    static void registerFactory(std::weak_ptr<ScriptedController>* latest = nullptr) {
        // The factory keeps the bare `latest` pointer, so the weak_ptr it points to must outlive
        // the registration. Each new desk overwrites it.
        com::teenpatti::control::TableHooks::setControllerFactory(
            [latest](const std::shared_ptr<DeskView>& desk)
                -> std::shared_ptr<com::teenpatti::control::DeskInput> {
                auto table = std::make_shared<ScriptedController>(desk);
                if (latest) *latest = table;
                return table;
            });
    }

    std::vector<std::string> inputs; // "button:3", "raise:1:400", "dimmer", "head:3", "gift:3:rose"
    std::map<int, SeatRecord> seats;
    // Seat of the local player, -1 until the first sit(); later calls to sit() leave it alone.
    int local = -1;
    double pot = 0;
    // Set to false to record a Back press and stay at the table.
    bool leaveOnBack = true;

    // The raw pointer doesn't keep the view alive, so use it only while something else owns the
    // desk; it is null once the view is gone.
    DeskView* desk() const { return desk_.lock().get(); }
    std::shared_ptr<DeskView> deskShared() const { return desk_.lock(); }

    static SeatRecord record(const std::string& id, const std::string& name, double coins, double wins = 0,
                             double losses = 0) {
        SeatRecord r;
        r.playerId = id;
        r.playerName = name;
        r.haveMoney = coins;
        r.allWin = wins;
        r.allLoss = losses;
        return r;
    }

    // A player sits down; the first one is the local player and every seat turns to its place.
    void sit(int seat, const SeatRecord& r, const std::string& head) {
        auto d = deskShared();
        if (!d) return;
        d->seatInfoBox(seat, "s");
        d->seatInit(seat, r);
        d->seatVisible(seat, true);
        // Half alpha marks a seat outside the hand, as fold() does too; beginHand() brings it back
        // to 1.
        d->seatAlpha(seat, 0.5f);
        d->seatHead(seat, head);
        d->seatEmptyCards(seat);
        d->seatDealer(seat, false);
        seats[seat] = r;
        // Everything below runs once, for the first player. With local seat 3, seats 3, 4, 0, 1, 2
        // go to places 2, 3, 4, 0, 1, so the local player is always at place 2.
        if (local >= 0) return;
        local = seat;
        d->seatInfoBox(seat, "h");
        for (int k = 0; k < 5; ++k)
            d->seatPlace((local + k) % 5, (2 + k) % 5);
    }

    // Five players with heads 0..4 and the local player at `localSeat`.
    void seatFive(int localSeat = 0) {
        const char* names[5] = {"Asha", "Bilal", "Chitra", "Dev", "Esha"};
        // The local player has to sit first, because sit() takes the first one as local; the loop
        // then skips that seat.
        sit(localSeat, record("p" + std::to_string(localSeat), names[localSeat], 12000, 3, 1),
            std::to_string(localSeat));
        for (int s = 0; s < 5; ++s)
            if (s != localSeat)
                sit(s, record("p" + std::to_string(s), names[s], 9000 + 1000 * s, s, 2), std::to_string(s));
    }

    void waiting() {
        if (auto d = deskShared()) d->waitingTip(true);
    }

    void beginHand(int dealer) {
        auto d = deskShared();
        if (!d) return;
        // Without this, a pk() or gameOver() step still waiting from the last hand could fold a
        // seat or hide the banner in the new one.
        steps_.cancelAll(); // a new hand: nothing of the last one runs on
        d->waitingTip(false);
        d->clearChips();
        pot = 0;
        d->potText(0);
        d->autoButtonsAlpha(1);
        d->operationAlpha(0.3f);
        d->showOperationLayer(false);
        d->cardTypeText("");
        d->bannerHide();
        for (auto& [seat, r] : seats) {
            d->seatSeen(seat, false);
            d->seatAlpha(seat, 1);
            d->seatEmptyCards(seat);
            d->seatDealer(seat, false);
        }
        d->seatDealer(dealer, true);
        // One card per seat and round, 0.1 s apart: seat 0 gets its cards at 0, 0.3 and 0.6 s,
        // seat 4 at 0.4, 0.7 and 1.0 s. An empty seat's slot passes unused, so the other delays
        // don't shift.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 5; ++j)
                if (seats.count(j)) d->seatDeal(j, (3 * i + j) * 0.1);
        d->seeButtonVisible(true);
        d->playGameSound("card");
    }

    void turn(int seat, bool pkAllowed = true) {
        auto d = deskShared();
        if (!d) return;
        // Going through all five seats stops the previous player's countdown as the new one
        // starts.
        for (int s = 0; s < 5; ++s)
            d->seatCountdown(s, s == seat);
        if (seat == local) {
            d->showOperationLayer(true);
            d->operationAlpha(1);
            d->pkButtonAlpha(pkAllowed ? 1 : 0.3f);
            d->playGameSound("hhts");
        } else {
            d->showOperationLayer(false);
            d->pkButtonAlpha(1);
            d->operationAlpha(0.3f);
        }
    }

    void bet(int seat, double amount) {
        auto d = deskShared();
        if (!d) return;
        // The seat must have sat down before: seats[seat] adds a blank record for an unknown one,
        // and beginHand() would then deal to it.
        seats[seat].haveMoney -= amount;
        d->seatCoins(seat, seats[seat].haveMoney);
        pot += amount;
        // The pot passed here already includes this bet: with 200 in the pot, a bet of 100 sends
        // 100 and 300.
        d->betFlight(seat, amount, pot);
        d->callAmountText(com::core::util::numberText(amount));
        d->playGameSound("jiazhuchouma");
    }

    // `hand` is shown for the local seat only; for other seats it is ignored.
    void see(int seat, const std::string& cards, const std::string& hand) {
        auto d = deskShared();
        if (!d) return;
        d->seatSeen(seat, true);
        d->seatFaces(seat, cards);
        if (seat == local) {
            d->seeButtonVisible(false);
            d->cardTypeText(hand);
        }
    }

    // Changes only how the seat looks: its record stays, so it is dealt in again next hand. pk()
    // uses it for the loser and gameOver() for the winner at the end.
    void fold(int seat) {
        auto d = deskShared();
        if (!d) return;
        if (seat == local) {
            d->seeButtonVisible(false);
            d->raiseClose();
            d->autoButtonsAlpha(0.3f);
            d->cardTypeText("");
        }
        d->seatAlpha(seat, 0.5f);
        d->seatSeen(seat, false);
        d->seatCountdown(seat, false);
        d->seatFold(seat);
    }

    void pk(int loser, int winner, const std::string& winnerCards = "") {
        auto d = deskShared();
        if (!d) return;
        d->pkShow(loser, winner);
        d->seatCountdown(loser, false);
        d->seatCountdown(winner, false);
        d->playGameSound("jdpk");
        later(3.0, [](ScriptedController& t) {
            if (auto v = t.deskShared()) v->pkLoserGone();
        });
        // Both delays count from the call to pk(), so this runs one second after the loser goes.
        // Empty winnerCards leave the winner's cards as they were.
        later(4.0, [loser, winner, winnerCards](ScriptedController& t) {
            auto v = t.deskShared();
            if (!v) return;
            v->pkHide();
            t.fold(loser);
            if (!winnerCards.empty()) t.see(winner, winnerCards, "");
        });
    }

    void gameOver(int winner, double coins, const std::string& hand, const std::string& cards,
                  int winnerPosition) {
        auto d = deskShared();
        if (!d) return;
        // `coins` is the winner's new total, not the amount won. The record changes now, the text
        // on the seat only when the chips are collected.
        seats[winner].haveMoney = coins;
        seats[winner].allWin += 1;
        d->bannerShow(hand, winnerPosition);
        d->seatSeen(winner, true);
        d->seatFaces(winner, cards);
        d->seatSpread(winner);
        d->seatCountdown(winner, false);
        d->playGameSound("liangpai");
        later(0.5, [winner, coins](ScriptedController& t) {
            auto v = t.deskShared();
            if (!v) return;
            // The desk is handed these callbacks, so they hold the controller weakly and do
            // nothing once it is gone.
            std::weak_ptr<ScriptedController> weak = t.shared_from_this();
            v->collectChips(
                winner,
                [weak](double amount) {
                    if (auto s = weak.lock()) {
                        s->pot -= amount;
                        if (auto w = s->deskShared()) w->potText(s->pot);
                    }
                },
                [weak, winner, coins] {
                    auto s = weak.lock();
                    if (!s) return;
                    ++s->collectsDone;
                    auto w = s->deskShared();
                    if (!w) return;
                    w->seatCoins(winner, coins);
                    // Ends the pot at exactly 0, whatever the amounts reported on the way added up
                    // to.
                    s->pot = 0;
                    w->potText(0);
                    s->later(1.0, [winner](ScriptedController& u) {
                        if (auto x = u.deskShared()) x->bannerHide();
                        u.fold(winner);
                    });
                });
        });
    }

    // Finished chip collections, counted even if the desk has gone by then.
    int collectsDone = 0;

    // --- DeskInput ---
    void onButton(DeskButton button) override {
        inputs.push_back("button:" + std::to_string(int(button)));
        if (button == DeskButton::Back && leaveOnBack) com::teenpatti::control::TableHooks::leave();
    }
    // Records the choice and closes the raise panel, but places no bet; the caller does that with
    // bet().
    void onRaiseAmount(int index, const std::string& text) override {
        inputs.push_back("raise:" + std::to_string(index) + ":" + text);
        if (auto d = deskShared()) d->raiseClose();
    }
    void onRaiseDimmerReleased() override {
        inputs.push_back("dimmer");
        if (auto d = deskShared()) d->raiseClose();
    }
    void onHeadTapped(int seat) override { inputs.push_back("head:" + std::to_string(seat)); }
    void onGiftChosen(int target, const std::string& kind) override {
        inputs.push_back("gift:" + std::to_string(target) + ":" + kind);
    }
    std::optional<SeatRecord> seatRecord(int seat) const override {
        auto it = seats.find(seat);
        if (it == seats.end()) return std::nullopt;
        return it->second;
    }

    std::size_t pendingSteps() const { return steps_.pendingCount(); }

private:
    template <class F> void later(double seconds, F fn) {
        // The step gets the controller as its argument and captures no `this`, so a queued step
        // does not keep the controller alive.
        steps_.add(platform::weakCall(weak_from_this(), std::move(fn)), seconds);
    }
    std::weak_ptr<DeskView> desk_;
    com::teenpatti::view::DelayedSteps steps_;
};
