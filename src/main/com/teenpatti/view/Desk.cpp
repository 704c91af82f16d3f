/*
 * Builds the table's picture once, in the constructor, and afterwards changes it only piece by
 * piece as its methods are called. Touches go the other way: buttons, seats, the raise panel and
 * the profile panel report to input_, the controller, which may be absent. Seats are addressed by
 * number, while their place on screen is a separate position set by seatPlace. Flights run as
 * tweens on the main juggler, gift clean-ups wait in giftSteps_, and the counter collect_ tells a
 * chip collection that it has been overtaken. dispose cuts these ties before the children go.
 */
#include "com/teenpatti/view/Desk.h"

#include "com/core/PlayerDataBase.h"
#include "com/core/util/Labels.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/SoundManager.h"
#include "com/teenpatti/TeenpattiMainControl.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "com/teenpatti/view/Chip.h"
#include "com/teenpatti/view/DeskMenu.h"
#include "com/teenpatti/view/GamePkEffects.h"
#include "com/teenpatti/view/LabelButton.h"
#include "com/teenpatti/view/Player.h"
#include "com/teenpatti/view/PlayerInfoPanel.h"
#include "com/teenpatti/view/RaisePanel.h"
#include "platform/app/Trace.h"
#include "platform/display/MovieClip.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <random>

