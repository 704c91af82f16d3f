#pragma once

// The seam between the table's controller and its screen. The controller (DeskControl) keeps the
// table's state and tells a passive view what to show through DeskView, by the server's seat
// number 0..4; the view reports the player's presses through DeskInput and never decides whether
// a press acts (the controller's flags do). A view ignores, and traces, a seat outside 0..4.
//
// Who makes what (TableHooks): the table screen builds its desk (which implements DeskView),
// then asks the registered controller factory for the desk's controller, then asks the
// registered connector to open the table connection. The controller reaches the lobby again
// through the leave hook the table's root sets. Until a factory is registered the desk has no
// controller and its back button asks the leave hook directly.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace com::teenpatti::control {

// One seated player as the server describes it (amounts already read as numbers).
struct SeatRecord {
    std::string playerId;
    std::string playerName; // as received; the view stores at most 10 characters
    double haveMoney = 0;
    double allWin = 0;
    double allLoss = 0;
    bool operator==(const SeatRecord&) const = default;
};

// The buttons of the desk.
enum class DeskButton {
    See,         // kanpaiB
    Fold,        // foldB (operation layer)
    Raise,       // raiseB
    Pk,          // pkB
    Chaal,       // chaalB
    FoldAuto,    // foldautoB (auto layer)
    Auto,        // autoB
    CancelChaal, // cancelChaalB
    Back,        // deskMenuB
};

// What the desk reports to its controller. Every call may come at any time the player can
// touch; the controller decides whether it acts.
class DeskInput {
public:
    virtual ~DeskInput() = default;
    virtual void onButton(DeskButton button) = 0;
    // An amount button of the raise panel: its index 0..4 and the text it shows.
    virtual void onRaiseAmount(int index, const std::string& text) = 0;
    // A touch ended on the raise panel's dimmer.
    virtual void onRaiseDimmerReleased() = 0;
    // A touch ended on a seat's head while its PK mark shows.
    virtual void onHeadTapped(int seat) = 0;
    // A gift button of the seat profile popup: the popup's target seat and the gift kind.
    virtual void onGiftChosen(int targetSeat, const std::string& kind) = 0;
    // What the seat profile popup shows of a seat (none for an empty or unknown seat).
    virtual std::optional<SeatRecord> seatRecord(int seat) const = 0;
};

class DeskView {
public:
    virtual ~DeskView() = default;

    // --- Seats (server seat numbers) ---
    // The seat's record: name (stored cut to 10, shown cut to 8 with "…"), id, coins label
    // (the short amount text), counts. Leaves the head alone.
    virtual void seatInit(int seat, const SeatRecord& record) = 0;
    // The head from a head value: "0".."5" a built-in avatar, a longer text a picture address
    // ("%$" standing for "&"), empty no picture.
    virtual void seatHead(int seat, const std::string& head) = 0;
    // The info box below the head ("s") or beside it ("h", the local seat).
    virtual void seatInfoBox(int seat, const std::string& layout) = 0;
    // Draws the seat at screen position 0..4 and lays out its cards, dealer mark, seen badge and
    // gift button for that position, at once (cards it already holds move to their places).
    virtual void seatPlace(int seat, int position) = 0;
    virtual void seatVisible(int seat, bool visible) = 0;
    // 1 in the hand, 0.5 out of it.
    virtual void seatAlpha(int seat, float alpha) = 0;
    virtual void seatCoins(int seat, double coins) = 0;
    // Empties the seat: hidden, labels emptied, badge, marks and countdown hidden, cards and
    // head picture removed (a late picture download is dropped).
    virtual void seatVacate(int seat) = 0;
    // Three face-down cards of a hand in progress (table snapshot), at the seat's places.
    virtual void seatSnapshotCards(int seat) = 0;
    // One new face-down card flying from the deal point after `delay` seconds.
    virtual void seatDeal(int seat, double delay) = 0;
    // The seat's cards fly to the fold point; its card layer is emptied 0.4 s later (only the
    // cards this fold moved).
    virtual void seatFold(int seat) = 0;
    // Turns the seat's cards face up from a card text ("s,v;s,v;s,v"); fewer than three cards
    // or a text that does not read turns none.
    virtual void seatFaces(int seat, const std::string& cardText) = 0;
    // The show-down spread of the winner's cards for its screen position.
    virtual void seatSpread(int seat) = 0;
    // Removes the seat's cards at once, cancelling their pending tweens and clean-ups.
    virtual void seatEmptyCards(int seat) = 0;
    // The seen badge: pops in when it was hidden (no second pop), or hides.
    virtual void seatSeen(int seat, bool shown) = 0;
    // The turn countdown: restart and play, or stop and hide.
    virtual void seatCountdown(int seat, bool running) = 0;
    virtual void seatDealer(int seat, bool shown) = 0;
    virtual void seatPkMark(int seat, bool shown) = 0;

