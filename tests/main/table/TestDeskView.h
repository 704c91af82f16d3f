/*
 * Stands in for the table's view in controller tests: calls made through the DeskView interface
 * change plain public fields at once, and the tests read those fields back. Many of the calls also
 * append a line to the log, stamped with the main juggler's time, so a test can measure the gap
 * between two events. Effects that take time go through after(), which books them on that same
 * juggler. Card landings and chip collection carry a generation number taken when they were
 * booked, and they do nothing if the seat or the chip pile has been reset since. Tests should
 * obtain the object from create(), which also builds the labels that draw() refreshes.
 */
#pragma once

// A desk for the controller's tests: it keeps what the controller told it to show, the sounds and
// a timed log, and ends each animation after its real duration on the main juggler (a dealt card
// lands 0.3 s after its delay, a fold's clean-up runs 0.4 s later, bet chips land in 0.5 s, collect
// chip j lands at j x 0.03 + 0.3 s, a gift flies 1 s and its clip plays 2 s), so the controller's
// timings hold as they will for the real desk. It draws a plain table (a backdrop, the seats' names
// and coins, the pot and the call amount) for screenshots through the real root.

#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/service/TableWire.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace table_test {

using com::teenpatti::control::SeatRecord;

class TestDeskView : public platform::Sprite, public com::teenpatti::control::DeskView {
public:
    // Label origins indexed by drawn position, not by seat number. Position 2 is the bottom
    // middle, where the tests expect the local seat.
    static constexpr float kPositions[5][2] = {{100, 100}, {50, 400}, {600, 570}, {1240, 400}, {1200, 100}};

    struct Seat {
        bool visible = false;
        float alpha = 1;
        int position = -1; // never placed
        std::string infoBox = "s";
        SeatRecord record;
        bool initialised = false;
        // Empty until seatInit or seatCoins sets it, and again after seatVacate. It is separate
        // from record.haveMoney, because the shown coins may lag behind the booked ones: a
        // winner's label waits for the chips.
        std::optional<double> coinsLabel;
        std::string head;
        int cards = 0;  // card sprites held
        int landed = 0; // dealt cards that have arrived
        int snapshots = 0;
        std::string faces;
        int spreads = 0;
        bool seen = false;
        // Counts changes from hidden to shown, so repeating seatSeen(seat, true) adds nothing.
        int seenPops = 0;
        bool countdown = false;
        bool dealer = false;
        bool pkMark = false;
        // Outlives the reset in seatVacate, unlike the other counters here.
        int vacated = 0;
        int folds = 0;
        // Trails folds by 0.4 s, since seatFold counts the fold at once and the clean-up when its
        // delay ends.
        int cleanups = 0;
    };
    struct Gift {
        int from, to;
        std::string kind;
        bool landed = false, gone = false;
    };

    std::array<Seat, 5> seats{};
    bool operationShown = true;
    float operationAlphaV = 0.3f, pkAlpha = 1, autoAlpha = 1, foldAutoAlphaV = 1;
    bool autoChaalOn = false;
    std::string callAmount, cardType;
    bool seeVisible = false;
    std::vector<std::string> raiseTexts;
    std::optional<std::vector<bool>> raiseShownFlags; // set while the panel is open
    std::optional<std::pair<std::string, int>> banner;
    std::string pot = "0";
    int pulses = 0;
    std::vector<double> chips;
    int collects = 0;
    struct Pk {
        int loser, winner;
        bool loserGone = false;
    };
    std::optional<Pk> pk;
    int pkShows = 0;
    // Runs inside pkShow after pk is set but before the "pk:" event is logged, so a test can look
    // at the state at the very start of a duel.
    std::function<void(int loser, int winner)> onPkShow;
    std::vector<Gift> gifts;
    bool tip = false;
    std::vector<std::string> sounds;
    std::vector<std::pair<double, std::string>> log; // main-juggler time, event

    static std::shared_ptr<TestDeskView> create() {
        auto v = platform::make<TestDeskView>();
        v->build();
        return v;
    }