namespace com::teenpatti::view {

using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;
using control::DeskButton;
using platform::Juggler;
using platform::Point;

namespace {
constexpr std::uint32_t kCaption = 0xFFFFFF;

std::mt19937& rng() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

// Serves for seat numbers and for screen positions alike, since both run from 0 to 4.
bool validSeat(int seat) {
    return seat >= 0 && seat <= 4;
}

std::shared_ptr<platform::TextField> caption(const std::string& text, float x, float y, float w = 150) {
    auto field = label(w, 50, text, platform::TextFormat("Verdana", 30, kCaption));
    field->setPosition(x, y);
    return field;
}
} // namespace

// Indexed by screen position, not by seat number. Position 2 is the one at the bottom middle; 0
// and 1 lie on the left, 3 and 4 on the right.
const std::array<Point, 5>& Desk::screenPositions() {
    static const std::array<Point, 5> positions = {Point{100, 100}, Point{50, 400}, Point{600, 570},
                                                   Point{1240, 400}, Point{1200, 100}};
    return positions;
}

Point Desk::bannerPlace(int position) {
    static const Point places[5] = {{250, 350}, {230, 440}, {600, 500}, {850, 440}, {850, 350}};
    return validSeat(position) ? places[position] : places[2];
}

// bannerShow looks for a child with exactly this name, so every string returned here needs its
// picture in buildBanners. A hand name not listed, the empty one included, gets the "high" banner.
std::string Desk::bannerFor(const std::string& handName) {
    if (handName == "Trail") return "game_win_trail";
    if (handName == "Pure Sequence") return "game_win_pure";
    if (handName == "Sequence") return "game_win_Sequence";
    if (handName == "Color") return "game_win_Color";
    if (handName == "Pair") return "game_win_pair";
    return "game_win_high";
}

Desk::Desk() {
    setName("desk");
    build();
}

Desk::~Desk() {
    // The callbacks hold a bare this. A Player that someone else still owns would otherwise call
    // into a destroyed Desk. The null test covers a seat that was never filled.
    for (auto& p : players)
        if (p) p->onGift = nullptr, p->onHeadTap = nullptr;
}

// Children are drawn in the order they are added, so the order of the layers is the order of
// depth: the PK overlay covers seats and buttons, while topLayer, with the menu, raise panel and
// profile, stays above it.
void Desk::build() {
    auto layer = [this](std::shared_ptr<platform::Sprite>& l, const char* name) {
        l = platform::make<platform::Sprite>();
        l->setName(name);
        addChild(l);
    };
    layer(deskLayer, "deskLayer");
    layer(playerLayer, "playerLayer");
    layer(operationLayer, "operationLayer");
    layer(autoLayer, "autoLayer");
    layer(game_win_sprite, "game_win_sprite");
    layer(pkLayer, "pkLayer");
    layer(topLayer, "topLayer");

    // Makes an unseen marker whose origin is a point on the table. seatDeal uses faPaiQ as the
    // place cards come from, and seatFold uses qiPaiQ as the place they go to. Moving a marker
    // moves the animation with it.
    auto point = [this](std::shared_ptr<platform::Quad>& q, const char* name, float x, float y) {
        q = platform::make<platform::Quad>(10, 10, 0xFFFFFF);
        q->setName(name);
        q->setAlpha(0);
        q->setTouchable(false);
        q->setPosition(x, y);
        addChild(q);
    };
    point(faPaiQ, "faPaiQ", 720, 200);
    point(qiPaiQ, "qiPaiQ", 700, 300);
    autoLayer->setVisible(false);

    gameDesk = picture("game_bg");
    gameDesk->setName("gameDesk");
    deskLayer->addChild(gameDesk);
    buildButtons();

    allBetL = label(200, 50, "0", platform::TextFormat("Verdana", 24, 0xFFE27A));
    allBetL->setName("allBetL");
    allBetL->setWordWrap(false);
    // The pivot is the middle of the 200 by 50 field, so the position below names its centre and
    // the pulse in betFlight grows evenly to all sides.
    allBetL->setPivotX(100);
    allBetL->setPivotY(25);
    allBetL->setPosition(730, 310);
    deskLayer->addChild(allBetL);

    buildSeats();

    raisePanel = platform::make<RaisePanel>();
    // The local copy keeps the controller alive for the length of the call, even if the call makes
    // this view let go of it.
    raisePanel->onAmount = [this](int index, const std::string& text) {
        if (auto in = input_) in->onRaiseAmount(index, text);
    };
    raisePanel->onDimmerReleased = [this] {
        if (auto in = input_) in->onRaiseDimmerReleased();
    };
    topLayer->addChild(raisePanel);
    operationLayer->setAlpha(0.3f);

    deskMenu = platform::make<DeskMenu>();
    deskMenu->setPosition(10, 10);
    // The menu leaves through TableHooks itself and does not go through input_, so it works with
    // no controller attached.
    deskMenu->onBack = [] {
        com::core::PlayerDataBase::instance().loadBgType = 2;
        control::TableHooks::leave();
    };
    topLayer->addChild(deskMenu);

    buildBanners();
    buildPk();

    cardtypeT = label(300, 50, "", platform::TextFormat("Verdana", 30, 0xFFE27A));
    cardtypeT->setName("cardtypeT");
    cardtypeT->setPosition(570, 850);
    addChild(cardtypeT);

    // One listener on the desk serves the buttons in all layers by comparing the event's target. A
    // new button does nothing until it has an entry in this table.
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) {
        const std::pair<platform::DisplayObject*, DeskButton> map[] = {
            {kanpaiB.get(), DeskButton::See},   {foldB.get(), DeskButton::Fold},
            {raiseB.get(), DeskButton::Raise},  {pkB.get(), DeskButton::Pk},
            {chaalB.get(), DeskButton::Chaal},  {foldautoB.get(), DeskButton::FoldAuto},
            {autoB.get(), DeskButton::Auto},    {cancelChaalB.get(), DeskButton::CancelChaal},
            {deskMenuB.get(), DeskButton::Back}};
        // Returns straight after press, because the press may end the table and nothing of it
        // should be touched afterwards.
        for (const auto& [object, button] : map)
            if (e.target() == object) return press(button);
    });
}

