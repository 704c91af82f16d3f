#pragma once

#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/view/DelayedSteps.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace com::teenpatti::view {

class Chip;
class DeskMenu;
class GamePkEffects;
class LabelButton;
class Player;
class PlayerInfoPanel;
class RaisePanel;

// The table: background, five seats, pot and chips, the action buttons, hand-type banners, the
// PK overlay, the raise panel and a top layer for popups and gifts. A passive view: the table's
// controller drives it through DeskView by server seat number, and it reports presses to the
// DeskInput it is given. Every delayed step, tween, clip and download it starts ends with it.
class Desk : public platform::Sprite, public control::DeskView {
public:
    Desk();
    ~Desk() override;

    // The controller that hears the presses (none: the back button leaves by itself).
    void setInput(std::shared_ptr<control::DeskInput> input) { input_ = std::move(input); }
    const std::shared_ptr<control::DeskInput>& input() const { return input_; }

    static const std::array<platform::Point, 5>& screenPositions();
    static platform::Point bannerPlace(int position);
    // The banner of a hand name ("Trail", "Pure Sequence", "Sequence", "Color", "Pair"; any other
    // text a high card).
    static std::string bannerFor(const std::string& handName);

    // Layers, bottom to top.
    std::shared_ptr<platform::Sprite> deskLayer, playerLayer, operationLayer, autoLayer, game_win_sprite,
        pkLayer, topLayer;
    std::shared_ptr<platform::Quad> faPaiQ, qiPaiQ, pkQuad;
    std::shared_ptr<platform::Image> gameDesk;
    std::shared_ptr<platform::Button> deskMenuB, game_777B, game_goldenfreeB, foldB, raiseB, foldautoB,
        kanpaiB;
    std::shared_ptr<LabelButton> pkB, chaalB, autoB, cancelChaalB;
    std::shared_ptr<platform::TextField> autoBL, cancelChaalBL, allBetL, cardtypeT;
    std::array<std::shared_ptr<Player>, 5> players;
    std::vector<platform::Point> playersPos;
    std::vector<std::shared_ptr<Chip>> chips;
    double allBet = 0;
    std::shared_ptr<RaisePanel> raisePanel;
    std::shared_ptr<DeskMenu> deskMenu;
    std::shared_ptr<platform::Image> game_win_Color, game_win_high, game_win_pair, game_win_pure,
        game_win_Sequence, game_win_trail;
    std::shared_ptr<GamePkEffects> gamePkEffects;

    // The seat profile popup now open, if any (tests).
    std::shared_ptr<PlayerInfoPanel> openProfile() const { return profile_.lock(); }
    // Delayed steps still to run: fold clean-ups, gifts (tests and disposal).
    std::size_t pendingSteps() const;

    // --- DeskView ---
    void seatInit(int seat, const control::SeatRecord& record) override;
    void seatHead(int seat, const std::string& head) override;
    void seatInfoBox(int seat, const std::string& layout) override;
    void seatPlace(int seat, int position) override;
    void seatVisible(int seat, bool visible) override;
    void seatAlpha(int seat, float alpha) override;
    void seatCoins(int seat, double coins) override;
    void seatVacate(int seat) override;
    void seatSnapshotCards(int seat) override;
    void seatDeal(int seat, double delay) override;
    void seatFold(int seat) override;
    void seatFaces(int seat, const std::string& cardText) override;
    void seatSpread(int seat) override;
    void seatEmptyCards(int seat) override;
    void seatSeen(int seat, bool shown) override;
    void seatCountdown(int seat, bool running) override;
    void seatDealer(int seat, bool shown) override;
    void seatPkMark(int seat, bool shown) override;
    void showOperationLayer(bool operation) override;
    void operationAlpha(float alpha) override;
    void pkButtonAlpha(float alpha) override;
    void autoButtonsAlpha(float alpha) override;
    void foldAutoAlpha(float alpha) override;
    void autoChaalShown(bool on) override;
    void callAmountText(const std::string& text) override;
    void seeButtonVisible(bool visible) override;
    void cardTypeText(const std::string& text) override;
    void raiseAmounts(const std::vector<std::string>& texts) override;
    void raiseOpen(const std::vector<bool>& shown) override;
    void raiseClose() override;
    void bannerShow(const std::string& handName, int position) override;
    void bannerHide() override;
    void potText(double pot) override;
    void snapshotChips(const std::vector<double>& amounts) override;
    void betFlight(int seat, double amount, double pot) override;
    void clearChips() override;
    void collectChips(int winnerSeat, std::function<void(double amount)> arrived,
                      std::function<void()> done) override;
    void pkShow(int loserSeat, int winnerSeat) override;
    void pkLoserGone() override;
    void pkHide() override;
    void gift(int fromSeat, int toSeat, const std::string& kind) override;
    void waitingTip(bool shown) override;
    void playGameSound(const std::string& name) override;

    static constexpr std::size_t kMaxSnapshotChips = 200;

    void dispose() override;

private:
    void build();
    void buildButtons();
    void buildSeats();
    void buildBanners();
    void buildPk();
    // The seat, or null (traced) for a number outside 0..4.
    Player* seatAt(int seat, const char* what) const;
    platform::Point seatOrigin(int seat) const;
    platform::Point pointIn(const platform::DisplayObject& from, const platform::DisplayObject& to) const;
    std::shared_ptr<Chip> addChip(double amount, float x, float y);
    platform::Point randomChipPoint();
    void press(control::DeskButton button);
    void openProfileOf(int seat);
    void giftChosen(int target, const std::string& kind);
    void headTapped(int seat);

    std::shared_ptr<control::DeskInput> input_;
    std::weak_ptr<PlayerInfoPanel> profile_;
    DelayedSteps giftSteps_;
    unsigned collect_ = 0; // a collect cut short calls nothing
    int pkLoser_ = -1, pkWinner_ = -1;
};

} // namespace com::teenpatti::view
