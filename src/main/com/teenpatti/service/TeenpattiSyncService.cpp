/*
 * Keeps the one table connection and turns its traffic into calls on the listener of the moment.
 * conn arms a timer and opens the socket; once connected, the join message goes out, and the first
 * snapshot that is applied disarms the timer. A late snapshot, a lost socket or a join that cannot
 * be sent all end in lost, which closes the socket and offers the way out through leaveTable.
 * Received messages go from dataFun to dispatch, which parses every handled payload except the raw
 * info text before the listener sees it.
 */
#include "com/teenpatti/service/TeenpattiSyncService.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/PlayerDataBase.h"
#include "com/teenpatti/control/TableFeedback.h"
#include "com/teenpatti/service/SocketEnum.h"
#include "com/teenpatti/service/TableMessages.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Trace.h"
#include "platform/app/Weak.h"

namespace com::teenpatti::service {

using control::TableFeedback;
using Outcome = TeenpattiSyncService::Outcome;

namespace {

// Logs the code, the reason and the size, but leaves the payload itself out of the trace.
void traceDrop(int code, const char* reason, std::size_t length) {
    platform::trace("table: dropped message " + std::to_string(code) + " (" + reason + "), " +
                    std::to_string(length) + " bytes");
}

// Runs the handler when the message reads, else traces the drop.
template <class T, class F> Outcome apply(int code, const RawMessage& m, msg::Parsed<T> parsed, F handler) {
    // The parsers return either a T or a Drop with its reason, so the handler runs only on a
    // complete value and a bad message leaves the listener untouched.
    if (auto* drop = std::get_if<msg::Drop>(&parsed)) {
        traceDrop(code, drop->reason, m.length);
        return Outcome::Dropped;
    }
    handler(std::get<T>(parsed));
    return Outcome::Applied;
}

} // namespace

TeenpattiSyncService& TeenpattiSyncService::getInstance() {
    static std::shared_ptr<TeenpattiSyncService> instance = [] {
        std::shared_ptr<TeenpattiSyncService> s(new TeenpattiSyncService());
        // init has to wait until the shared_ptr owns the object: weak_from_this gives an empty
        // pointer inside the constructor, and the callbacks would then be tied to nothing.
        s->init();
        return s;
    }();
    return *instance;
}

void TeenpattiSyncService::init() {
    // This object owns syncService_, which receives these callbacks, so they get a weak pointer; a
    // strong one would make the two keep each other alive.
    auto self = weak_from_this();
    SyncService::Callbacks cb;
    cb.dataCallback =
        platform::weakCall(self, [](TeenpattiSyncService& s, const RawMessage& m) { s.dataFun(m); });
    cb.connSuccess = platform::weakCall(self, [](TeenpattiSyncService& s) { s.onConnSuccess(); });
    cb.lost = platform::weakCall(self, [](TeenpattiSyncService& s, SyncService::Loss) { s.lost(); });
    syncService_ = SyncService::create(std::move(cb));
}

void TeenpattiSyncService::conn(const std::string& host, int port) {
    // A second conn would otherwise leave the first attempt's timer running, and it would cut off
    // the new connection.
    cancelJoinTimer();
    // Armed before the socket is opened, so that a loss reported while conn is still running finds
    // the timer and cancels it.
    joinTimer_ = platform::Juggler::main().delayCall(
        platform::weakCall(weak_from_this(),
                           [](TeenpattiSyncService& s) {
                               platform::trace("table: no table snapshot in time");
                               s.lost();
                           }),
        kJoinTimeout);
    syncService_->conn(host, port);
}

void TeenpattiSyncService::failToConnect() {
    platform::trace("table: no address for this room");
    lost();
}

bool TeenpattiSyncService::sendMsg(int code, std::string_view payload) {
    auto text = frameText(code, payload);
    if (!text) {
        platform::trace("table: not sent: the payload of code " + std::to_string(code) +
                        " holds a separator");
        return false;
    }
    text->resize(text->size() - 3); // the transport adds the terminator
    if (syncService_->sendMsg(*text)) return true;
    platform::trace("table: code " + std::to_string(code) + " could not be sent");
    // This alert carries no action, unlike the one in lost: a single failed write does not take
    // the player away from the table.
    TableFeedback::current().alert(kConnectionLost, {});
    return false;
}

void TeenpattiSyncService::closeSocket() {
    cancelJoinTimer();
    syncService_->closeSocket();
}

bool TeenpattiSyncService::joinPending() const {
    return joinTimer_ && joinTimer_->pending();
}

void TeenpattiSyncService::cancelJoinTimer() {
    if (joinTimer_) joinTimer_->cancel();
    joinTimer_.reset();
}

void TeenpattiSyncService::onConnSuccess() {
    const std::string& id = com::core::PlayerDataBase::instance().playerId;
    if (!sendMsg(SocketEnum::JOINDESK, id)) {
        // Never traced: the id. A join that cannot go out leaves nothing to wait for.
        lost();
        return;
    }
    com::core::ModuleControl::getInstance().Flurry(com::core::FlurryType::FLURRY_STARTTIMED,
                                                   com::core::FlurryType::FLURRY_STARTTIMED_INDESK);
}

void TeenpattiSyncService::lost() {
    // Closing also cancels the join timer, so a loss before the snapshot is not reported a second
    // time as a time-out.
    closeSocket();
    auto& feedback = TableFeedback::current();
    feedback.hideBusy();
    feedback.alert(kConnectionLost, [] { getInstance().leaveTable(); });
}

void TeenpattiSyncService::leaveTable() {
    // With a listener, leaving is handed over entirely to backToHall. The steps below serve a loss
    // with no listener set, for example when failToConnect runs before a visit has one.
    if (auto l = listener()) {
        l->backToHall();
        return;
    }
    closeSocket();
    auto& player = com::core::PlayerDataBase::instance();
    player.isIndesk = false;
    player.isInGame = false;
}

void TeenpattiSyncService::dataFun(const RawMessage& message) {
    // The locked pointer is held until the end of the function, so the listener outlives its own
    // handler even if that handler ends the visit.
    auto desk = listener();
    if (!desk) {
        platform::trace("table: message " + std::to_string(readInt(message.code).value_or(0)) +
                        " with no table, dropped");
        return;
    }
    const int code = readInt(message.code).value_or(0);
    // Only an applied snapshot counts as having joined. One that was dropped leaves the timer
    // running, and the time-out then takes the connection-loss path.
    if (dispatch(*desk, message) == Outcome::Applied && code == SocketEnum::initDeskI) cancelJoinTimer();
}

Outcome TeenpattiSyncService::dispatch(TableListener& desk, const RawMessage& m) {
    using S = SocketEnum;
    const int code = readInt(m.code).value_or(0);
    const std::string& p = m.payload;
    switch (code) {
    // The text goes on unparsed, so this code is never reported as Dropped.
    case S::infoI:
        desk.info(p);
        return Outcome::Applied;
    case S::initDeskI:
        return apply(code, m, msg::parseInitDesk(p), [&](const msg::InitDesk& d) { desk.initDesk(d); });
    case S::beginGameI:
        return apply(code, m, msg::parseSeat(p), [&](int seat) { desk.beginGame(seat); });
    case S::gameOverI:
        return apply(code, m, msg::parseGameOver(p), [&](const msg::GameOver& g) { desk.gameOver(g); });
    case S::exitDeskI:
        return apply(code, m, msg::parseSeat(p), [&](int seat) { desk.exitDesk(seat); });
    case S::autoExitDeskI:
        return apply(code, m, msg::parseRemoval(p), [&](const msg::Removal& r) { desk.autoExitDeskI(r); });
    case S::timeoutAutoExitDeskI:
        return apply(code, m, msg::parseRemoval(p),
                     [&](const msg::Removal& r) { desk.timeoutAutoExitDeskI(r); });
    case S::siteDownI:
        return apply(code, m, msg::parseSiteDown(p), [&](const msg::Seat& s) { desk.siteDown(s); });
    case S::showOperationI:
        return apply(code, m, msg::parseTurn(p), [&](const msg::Turn& t) { desk.showOperation(t); });
    case S::genZhuI:
        return apply(code, m, msg::parseBet(p), [&](const msg::Bet& b) { desk.genZhu(b); });
    case S::addZhuI:
        return apply(code, m, msg::parseBet(p), [&](const msg::Bet& b) { desk.addZhu(b); });
    case S::kanPaiI:
        return apply(code, m, msg::parseKanPai(p), [&](const msg::KanPai& k) { desk.kanPai(k); });
    case S::biPaiI:
        return apply(code, m, msg::parseBiPai(p), [&](const msg::BiPai& b) { desk.biPai(b); });
    case S::qiPaiI:
        return apply(code, m, msg::parseSeat(p), [&](int seat) { desk.qiPai(seat); });
    case S::skillI:
        return apply(code, m, msg::parseSkill(p), [&](const msg::Skill& s) { desk.skill(s); });
    case S::newTishiI:
        desk.newTishiI(msg::parseNotice(p));
        return Outcome::Applied;
    default:
        return Outcome::Ignored; // joinDeskI, standUpI, the auto-chaal echoes, chat, unknown codes
    }
}

} // namespace com::teenpatti::service