// Fills the two alternative action areas, operationLayer and autoLayer, and the fixed buttons of
// the desk. The captions are separate fields beside their buttons, so hiding a button does not
// hide its caption.
void Desk::buildButtons() {
    auto button = [](std::shared_ptr<platform::Button>& b, const char* name, const char* tex, float x,
                     float y, const std::shared_ptr<platform::Sprite>& into) {
        b = platform::make<platform::Button>(SharedAssets::texture(tex));
        b->setName(name);
        b->setPosition(x, y);
        into->addChild(b);
    };
    auto labelled = [](std::shared_ptr<LabelButton>& b, const char* name, float x, float y,
                       const std::shared_ptr<platform::Sprite>& into) {
        b = platform::make<LabelButton>(SharedAssets::texture("game_button_bg"), "", 30);
        b->setName(name);
        b->setPosition(x, y);
        into->addChild(b);
    };
    button(deskMenuB, "deskMenuB", "game_back", 10, 10, deskLayer);
    button(game_777B, "game_777B", "game_777", 50, 780, deskLayer);
    button(game_goldenfreeB, "game_goldenfreeB", "game_goldenfree", 1300, 780, deskLayer);

    button(foldB, "foldB", "game_fold", 255, 750, operationLayer);
    operationLayer->addChild(caption("Pack", 250, 830));
    button(raiseB, "raiseB", "game_raise", 425, 750, operationLayer);
    operationLayer->addChild(caption("Raise", 420, 830));
    labelled(pkB, "pkB", 855, 750, operationLayer);
    operationLayer->addChild(caption("PK", 850, 830));
    labelled(chaalB, "chaalB", 1025, 750, operationLayer);
    operationLayer->addChild(caption("Chaal", 1020, 830));

    button(foldautoB, "foldautoB", "game_fold", 425, 750, autoLayer);
    autoLayer->addChild(caption("Pack", 420, 830));
    labelled(autoB, "autoB", 855, 750, autoLayer);
    autoBL = caption("Auto", 850, 830);
    autoBL->setName("autoBL");
    autoLayer->addChild(autoBL);
    // Lies exactly on top of autoB, so only one of the two may be visible at a time;
    // autoChaalShown swaps them together with their captions.
    labelled(cancelChaalB, "cancelChaalB", 855, 750, autoLayer);
    cancelChaalBL = caption("Cancel Chaal", 820, 830, 220);
    cancelChaalBL->setName("cancelChaalBL");
    autoLayer->addChild(cancelChaalBL);
    cancelChaalB->setVisible(false);
    cancelChaalBL->setVisible(false);

    // Put in topLayer rather than in an action area, so that showOperationLayer does not hide it
    // along with the other buttons.
    button(kanpaiB, "kanpaiB", "game_my_box", 625, 780, topLayer);
    kanpaiB->setVisible(false);
}

void Desk::buildSeats() {
    for (int i = 0; i < 5; ++i) {
        auto p = platform::make<Player>(i);
        p->setVisible(false);
        // The callbacks capture the seat number, which stays right when seatPlace later moves the
        // seat to another position.
        p->onGift = [this, i] { openProfileOf(i); };
        p->onHeadTap = [this, i] { headTapped(i); };
        playerLayer->addChild(p);
        const Point at = screenPositions()[std::size_t(i)];
        p->setPosition(at.x, at.y);
        // Seats start at the position equal to their number. This list keeps the five places by
        // position and is not changed when seats move.
        playersPos.push_back(at);
        players[std::size_t(i)] = p;
    }
}

void Desk::buildBanners() {
    auto banner = [this](std::shared_ptr<platform::Image>& b, const char* name) {
        b = picture(name);
        game_win_sprite->addChild(b);
    };
    banner(game_win_Color, "game_win_Color");
    banner(game_win_high, "game_win_high");
    banner(game_win_pair, "game_win_pair");
    banner(game_win_pure, "game_win_pure");
    banner(game_win_Sequence, "game_win_Sequence");
    banner(game_win_trail, "game_win_trail");
    game_win_sprite->setTouchable(false);
    game_win_sprite->setVisible(false);
}

void Desk::buildPk() {
    pkQuad = platform::make<platform::Quad>(1440, 900, 0x000000);
    pkQuad->setName("pkQuad");
    pkQuad->setAlpha(0.7f); // takes every touch aimed below it
    pkLayer->addChild(pkQuad);
    gamePkEffects = platform::make<GamePkEffects>();
    // The bounds are taken in the effect's own coordinates, so x + width is its right edge seen
    // from its origin. With a right edge of 1000 the x comes to (1440 - 1000) / 2 - 100 = 120.
    auto b = gamePkEffects->getBounds(gamePkEffects.get());
    gamePkEffects->setPosition((pkQuad->width() - (b.x + b.width)) / 2 - 100,
                               (pkQuad->height() - (b.y + b.height)) / 2);
    pkLayer->addChild(gamePkEffects);
    pkLayer->setVisible(false);
}