    // --- Action area ---
    // The operation layer when true, else the auto layer; never both.
    virtual void showOperationLayer(bool operation) = 0;
    virtual void operationAlpha(float alpha) = 0;
    virtual void pkButtonAlpha(float alpha) = 0;
    // The auto layer's three buttons (Pack, Auto, Cancel Chaal) together.
    virtual void autoButtonsAlpha(float alpha) = 0;
    // The auto layer's Pack alone.
    virtual void foldAutoAlpha(float alpha) = 0;
    // Cancel Chaal and its caption when on, Auto and its caption when off.
    virtual void autoChaalShown(bool on) = 0;
    // The call amount on the PK, Chaal, Auto and Cancel Chaal buttons.
    virtual void callAmountText(const std::string& text) = 0;
    virtual void seeButtonVisible(bool visible) = 0;
    virtual void cardTypeText(const std::string& text) = 0;

    // --- Raise panel ---
    // The five amounts of the table snapshot as texts to show; an empty text hides its button.
    virtual void raiseAmounts(const std::vector<std::string>& texts) = 0;
    // Opens the panel with the given buttons shown (five flags, lever 1..4 and rush).
    virtual void raiseOpen(const std::vector<bool>& shown) = 0;
    virtual void raiseClose() = 0;

    // --- Banner, pot and chips ---
    // The hand-type banner of a hand name at the banner place of a screen position.
    virtual void bannerShow(const std::string& handName, int position) = 0;
    virtual void bannerHide() = 0;
    // The pot label (grouped whole numbers; a pot with a fraction without commas), no pulse.
    virtual void potText(double pot) = 0;
    // Replaces the chips on the table by one chip per amount at random points of the chip area
    // (at most 200 are drawn).
    virtual void snapshotChips(const std::vector<double>& amounts) = 0;
    // A chip of the amount flies from the seat to the chip area; the pot label shows `pot`
    // and pulses.
    virtual void betFlight(int seat, double amount, double pot) = 0;
    // Removes every chip at once, cancelling a collect in flight (which then calls nothing).
    virtual void clearChips() = 0;
    // Every chip flies to the winner seat; `arrived(amount)` for each chip but the last as it
    // lands, then `done()` when the last lands (at once when there is none).
    virtual void collectChips(int winnerSeat, std::function<void(double amount)> arrived,
                              std::function<void()> done) = 0;

    // --- PK duel ---
    // Shows the PK layer and starts the duel of two seats; the view puts the seat at the lower
    // screen position on the left.
    virtual void pkShow(int loserSeat, int winnerSeat) = 0;
    // The loser's portrait vanishes (3 s into the duel).
    virtual void pkLoserGone() = 0;
    // Hides the PK layer and restores the loser's portrait.
    virtual void pkHide() = 0;

    // --- Gifts, waiting tip, sounds ---
    // A gift flying from one seat to another (-1: none) and its clip at the target.
    virtual void gift(int fromSeat, int toSeat, const std::string& kind) = 0;
    // The tip shown while the player waits for the next hand.
    virtual void waitingTip(bool shown) = 0;
    // One table sound effect ("card", "hhts", "jiazhuchouma", "liangpai", "jdpk").
    virtual void playGameSound(const std::string& name) = 0;
};

// The table's registration points, filled at module entry.
class TableHooks {
public:
    using ControllerFactory =
        std::function<std::shared_ptr<DeskInput>(const std::shared_ptr<DeskView>& desk)>;
    // Opens the table connection for a new table screen; what it returns lives as long as the
    // screen (the GameSceneControl).
    using Connector = std::function<std::shared_ptr<void>()>;

    static void setControllerFactory(ControllerFactory factory);
    static void setConnector(Connector connector);
    // What the controller calls to go back to the lobby (the table facade's cutoverGame with
    // "Dravik_hall"); set by the table's root, cleared when it goes.
    static void setLeaveHook(std::function<void()> hook);

    // The desk's controller, or null when no factory is registered.
    static std::shared_ptr<DeskInput> makeController(const std::shared_ptr<DeskView>& desk);
    static std::shared_ptr<void> connect();
    // Runs the leave hook; false when none is set.
    static bool leave();

    static void resetForTests();
};

} // namespace com::teenpatti::control