    static double now() { return platform::Juggler::main().elapsedTime(); }
    // When an event (exact text) was logged, or -1.
    double when(const std::string& event) const {
        // Returns the first match, so a test that repeats an event has to clear the log before
        // timing the later one.
        for (const auto& [t, e] : log)
            if (e == event) return t;
        return -1;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& [t, e] : log)
            n += e == event ? 1 : 0;
        return n;
    }

    // --- Seats ---
    void seatInit(int seat, const SeatRecord& r) override {
        if (!ok(seat)) return;
        seats[seat].record = r;
        seats[seat].initialised = true;
        seats[seat].coinsLabel = r.haveMoney;
        note("init:" + std::to_string(seat));
        draw();
    }
    void seatHead(int seat, const std::string& head) override {
        if (ok(seat)) seats[seat].head = head;
    }
    void seatInfoBox(int seat, const std::string& layout) override {
        if (ok(seat)) seats[seat].infoBox = layout;
    }
    // The position is stored unchecked and draw() uses it as an index into kPositions, so it must
    // not exceed 4. A negative value falls back to the seat's own index.
    void seatPlace(int seat, int position) override {
        if (!ok(seat)) return;
        seats[seat].position = position;
        draw();
    }
    void seatVisible(int seat, bool v) override {
        if (!ok(seat)) return;
        seats[seat].visible = v;
        draw();
    }
    void seatAlpha(int seat, float a) override {
        if (ok(seat)) seats[seat].alpha = a;
    }
    void seatCoins(int seat, double coins) override {
        if (!ok(seat)) return;
        seats[seat].coinsLabel = coins;
        note("coins:" + std::to_string(seat) + ":" + com::teenpatti::service::amountText(coins));
        draw();
    }
    void seatVacate(int seat) override {
        if (!ok(seat)) return;
        // Cards still in flight to the old player must not land on the emptied seat.
        ++cardGen_[seat];
        Seat& s = seats[seat];
        // Saved before the reset wipes the seat: the count has to accumulate across visits, and
        // the place at the table belongs to the seat, not to the player leaving it.
        const int vacated = s.vacated + 1, position = s.position;
        s = Seat{};
        s.vacated = vacated;
        s.position = position;
        note("vacate:" + std::to_string(seat));
        draw();
    }
    void seatSnapshotCards(int seat) override {
        if (!ok(seat)) return;
        // Set, not added, so a repeated snapshot still leaves three cards. These cards never flew,
        // so landed stays as it was.
        seats[seat].cards = 3;
        ++seats[seat].snapshots;
    }
    void seatDeal(int seat, double delay) override {
        if (!ok(seat)) return;
        // The card is held from the moment it is dealt, while landed follows at delay + 0.3 s.
        // With a delay of 0.1 the "landed" event comes 0.4 s after the "deal" event.
        ++seats[seat].cards;
        note("deal:" + std::to_string(seat) + "@" + com::teenpatti::service::amountText(delay));
        // Copied now and compared on landing: if seatVacate or seatEmptyCards has raised the
        // seat's number in between, the card is ignored.
        const int gen = cardGen_[seat];
        after(delay + 0.3, [seat, gen](TestDeskView& v) {
            if (v.cardGen_[seat] != gen) return;
            ++v.seats[seat].landed;
            v.note("landed:" + std::to_string(seat));
        });
    }
    void seatFold(int seat) override {
        if (!ok(seat)) return;
        ++seats[seat].folds;
        seats[seat].cards = 0;
        seats[seat].faces.clear();
        note("fold:" + std::to_string(seat));
        // The clean-up only counts and logs. The cards were already dropped above, so a new hand
        // dealt within these 0.4 s keeps its cards.
        after(0.4, [seat](TestDeskView& v) {
            ++v.seats[seat].cleanups;
            v.note("cleanup:" + std::to_string(seat));
        });
    }
    void seatFaces(int seat, const std::string& cards) override {
        // Faces need three held cards and a text that readCards can parse. After a fold the seat
        // holds none, so faces arriving then change nothing and log nothing.
        if (!ok(seat) || seats[seat].cards < 3 || com::teenpatti::service::readCards(cards).empty()) return;
        seats[seat].faces = cards;
        note("faces:" + std::to_string(seat));
    }
    void seatSpread(int seat) override {
        if (ok(seat)) ++seats[seat].spreads;
    }
    void seatEmptyCards(int seat) override {
        if (!ok(seat)) return;
        ++cardGen_[seat];
        seats[seat].cards = 0;
        seats[seat].landed = 0;
        seats[seat].faces.clear();
    }
    void seatSeen(int seat, bool shown) override {
        if (!ok(seat)) return;
        if (shown && !seats[seat].seen) ++seats[seat].seenPops;
        seats[seat].seen = shown;
    }
    void seatCountdown(int seat, bool running) override {
        if (ok(seat)) seats[seat].countdown = running;
    }
    void seatDealer(int seat, bool shown) override {
        if (ok(seat)) seats[seat].dealer = shown;
    }
    void seatPkMark(int seat, bool shown) override {
        if (ok(seat)) seats[seat].pkMark = shown;
    }

    // --- Action area ---
    void showOperationLayer(bool operation) override { operationShown = operation; }
    void operationAlpha(float a) override { operationAlphaV = a; }
    void pkButtonAlpha(float a) override { pkAlpha = a; }
    // Sets both values, so a separate dimming of the Pack button through foldAutoAlpha lasts only
    // until the next call here.
    void autoButtonsAlpha(float a) override { autoAlpha = foldAutoAlphaV = a; }
    void foldAutoAlpha(float a) override { foldAutoAlphaV = a; }
    void autoChaalShown(bool on) override { autoChaalOn = on; }
    void callAmountText(const std::string& t) override {
        callAmount = t;
        draw();
    }
    void seeButtonVisible(bool v) override { seeVisible = v; }
    void cardTypeText(const std::string& t) override { cardType = t; }
    void raiseAmounts(const std::vector<std::string>& texts) override { raiseTexts = texts; }
    void raiseOpen(const std::vector<bool>& shown) override { raiseShownFlags = shown; }
    void raiseClose() override { raiseShownFlags.reset(); }

    // --- Banner, pot, chips ---
    void bannerShow(const std::string& hand, int position) override {
        banner = {hand, position};
        note("banner:" + hand);
    }
    void bannerHide() override {
        // Logged only if a banner was up, so a redundant hide leaves no event to upset the
        // timings.
        if (banner) note("bannerHide");
        banner.reset();
    }
    void potText(double p) override {
        pot = com::teenpatti::service::amountText(p);
        draw();
    }
    void snapshotChips(const std::vector<double>& amounts) override {
        // Replacing the pile ends any collection still running, whose remaining landings would
        // otherwise eat into the new chips.
        ++chipGen_;
        chips = amounts;
    }
    // The chip and the pot count at once, without waiting for a flight. p is the new pot total,
    // not an increment.
    void betFlight(int seat, double amount, double p) override {
        chips.push_back(amount);
        pot = com::teenpatti::service::amountText(p);
        ++pulses;
        note("bet:" + std::to_string(seat) + ":" + com::teenpatti::service::amountText(amount));
        draw();
    }
    void clearChips() override {
        ++chipGen_;
        chips.clear();
    }
    // Each landing takes the front chip. All but the last report their amount through arrived, and
    // the last calls done instead. Three chips land at 0.30, 0.33 and 0.36 s, giving two arrived
    // calls and one done.
    void collectChips(int winner, std::function<void(double)> arrived, std::function<void()> done) override {
        ++collects;
        note("collect:" + std::to_string(winner));
        // A new number also cancels an earlier collection, so neither its arrived nor its done
        // runs any more.
        const int gen = ++chipGen_;
        const size_t n = chips.size();
        // With no chips done runs synchronously, before this call returns, and no "collected"
        // event is logged.
        if (n == 0) {
            if (done) done();
            return;
        }
        for (size_t j = 0; j < n; ++j) {
            after(double(j) * 0.03 + 0.3, [j, n, gen, arrived, done](TestDeskView& v) {
                if (v.chipGen_ != gen || v.chips.empty()) return;
                const double amount = v.chips.front();
                v.chips.erase(v.chips.begin());
                if (j + 1 < n) {
                    if (arrived) arrived(amount);
                } else {
                    // The number of landings was fixed at the start, so chips bet during the
                    // collection are swept away with the last one.
                    v.chips.clear();
                    // Logged before done, so whatever done triggers appears after it in the log.
                    v.note("collected");
                    if (done) done();
                }
            });
        }
    }

    // --- PK ---
    void pkShow(int loser, int winner) override {
        if (!ok(loser) || !ok(winner)) return;
        pk = Pk{loser, winner};
        ++pkShows;
        if (onPkShow) onPkShow(loser, winner);
        note("pk:" + std::to_string(loser) + ">" + std::to_string(winner));
    }
    void pkLoserGone() override {
        if (pk) pk->loserGone = true;
        // Logged whether or not a duel is showing, unlike "pkHide", so a count of this event shows
        // how often the step ran.
        note("pkGone");
    }
    void pkHide() override {
        if (pk) note("pkHide");
        pk.reset();
    }

    // --- Gifts, tip, sounds ---
    void gift(int from, int to, const std::string& kind) override {
        gifts.push_back({from, to, kind});
        // The steps keep an index because a later gift may reallocate the vector. Entries must
        // therefore stay in place until their 3 s are over.
        const size_t i = gifts.size() - 1;
        note("gift:" + std::to_string(from) + ">" + std::to_string(to) + ":" + kind);
        after(1, [i](TestDeskView& v) { v.gifts[i].landed = true; });
        after(3, [i](TestDeskView& v) { v.gifts[i].gone = true; });
    }
    void waitingTip(bool shown) override { tip = shown; }
    void playGameSound(const std::string& name) override {
        sounds.push_back(name);
        note("sound:" + name);
    }

    ~TestDeskView() override = default;