// Turns a seat number into its view, or traces the caller's word for the action and returns null.
// The seat methods below rely on this: a bad number makes them do nothing.
Player* Desk::seatAt(int seat, const char* what) const {
    if (validSeat(seat)) return players[std::size_t(seat)].get();
    platform::trace(std::string("Desk: ") + what + ": no seat " + std::to_string(seat));
    return nullptr;
}

Point Desk::seatOrigin(int seat) const {
    // Indexes without a check, so callers must have validated the seat first.
    const auto& p = players[std::size_t(seat)];
    return {p->x(), p->y()};
}

Point Desk::pointIn(const platform::DisplayObject& from, const platform::DisplayObject& to) const {
    // Maps the origin of one object into the coordinates of another, which lets a point on the
    // desk be used inside a seat's own layer.
    return from.getTransformationMatrix(&to).apply({0, 0});
}

void Desk::press(DeskButton button) {
    if (auto in = input_) { // held while it runs: the press may end the table
        in->onButton(button);
        return;
    }
    // With no controller attached, Back is the one button that still acts, so the player is not
    // stuck at the table.
    if (button == DeskButton::Back) control::TableHooks::leave();
}

void Desk::openProfileOf(int seat) {
    Player* p = seatAt(seat, "profile");
    if (!p || !p->isHavePlayer) return;
    auto panel = platform::make<PlayerInfoPanel>();
    panel->authz = seat;
    // Filled from the seat's view first, so the panel has values even without a controller; the
    // controller's record then replaces them where there is one. The head picture comes from the
    // view in both cases.
    panel->playerId = p->playerId;
    panel->playerName = p->playerName;
    panel->haveMoney = p->haveMoney;
    panel->allWin = p->allWin;
    panel->allLoss = p->allLoss;
    if (auto in = input_) {
        // The controller keeps the counts up to date.
        if (auto record = in->seatRecord(seat)) {
            panel->playerId = record->playerId;
            panel->playerName = UtilTeenpatti::cutName(record->playerName, 10);
            panel->haveMoney = record->haveMoney;
            panel->allWin = record->allWin;
            panel->allLoss = record->allLoss;
        }
    }
    panel->headPicTexture = p->headPicTexture;
    panel->init();
    panel->onGift = [this](int target, const std::string& kind) { giftChosen(target, kind); };
    topLayer->addChild(panel);
    profile_ = panel;
}

void Desk::giftChosen(int target, const std::string& kind) {
    Player* p = seatAt(target, "gift chosen");
    // Only to somebody sitting there, never to oneself.
    if (!p || !p->isHavePlayer || p->authzT == 2) return;
    if (auto in = input_) in->onGiftChosen(target, kind);
}

void Desk::headTapped(int seat) {
    if (auto in = input_) in->onHeadTapped(seat);
}

std::size_t Desk::pendingSteps() const {
    // Counts delayed steps only: the chip and gift flights started in this class are tweens and do
    // not appear in the sum.
    std::size_t n = giftSteps_.pendingCount();
    for (const auto& p : players)
        n += p->pendingCleanups();
    return n + gamePkEffects->pendingSteps();
}

// --- Seats ---

void Desk::seatInit(int seat, const control::SeatRecord& record) {
    if (auto* p = seatAt(seat, "init")) p->init(record);
}

void Desk::seatHead(int seat, const std::string& head) {
    if (auto* p = seatAt(seat, "head")) p->initHead(head);
}

void Desk::seatInfoBox(int seat, const std::string& layout) {
    if (auto* p = seatAt(seat, "info box")) p->changeInfoBoxPos(layout);
}

