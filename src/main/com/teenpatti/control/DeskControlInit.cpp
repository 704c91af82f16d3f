// The controller's life, the table snapshot, seating, forced exits, notices and leaving.

#include "com/core/util/InstanceSlot.h"
#include "com/teenpatti/control/DeskControl.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/core/datas/RoomConditionData.h"
#include "com/teenpatti/control/RaisePanelControl.h"
#include "com/teenpatti/control/TableFeedback.h"
#include "com/teenpatti/service/SocketEnum.h"
#include "com/teenpatti/service/TeenpattiSyncService.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"

namespace com::teenpatti::control {

using com::core::PlayerDataBase;
using service::TeenpattiSyncService;
namespace msg = service::msg;

namespace {

using Instance = com::core::util::InstanceSlot<DeskControl>;

// Shows nothing; a collect has no chips to fly, so it ends at once.
class NoView : public DeskView {
public:
    void seatInit(int, const SeatRecord&) override {}
    void seatHead(int, const std::string&) override {}
    void seatInfoBox(int, const std::string&) override {}
    void seatPlace(int, int) override {}
    void seatVisible(int, bool) override {}
    void seatAlpha(int, float) override {}
    void seatCoins(int, double) override {}
    void seatVacate(int) override {}
    void seatSnapshotCards(int) override {}
    void seatDeal(int, double) override {}
    void seatFold(int) override {}
    void seatFaces(int, const std::string&) override {}
    void seatSpread(int) override {}
    void seatEmptyCards(int) override {}
    void seatSeen(int, bool) override {}
    void seatCountdown(int, bool) override {}
    void seatDealer(int, bool) override {}
    void seatPkMark(int, bool) override {}
    void showOperationLayer(bool) override {}
    void operationAlpha(float) override {}
    void pkButtonAlpha(float) override {}
    void autoButtonsAlpha(float) override {}
    void foldAutoAlpha(float) override {}
    void autoChaalShown(bool) override {}
    void callAmountText(const std::string&) override {}
    void seeButtonVisible(bool) override {}
    void cardTypeText(const std::string&) override {}
    void raiseAmounts(const std::vector<std::string>&) override {}
    void raiseOpen(const std::vector<bool>&) override {}
    void raiseClose() override {}
    void bannerShow(const std::string&, int) override {}
    void bannerHide() override {}
    void potText(double) override {}
    void snapshotChips(const std::vector<double>&) override {}
    void betFlight(int, double, double) override {}
    void clearChips() override {}
    // The per-chip callback goes unused, because collectDone() zeroes the pot and the chip list
    // itself. The done callback must still run: it leads to collectDone(), which schedules the
    // step that ends the hand.
    void collectChips(int, std::function<void(double)>, std::function<void()> done) override {
        if (done) done();
    }
    void pkShow(int, int) override {}
    void pkLoserGone() override {}
    void pkHide() override {}
    void gift(int, int, const std::string&) override {}
    void waitingTip(bool) override {}
    void playGameSound(const std::string&) override {}
};

} // namespace

DeskControl::DeskControl() : raisePanel_(std::make_unique<RaisePanelControl>(*this)) {
    for (int i = 0; i < 5; ++i)
        state_.seats[i].position = i; // seat i stands at position i until the local seat is known
}

// The new object goes straight into a shared_ptr, because later(), backToHall() and onButton()
// need weak_from_this() or shared_from_this() to work. The desk is held weakly, so the controller
// does not keep its view alive.
std::shared_ptr<DeskControl> DeskControl::create(const std::shared_ptr<DeskView>& desk) {
    std::shared_ptr<DeskControl> c(new DeskControl());
    c->desk_ = desk;
    Instance::setInstance(c);
    TeenpattiSyncService::getInstance().setListener(c);
    return c;
}

std::shared_ptr<DeskControl> DeskControl::instance() {
    return Instance::instance();
}

DeskControl::~DeskControl() {
    cancelPending();
    // The weak instance of this controller has already expired; a live one is a newer visit's.
    if (!Instance::instance()) TeenpattiSyncService::getInstance().closeSocket();
}

// Callers never test for null: once the desk is gone they get one shared NoView, built on first
// use. Methods that keep the result in a local also keep the desk alive until they return.
std::shared_ptr<DeskView> DeskControl::view() const {
    static const std::shared_ptr<DeskView> none = std::make_shared<NoView>();
    auto d = desk_.lock();
    return d ? d : none;
}

// The range check comes before the seat is read, so a local seat of -1, meaning not yet known,
// gives false. A seat that is occupied but out, such as one that has just sat down or packed, is
// not live either.
bool DeskControl::live(int seat) const {
    if (seat < 0 || seat > 4) return false;
    const auto& s = state_.seats[seat];
    return s.occupied && !s.out;
}

bool DeskControl::localLive() const {
    return live(state_.playerAuthz);
}

// Before the local seat is known this is false, so call amounts are worked out as for a player who
// has not looked.
bool DeskControl::localSeen() const {
    return state_.playerAuthz >= 0 && state_.seats[state_.playerAuthz].seen;
}

int DeskControl::liveCount() const {
    int n = 0;
    for (int i = 0; i < 5; ++i)
        n += live(i) ? 1 : 0;
    return n;
}

void DeskControl::sound(const char* name) {
    view()->playGameSound(name);
}

void DeskControl::logEvent(const char* name) {
    com::core::ModuleControl::getInstance().Flurry(com::core::FlurryType::FLURRY_LOGEVENT, name);
}

// The step is a plain function that gets the controller and a token. Each step compares the token
// with the one in its pending record and returns if they differ, so a call left from an earlier
// duel or hand changes nothing.
std::shared_ptr<platform::DelayedCall> DeskControl::later(double seconds, void (*step)(DeskControl&, int),
                                                          int token) {
    return platform::Juggler::main().delayCall(
        platform::weakCall(weak_from_this(), [step, token](DeskControl& c) { step(c, token); }), seconds);
}

// An unknown room or a negative base bet gives 0. updateOperation() then has no minimum to apply
// and works from the bet itself.
double DeskControl::getCurrentRoomBasicBet() const {
    auto room = com::core::datas::RoomConditionData::instance().getConditionByID(
        PlayerDataBase::instance().playerRoomId);
    if (!room) return 0;
    const auto b = room->basicBit();
    return b < 0 ? 0 : double(b);
}

std::optional<SeatRecord> DeskControl::seatRecord(int seat) const {
    if (seat < 0 || seat > 4 || !state_.seats[seat].occupied) return std::nullopt;
    return state_.seats[seat].record;
}

// Takes over a table snapshot. Only the seats listed in the message are rewritten; the pot and
// chips are assigned, not added, so a second snapshot does not count them twice.
void DeskControl::initDesk(const msg::InitDesk& m) {
    auto v = view();
    TableFeedback::current().hideBusy();
    v->bannerHide();
    for (const auto& e : m.seats) {
        const int i = e.seat.seat;
        auto& s = state_.seats[i];
        s.record = e.seat.record;
        s.head = e.seat.head;
        s.occupied = true;
        v->seatInit(i, s.record);
        v->seatHead(i, s.head);
        v->seatEmptyCards(i);
        s.cards = 0;
        // A folded seat gets the same half alpha and out flag that foldOut() gives.
        if (e.folded) {
            s.alpha = 0.5f;
            s.out = true;
            v->seatAlpha(i, s.alpha);
        } else {
            // A hand in progress: its cards lie face down; the seat keeps its out flag, so it does
            // not count as live until the next hand begins.
            v->seatSnapshotCards(i);
            s.cards = 3;
        }
    }
    state_.pot = m.pot;
    v->potText(state_.pot);
    state_.chips = m.chips; // replaces what a snapshot before put down
    v->snapshotChips(state_.chips);
    // The raise amounts are optional; without them the panel is not touched.
    if (m.raises) raisePanel_->setAmounts(*m.raises);
    // Visibility is set for all five seats, so a seat that nobody occupies is hidden even though
    // the message does not list it.
    for (int i = 0; i < 5; ++i) {
        state_.seats[i].visible = state_.seats[i].occupied;
        v->seatVisible(i, state_.seats[i].visible);
    }
    v->waitingTip(true);
}

// Seats a player for the next hand: the seat is occupied but out and dimmed, and beginGame()
// clears both when it deals the seat in.
void DeskControl::siteDown(const msg::Seat& m) {
    auto v = view();
    const int i = m.seat;
    auto& s = state_.seats[i];
    v->seatInfoBox(i, "s");
    s.record = m.record;
    s.head = m.head;
    v->seatInit(i, s.record);
    s.visible = true;
    v->seatVisible(i, true);
    s.occupied = true;
    s.out = true;
    s.alpha = 0.5f;
    v->seatAlpha(i, s.alpha);
    v->seatHead(i, s.head);
    v->seatEmptyCards(i);
    s.cards = 0;
    s.dealer = false;
    v->seatDealer(i, false);
    // -1 means the local seat is still unknown. Once it is set, later arrivals stop here and the
    // layout does not turn again.
    if (state_.playerAuthz != -1) return;

    // The visit's first seat-down is the local player's: every seat turns so that it is drawn at
    // the bottom centre.
    v->seatInfoBox(i, "h");
    state_.playerAuthz = i;
    if (m.record.playerId != PlayerDataBase::instance().playerId)
        platform::trace("table: the first seat-down names another player; it is taken as the local seat");
    // The local seat gets position 2 and the others follow in order. With i = 3, seats 3, 4, 0, 1,
    // 2 get positions 2, 3, 4, 0, 1, so each position is used once.
    for (int k = 0; k < 5; ++k) {
        const int seat = (i + k) % 5;
        state_.seats[seat].position = (2 + k) % 5;
        v->seatPlace(seat, state_.seats[seat].position);
    }
}

void DeskControl::exitDesk(int seat) {
    // This has to come before the reset below, since live() reads the flags that the reset wipes.
    // A seat that is already out is not folded again and counts no second loss.
    if (live(seat)) foldOut(seat, true);
    auto& s = state_.seats[seat];
    // The position belongs to the place at the table, not to the player, so it outlives the reset.
    // Without this the next player here would lose the place set by siteDown().
    const int position = s.position;
    s = SeatState{};
    s.position = position;
    view()->seatVacate(seat);
}

// Folds the seat only if it is still live, so a player who has already packed does not count the
// loss twice. For the local seat the socket is closed before the alert, and leaving is handed to
// the alert as its callback.
void DeskControl::removal(const msg::Removal& m) {
    if (live(m.seat)) foldOut(m.seat, true);
    if (!isLocal(m.seat)) return; // another seat stays seated until it leaves
    TeenpattiSyncService::getInstance().closeSocket();
    TableFeedback::current().alert(m.text, [] { TeenpattiSyncService::getInstance().leaveTable(); });
}

void DeskControl::autoExitDeskI(const msg::Removal& m) {
    removal(m);
}

void DeskControl::timeoutAutoExitDeskI(const msg::Removal& m) {
    removal(m);
}

void DeskControl::newTishiI(const msg::Notice& m) {
    auto& feedback = TableFeedback::current();
    // Only this kind ends the visit, closing the socket before the alert is put up. Other notices
    // show their text with an empty callback and leave the connection alone.
    if (m.kind == service::SocketEnum::Tishi_returnHall) {
        feedback.hideBusy();
        TeenpattiSyncService::getInstance().closeSocket();
        feedback.alert(m.text, [] { TeenpattiSyncService::getInstance().leaveTable(); });
        return;
    }
    feedback.alert(m.text, {});
}

void DeskControl::info(const std::string& text) {
    TableFeedback::current().alert(text, {});
}

void DeskControl::backToHall() {
    auto keep = shared_from_this(); // the leave hook disposes the desk that owns this controller
    TeenpattiSyncService::getInstance().closeSocket();
    auto& player = PlayerDataBase::instance();
    player.isIndesk = false;
    player.isInGame = false;
    // Closing the socket and clearing the flags is repeated on every call, but after one
    // successful leave the hook is not run again.
    if (left_) return;
    const auto bgType = player.loadBgType;
    // Set before the hook runs and put back if the hook reports failure, so a failed leave keeps
    // the old value and a later press can try again.
    player.loadBgType = 2;
    if (TableHooks::leave())
        left_ = true;
    else
        player.loadBgType = bgType;
}

} // namespace com::teenpatti::control