private:
    static bool ok(int seat) { return seat >= 0 && seat <= 4; }
    void note(const std::string& e) { log.emplace_back(now(), e); }

    // fn receives the view as its argument instead of capturing this, which leaves the question of
    // whether the view still exists to weakCall.
    template <class F> void after(double seconds, F fn) {
        platform::Juggler::main().delayCall(platform::weakCall(self<TestDeskView>(), fn), seconds);
    }

    // A plain table for screenshots: backdrop, one label per visible seat, the pot and the call.
    void build() {
        addChild(platform::make<platform::Quad>(1440, 900, 0x1d5c45));
        platform::TextFormat f("Verdana", 26, 0xFFFFFF);
        for (int i = 0; i < 5; ++i) {
            labels_[i] = platform::make<platform::TextField>(260, 80, "", f);
            labels_[i]->setWordWrap(true);
            addChild(labels_[i]);
        }
        potLabel_ = platform::make<platform::TextField>(300, 50, "", f);
        potLabel_->setPosition(580, 285);
        addChild(potLabel_);
        callLabel_ = platform::make<platform::TextField>(400, 50, "", f);
        callLabel_->setPosition(980, 800);
        addChild(callLabel_);
        draw();
    }
    void draw() {
        // Without build() there are no labels yet. The seat labels are made before this one, so
        // its presence covers them too.
        if (!potLabel_) return;
        for (int i = 0; i < 5; ++i) {
            const Seat& s = seats[i];
            const int p = s.position < 0 ? i : s.position;
            labels_[i]->setPosition(kPositions[p][0], kPositions[p][1]);
            labels_[i]->setVisible(s.visible);
            labels_[i]->setText(s.record.playerName + "\n" +
                                com::teenpatti::service::amountText(s.coinsLabel.value_or(0)));
        }
        potLabel_->setText("Pot " + pot);
        callLabel_->setText(callAmount.empty() ? "" : "Chaal " + callAmount);
    }

    std::array<std::shared_ptr<platform::TextField>, 5> labels_;
    std::shared_ptr<platform::TextField> potLabel_, callLabel_;
    // One number per seat, raised whenever its cards are discarded by seatVacate or
    // seatEmptyCards; seatDeal's landings compare against it.
    std::array<int, 5> cardGen_{};
    // Raised by snapshotChips, clearChips and collectChips, but not by betFlight, so a bet does
    // not stop a running collection.
    int chipGen_ = 0;
};

} // namespace table_test