void Desk::seatPlace(int seat, int position) {
    auto* p = seatAt(seat, "place");
    if (!p) return;
    // A bad position is traced and leaves the seat where it was, with neither its layout nor its
    // coordinates changed.
    if (!validSeat(position)) {
        platform::trace("Desk: place: no position " + std::to_string(position));
        return;
    }
    p->place(position);
    // Looked up by position: seat 4 placed at position 2 goes to 600, 570. Nothing here stops two
    // seats from sharing a position, so the caller has to hand out distinct ones.
    const Point at = playersPos[std::size_t(position)];
    p->setPosition(at.x, at.y);
}

void Desk::seatVisible(int seat, bool visible) {
    if (auto* p = seatAt(seat, "visible")) p->setVisible(visible);
}

void Desk::seatAlpha(int seat, float alpha) {
    if (auto* p = seatAt(seat, "alpha")) p->setAlpha(alpha);
}

void Desk::seatCoins(int seat, double coins) {
    if (auto* p = seatAt(seat, "coins")) p->setCoins(coins);
}

void Desk::seatVacate(int seat) {
    if (auto* p = seatAt(seat, "vacate")) p->vacate();
}

void Desk::seatSnapshotCards(int seat) {
    if (auto* p = seatAt(seat, "snapshot cards")) p->snapshotCards();
}

void Desk::seatDeal(int seat, double delay) {
    // The starting point is worked out at the moment of the call, not after the delay, so the seat
    // must already be at its final position.
    if (auto* p = seatAt(seat, "deal")) p->deal(pointIn(*faPaiQ, *p->pokerLayer), delay);
}

void Desk::seatFold(int seat) {
    if (auto* p = seatAt(seat, "fold")) p->fold(pointIn(*qiPaiQ, *p->pokerLayer));
}

void Desk::seatFaces(int seat, const std::string& cardText) {
    if (auto* p = seatAt(seat, "faces")) p->faces(cardText);
}

void Desk::seatSpread(int seat) {
    if (auto* p = seatAt(seat, "spread")) p->spread();
}

void Desk::seatEmptyCards(int seat) {
    if (auto* p = seatAt(seat, "empty cards")) p->emptyCards();
}

void Desk::seatSeen(int seat, bool shown) {
    auto* p = seatAt(seat, "seen");
    if (!p) return;
    // The flag is only ever set here. Hiding the mark leaves isKanpai as it was.
    if (shown) p->isKanpai = true;
    p->showSeen(shown);
}

void Desk::seatCountdown(int seat, bool running) {
    auto* p = seatAt(seat, "countdown");
    if (!p) return;
    running ? p->showOperation() : p->unShowOperation();
}

void Desk::seatDealer(int seat, bool shown) {
    if (auto* p = seatAt(seat, "dealer")) p->zhuangI->setVisible(shown);
}

void Desk::seatPkMark(int seat, bool shown) {
    if (auto* p = seatAt(seat, "PK mark")) p->pkIconI->setVisible(shown);
}

// --- Action area ---

void Desk::showOperationLayer(bool operation) {
    // Exactly one of the two action areas is visible after this call.
    operationLayer->setVisible(operation);
    autoLayer->setVisible(!operation);
}

void Desk::operationAlpha(float alpha) {
    operationLayer->setAlpha(alpha);
}

void Desk::pkButtonAlpha(float alpha) {
    pkB->setAlpha(alpha);
}

void Desk::autoButtonsAlpha(float alpha) {
    // Dims the hidden one of autoB and cancelChaalB as well, so a later swap shows a button with
    // the same alpha. Only alpha changes; touchable is left alone.
    foldautoB->setAlpha(alpha);
    autoB->setAlpha(alpha);
    cancelChaalB->setAlpha(alpha);
}

void Desk::foldAutoAlpha(float alpha) {
    foldautoB->setAlpha(alpha);
}

void Desk::autoChaalShown(bool on) {
    cancelChaalB->setVisible(on);
    cancelChaalBL->setVisible(on);
    autoB->setVisible(!on);
    autoBL->setVisible(!on);
}

void Desk::callAmountText(const std::string& text) {
    // Writes to the buttons of both action areas, hidden ones included, so that switching areas
    // shows the current amount at once.
    for (auto* b : {pkB.get(), chaalB.get(), autoB.get(), cancelChaalB.get()})
        b->setText(text);
}

