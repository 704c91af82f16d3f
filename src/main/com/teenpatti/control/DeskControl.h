#pragma once

// The table controller: one per table visit, made by the desk (the view, which owns it) and
// reached by the dispatcher through instance(). It keeps the table as the client knows it and
// turns every server message into what the passive view shows; the view reports the player's
// presses, and the controller's flags decide whether a press acts.
//
// Its operations are spread over several files by topic: DeskControlInit (snapshot, seating,
// forced exits, notices, leaving), DeskControlStartGame (hands, turns, seeing, packing, bets,
// the PK result), DeskControlSkill (the player's buttons and gifts) and DeskControlGameOver.
//
// Delayed steps (the PK result, the end of a hand) belong to the hand that started them: a new
// hand settles what is still pending and cancels the rest, so nothing of one hand acts on the
// next, and nothing runs once the controller is gone.

#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/service/TableListener.h"
#include "com/teenpatti/service/TableMessages.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DelayedCall;
}

namespace com::teenpatti::control {

class RaisePanelControl;

// One seat as the controller knows it (server seat numbers 0..4).
struct SeatState {
    bool occupied = false;
    bool out = true; // out of the running hand (a seat starts so)
    bool seen = false;
    SeatRecord record;
    std::string head;
    int position = 0; // screen position 0..4 (the local seat is drawn at 2)
    int cards = 0;    // card sprites the seat holds
    bool dealer = false;
    bool pkMark = false;
    bool countdown = false;
    bool visible = false;
    float alpha = 1;
    bool operator==(const SeatState&) const = default;
};

struct TableState {
    int playerAuthz = -1; // the local seat, from the visit's first seat-down
    int zhuangAuthz = -1;
    bool isNeedOperation = false;
    bool isPkState = false;
    bool isAutoChaal = false;
    double currBigZhuNum = 0;     // the stake of a seen player
    double currBigMangZhuNum = 0; // the stake of a blind player
    int lastBetAuthz = -1;        // the last bet of the visit (kept across hands)
    double lastBetNum = -1;
    int lossAuthz = -1;
    int winAuthz = -1;
    std::string winPokerStr;
    int qipaiauthz = -1;
    double pot = 0;
    std::vector<double> chips; // the chips on the table, at most kMaxChips
    std::array<std::optional<double>, 5> raiseAmounts{};
    // The action area as last shown.
    bool operationShown = true;
    float operationAlpha = 0.3f;
    float pkAlpha = 1;
    float autoAlpha = 1;     // Auto and Cancel Chaal
    float foldAutoAlpha = 1; // the auto layer's Pack
    bool seeVisible = false;
    bool raiseOpen = false;
    std::string callAmount;
    std::string cardType;
    int hand = 0; // counts the hands begun in this visit
    std::array<SeatState, 5> seats{};
    bool operator==(const TableState&) const = default;
};

class DeskControl : public DeskInput,
                    public service::TableListener,
                    public std::enable_shared_from_this<DeskControl> {
public:
    static constexpr std::size_t kMaxChips = service::msg::InitDesk::kMaxChips;
    static constexpr double kPkGone = 3;    // the loser's portrait vanishes
    static constexpr double kPkEnd = 4;     // the duel ends, the loser folds
    static constexpr double kCollect = 0.5; // chips start to the winner
    static constexpr double kHandEnd = 1;   // after the last chip: the winner is wound up
    static constexpr const char* kExitQuestion = "You are in the game.\nAre you sure to exit?";
    static constexpr const char* kNoCoins = "You do not have enough coins!";

    // Makes the controller of a desk (null: no view, as for the fuzzer) and makes it instance()
    // and the table connection's listener.
    static std::shared_ptr<DeskControl> create(const std::shared_ptr<DeskView>& desk);
    // The controller of the current visit, or null.
    static std::shared_ptr<DeskControl> instance();
    // Cancels its steps and, when no newer visit has begun, closes the table connection.
    ~DeskControl() override;

    // --- Server messages (TableListener: read and checked by the dispatcher) ---
    void initDesk(const service::msg::InitDesk& m) override;
    void siteDown(const service::msg::Seat& m) override;
    void beginGame(int dealer) override;
    void showOperation(const service::msg::Turn& m) override;
    void kanPai(const service::msg::KanPai& m) override;
    void qiPai(int seat) override;
    void genZhu(const service::msg::Bet& m) override;
    void addZhu(const service::msg::Bet& m) override;
    void biPai(const service::msg::BiPai& m) override;
    void gameOver(const service::msg::GameOver& m) override;
    void exitDesk(int seat) override;
    void autoExitDeskI(const service::msg::Removal& m) override;
    void timeoutAutoExitDeskI(const service::msg::Removal& m) override;
    void newTishiI(const service::msg::Notice& m) override;
    void info(const std::string& text) override;
    void skill(const service::msg::Skill& m) override;

    // --- Operations ---
    // Leaves for the lobby: closes the connection, clears the in-desk and in-game flags and asks
    // the table's leave hook (once per visit); without a hook it only closes and clears.
    void backToHall() override;
    void changeautoState(bool on);
    // The operation layer when true, else the auto layer.
    void updateOperationVisible(bool operation);
    // The call amount on the buttons for a bet of `amount` by `seat`.
    void updateOperation(int seat, double amount);
    // The room's base stake: basicBit of the player's room, 0 when negative or unknown.
    double getCurrentRoomBasicBet() const;

    // --- DeskInput ---
    void onButton(DeskButton button) override;
    void onRaiseAmount(int index, const std::string& text) override;
    void onRaiseDimmerReleased() override;
    void onHeadTapped(int seat) override;
    void onGiftChosen(int targetSeat, const std::string& kind) override;
    std::optional<SeatRecord> seatRecord(int seat) const override;

    const TableState& state() const { return state_; }
    // Delayed steps of this controller still waiting (tests and the fuzzer).
    bool hasPendingSteps() const;

private:
    friend class RaisePanelControl;
    DeskControl();

    // The view, or one that shows nothing (no view, or the view is gone).
    std::shared_ptr<DeskView> view() const;
    bool isLocal(int seat) const { return seat >= 0 && seat == state_.playerAuthz; }
    bool localLive() const;
    bool localSeen() const;
    bool live(int seat) const;
    int liveCount() const;
    void sound(const char* name);
    static void logEvent(const char* name);
    std::shared_ptr<platform::DelayedCall> later(double seconds, void (*step)(DeskControl&, int), int token);

    // Seat steps shared by several handlers.
    void kanpaiSeat(int seat, const std::string& cards);
    // A seat goes out of the hand (a pack, a lost PK, an exit, the winner at the end of a hand).
    void foldOut(int seat, bool countLoss);
    void hidePkMarks(bool liveOnly);
    void setAutoButtonsAlpha(float alpha);
    void showAutoLayer() { updateOperationVisible(false); }
    void bet(int seat, double amount);
    void removal(const service::msg::Removal& m);

    // The PK result and the end of a hand, with the steps still to come.
    struct PendingPk {
        int loser = -1, winner = -1;
        std::string cards;
        int token = 0;
        std::shared_ptr<platform::DelayedCall> gone, end;
    };
    struct PendingOver {
        int winner = -1;
        int token = 0;
        bool collected = false;
        std::shared_ptr<platform::DelayedCall> collect, end;
    };
    static void pkGoneStep(DeskControl& c, int token);
    static void pkEndStep(DeskControl& c, int token);
    static void collectStep(DeskControl& c, int token);
    static void handEndStep(DeskControl& c, int token);
    void chipArrived(int token, double amount);
    void collectDone(int token);
    // Runs the rest of a PK at once (a second result came).
    void finishPk();
    // What a new hand keeps of the last one's pending steps; the rest is cancelled.
    void settleForNewHand();
    void settleGameOver();
    void cancelPending();

    std::weak_ptr<DeskView> desk_;
    TableState state_;
    std::unique_ptr<RaisePanelControl> raisePanel_;
    std::optional<PendingPk> pk_;
    std::optional<PendingOver> over_;
    int nextToken_ = 0;
    bool left_ = false;
};

} // namespace com::teenpatti::control