void Desk::seeButtonVisible(bool visible) {
    kanpaiB->setVisible(visible);
}

void Desk::cardTypeText(const std::string& text) {
    cardtypeT->setText(text);
}

// --- Raise panel ---

void Desk::raiseAmounts(const std::vector<std::string>& texts) {
    raisePanel->setAmounts(texts);
}

void Desk::raiseOpen(const std::vector<bool>& shown) {
    raisePanel->open(shown);
}

void Desk::raiseClose() {
    raisePanel->close();
}

// --- Banner, pot and chips ---

void Desk::bannerShow(const std::string& handName, int position) {
    // Takes a screen position, not a seat number. A bad one returns before anything changes, so a
    // banner already on show stays.
    if (!validSeat(position)) {
        platform::trace("Desk: banner: no position " + std::to_string(position));
        return;
    }
    const std::string chosen = bannerFor(handName);
    for (int i = 0; i < game_win_sprite->numChildren(); ++i) {
        auto b = game_win_sprite->getChildAt(i);
        b->setVisible(b->name() == chosen);
    }
    const Point at = bannerPlace(position);
    game_win_sprite->setPosition(at.x, at.y);
    game_win_sprite->setVisible(true);
}

void Desk::bannerHide() {
    game_win_sprite->setVisible(false);
}

void Desk::potText(double pot) {
    allBet = pot;
    allBetL->setText(UtilTeenpatti::groupedAmount(pot));
}

Point Desk::randomChipPoint() {
    std::uniform_real_distribution<float> r(0, 1);
    // x falls between 550 and 800 and y between 350 and 450, so draws of 0.5 and 0.2 give 675,
    // 370.
    float x = 550 + r(rng()) * 250;
    float y = 350 + r(rng()) * 100;
    return {x, y};
}

// A chip is held twice, by deskLayer for drawing and by chips for collecting. Whatever removes one
// has to take it out of both.
std::shared_ptr<Chip> Desk::addChip(double amount, float x, float y) {
    auto chip = platform::make<Chip>(amount);
    chip->setScale(0.7f);
    chip->setPosition(x, y);
    deskLayer->addChild(chip);
    chips.push_back(chip);
    return chip;
}

void Desk::snapshotChips(const std::vector<double>& amounts) {
    // A snapshot replaces what lies on the table; without this, a second one would pile its chips
    // onto the first.
    clearChips();
    const std::size_t n = std::min(amounts.size(), kMaxSnapshotChips);
    for (std::size_t i = 0; i < n; ++i) {
        Point at = randomChipPoint();
        addChip(amounts[i], at.x, at.y);
    }
}

void Desk::betFlight(int seat, double amount, double pot) {
    // A bad seat stops here, before the pot text is touched.
    if (!seatAt(seat, "bet")) return;
    const Point from = seatOrigin(seat);
    auto chip = addChip(amount, from.x + 50, from.y + 50);
    const Point to = randomChipPoint();
    std::weak_ptr<Chip> weak = chip;
    Juggler::main().tween(chip, 0.5)->moveTo(to.x, to.y).onComplete([weak] {
        if (auto c = weak.lock()) Juggler::killTweensEverywhere(c.get());
    });
    // The pot is updated as the chip sets off, not when it lands.
    potText(pot);
    allBetL->setScale(1.3f); // about its pivot, the label's centre
    Juggler::main().tween(allBetL, 0.4, platform::Easing::BackInOut)->scaleTo(1);
}

void Desk::clearChips() {
    // A collection still under way compares its own number with this counter, so raising it turns
    // its late callbacks into no-ops.
    ++collect_;
    auto all = std::move(chips);
    chips.clear();
    for (auto& c : all) {
        // Tweens are stopped before the chip is disposed, so that none goes on moving a chip that
        // has left the table.
        Juggler::killTweensEverywhere(c.get());
        c->removeFromParent(true);
    }
}

void Desk::collectChips(int winnerSeat, std::function<void(double)> arrived, std::function<void()> done) {
    // A bad seat returns with neither callback called, so a caller waiting for done must pass a
    // valid one.
    if (!seatAt(winnerSeat, "collect")) return;
    // Takes a new number, which also overrules an earlier collection that has not finished.
    const unsigned run = ++collect_;
    // With no chips there is no flight to wait for: done runs at once, before this method returns,
    // and arrived is not called.
    if (chips.empty()) {
        if (done) done();
        return;
    }
    const Point at = seatOrigin(winnerSeat);
    const auto list = chips;
    const std::size_t last = list.size() - 1;
    // Each chip's callback needs both functions, so they are moved once into a shared pair rather
    // than copied per chip.
    auto shared = std::make_shared<std::pair<std::function<void(double)>, std::function<void()>>>(
        std::move(arrived), std::move(done));
    for (std::size_t j = 0; j < list.size(); ++j) {
        std::weak_ptr<Chip> weak = list[j];
        // A chip still on its way from betFlight is stopped and flies to the winner from where it
        // is.
        Juggler::killTweensEverywhere(list[j].get());
        Juggler::main()
            .tween(list[j], 0.3)
            ->delay(double(j) * 0.03)
            .moveTo(at.x + 50, at.y + 50)
            .onComplete(platform::weakCall(self<Desk>(), [run, j, last, weak, shared](Desk& d) {
                if (run != d.collect_) return; // cut short by a new hand
                auto c = weak.lock();
                double amount = c ? c->amount() : 0;
                if (c) {
                    c->removeFromParent(true);
                    std::erase(d.chips, c);
                }
                // Every chip but the last reports its amount through arrived; the last one calls
                // only done. Three chips start at 0, 0.03 and 0.06 s and land at 0.30, 0.33 and
                // 0.36 s, giving two calls of arrived and then done. A single chip gives done
                // alone.
                if (j != last) {
                    if (shared->first) shared->first(amount);
                    return;
                }
                d.chips.clear();
                // Calls a local copy, which stays valid even if done starts something that
                // destroys this callback.
                if (auto fn = shared->second) fn();
            }));
    }
}

// --- PK ---

void Desk::pkShow(int loserSeat, int winnerSeat) {
    // Both seats first, so a bad result never leaves the full-stage quad up.
    if (!validSeat(loserSeat) || !validSeat(winnerSeat)) {
        platform::trace("Desk: PK of seats " + std::to_string(loserSeat) + " and " +
                        std::to_string(winnerSeat) + " ignored");
        return;
    }
    auto& loser = *players[std::size_t(loserSeat)];
    auto& winner = *players[std::size_t(winnerSeat)];
    // The sides follow the screen positions, not the seat numbers: the lower position stands on
    // the left. A loser at position 3 against a winner at 1 is drawn on the right, so lossPlayer
    // becomes pkPlayer2.
    const bool loserRight = loser.position() > winner.position();
    auto& left = loserRight ? winner : loser;
    auto& right = loserRight ? loser : winner;
    // pkLoserGone may have made one of the figures invisible, so both are restored before a new
    // comparison starts.
    gamePkEffects->pkPlayer1->setAlpha(1);
    gamePkEffects->pkPlayer2->setAlpha(1);
    pkLayer->setVisible(true);
    gamePkEffects->starteffect(left.headPicTexture, left.playerName, right.headPicTexture, right.playerName);
    gamePkEffects->lossPlayer = loserRight ? gamePkEffects->pkPlayer2 : gamePkEffects->pkPlayer1;
    pkLoser_ = loserSeat;
    pkWinner_ = winnerSeat;
}

void Desk::pkLoserGone() {
    // lossPlayer is set by pkShow; before the first comparison there may be none, and then nothing
    // happens.
    if (auto p = gamePkEffects->lossPlayer) p->setAlpha(0);
}

void Desk::pkHide() {
    pkLayer->setVisible(false);
    if (auto p = gamePkEffects->lossPlayer) p->setAlpha(1);
}

// --- Gifts, tip, sounds ---

void Desk::gift(int fromSeat, int toSeat, const std::string& kind) {
    // The range test comes first, so an outside seat number is never used as an index and simply
    // counts as nobody sitting there.
    const bool fromSat = validSeat(fromSeat) && players[std::size_t(fromSeat)]->isHavePlayer;
    const bool toSat = validSeat(toSeat) && players[std::size_t(toSeat)]->isHavePlayer;
    if (!fromSat && !toSat) return; // nobody to show it at
    // Any kind other than the four named is shown as an egg, so the picture and the clip name
    // built from k stay within a fixed set.
    const std::string k = (kind == "hc" || kind == "rose" || kind == "fz" || kind == "xhs") ? kind : "egg";
    auto pic = picture(k);
    pic->setName("giftPicture");
    if (k == "hc") pic->setPivotX(10);
    // Without a seated sender the picture sets off from the top left corner of topLayer.
    Point start{0, 0};
    if (fromSat) {
        const Point o = seatOrigin(fromSeat);
        start = {o.x + 45, o.y + 45};
    }
    pic->setPosition(start.x, start.y);
    topLayer->addChild(pic);
    std::weak_ptr<platform::Image> weak = pic;
    if (!toSat) {
        // Nowhere to fly: shown at the sender a while, then gone.
        giftSteps_.add(
            [weak] {
                if (auto p = weak.lock()) p->removeFromParent(true);
            },
            3.0);
        return;
    }
    const Point o = seatOrigin(toSeat);
    Juggler::main()
        .tween(pic, 1.0)
        ->moveTo(o.x + 45, o.y + 45)
        .onComplete(platform::weakCall(self<Desk>(), [weak, toSeat, k](Desk& d) {
            if (auto p = weak.lock()) p->removeFromParent(true);
            // The clip's textures are found under the kind with "0" appended, so "rose" uses
            // "rose0".
            auto clip = platform::make<platform::MovieClip>(SharedAssets::textures(k + "0"), 6.0f);
            clip->setName("giftClip");
            clip->setLoop(false);
            clip->setTouchable(false);
            // The seat is read again on landing, so the clip appears where the seat is now, even
            // if it was moved during the one-second flight.
            const auto& seat = *d.players[std::size_t(toSeat)];
            // Centred on the target's photo frame.
            const float cx = seat.x() + seat.headBg->x() + seat.headBg->width() / 2;
            const float cy = seat.y() + seat.headBg->y() + seat.headBg->height() / 2;
            clip->setPosition(cx - clip->width() / 2, cy - clip->height() / 2);
            d.topLayer->addChild(clip);
            // The clip advances on the clips juggler, while its removal two seconds later is a
            // delayed step on the main one.
            Juggler::clips().add(clip);
            std::weak_ptr<platform::MovieClip> weakClip = clip;
            d.giftSteps_.add(
                [weakClip] {
                    if (auto c = weakClip.lock())
                        c->removeFromParent(true); // disposal takes it off the clock
                },
                2.0);
        }));
}

void Desk::waitingTip(bool shown) {
    auto facade = TeenpattiMainControl::instance();
    // There may be no main control at this point, and then there is nobody to show or remove the
    // tip.
    if (!facade) return;
    shown ? facade->showplayeringGameTip() : facade->disposeplayeringGameTip();
}

void Desk::playGameSound(const std::string& name) {
    com::core::util::SoundManager::getInstance().playGameSound(name);
}

void Desk::dispose() {
    // Holds the desk until the end of this method, since releasing the callbacks and the
    // controller could drop the last outside reference to it.
    auto keep = self();
    giftSteps_.cancelAll();
    // Makes chip callbacks that are still due return at once instead of calling arrived or done on
    // a closed table.
    ++collect_;
    for (auto& p : players)
        p->onGift = nullptr, p->onHeadTap = nullptr;
    if (raisePanel) raisePanel->onAmount = nullptr, raisePanel->onDimmerReleased = nullptr;
    // input_ is emptied before the children are disposed, so a callback during disposal finds no
    // controller, while the local in keeps the controller itself alive until the view is done.
    auto in = std::move(input_); // the controller goes after the view it drives
    input_.reset();
    Sprite::dispose();
    in.reset();
}

} // namespace com::teenpatti::view
