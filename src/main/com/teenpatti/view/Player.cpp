/*
 * Draws one seat and holds its state: head and countdown, name, coins, cards and marks. The
 * constructor builds the parts once; init, initHead and place then fill them, and vacate empties
 * the seat for the next player. Cards are held twice, as children of pokerLayer and in the pokers
 * list, and the two can differ: a folded card leaves the list at once but the layer only after its
 * flight. Head downloads carry a generation number, so a picture that arrives for an earlier head
 * is dropped.
 */
#include "com/teenpatti/view/Player.h"

#include "com/core/FlurryType.h"
#include "com/core/ModuleControl.h"
#include "com/core/util/Labels.h"
#include "com/core/util/MaskCircle.h"
#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/Util.h"
#include "com/teenpatti/UtilTeenpatti.h"
#include "com/teenpatti/control/DeskView.h"
#include "com/teenpatti/view/Poker.h"
#include "platform/app/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>

namespace com::teenpatti::view {

using com::core::util::label;
using com::core::util::picture;
using com::core::util::SharedAssets;
using platform::Juggler;
using platform::Point;

namespace {
// One generator, seeded on first use, serves all seats. The angle lies between 0 and half a turn,
// in radians.
float randomRotation() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_real_distribution<float>(0, std::numbers::pi_v<float>)(rng);
}

// A card value as an integer: leading digits (with a sign), anything else 0.
int cardValue(const std::string& text) {
    int v = 0;
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // On text without digits or a number too large for int, v keeps its 0. " +12a" gives 12 and
    // "x" gives 0.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Keeps empty pieces, so the result has at least one entry: "" gives one empty piece and "a;"
// gives two.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

bool validPosition(int p) {
    return p >= 0 && p <= 4;
}
} // namespace

Player::Player(int seat) : authz(seat) {
    setName("player" + std::to_string(seat));
    build();
}

Player::~Player() = default;

// The resting place of card i, relative to the seat. Position 2 has a full-size row at x 10, 60,
// 110. The others are at 0.7 scale and each card sits 10 lower than the last: positions 3 and 4
// run left from -100, -120, -140, the rest run right from 170, 190, 210. scale may be null.
Point Player::cardPlace(int position, int i, float* scale) {
    float s = position == 2 ? 1.0f : 0.7f;
    if (scale) *scale = s;
    switch (position) {
    case 2:
        return {10.0f + 50 * i, 140};
    case 3:
    case 4:
        return {-100.0f - 20 * i, 100.0f + 10 * i};
    default:
        return {170.0f + 20 * i, 100.0f + 10 * i};
    }
}

Point Player::dealerPlace(int position) {
    static const Point places[5] = {{160, 210}, {280, 65}, {50, -50}, {-180, 65}, {-60, 210}};
    // A position outside 0 to 4 gets the place of position 2, which is also where build first puts
    // the mark.
    return validPosition(position) ? places[position] : places[2];
}

void Player::build() {
    headSprite = platform::make<platform::Sprite>();
    headSprite->setName("headSprite");
    headContentSprite = platform::make<platform::Sprite>();
    headBg = picture("game_photo_bg");
    headBg->setTouchable(true); // the head takes the PK choice
    headContentSprite->addChild(headBg);
    headPic = platform::make<platform::Image>();
    headPic->setName("headPic");
    headPic->setVisible(false);
    headContentSprite->addChild(headPic);
    headSprite->addChild(headContentSprite);
    headCdSprite = platform::make<platform::Sprite>();
    headCdSprite->setTouchable(false);
    auto frames = SharedAssets::textures("2_00");
    // Keeps the frame list from being empty, so the clip is built with one blank frame when no
    // textures are found.
    if (frames.empty()) frames.push_back(nullptr);
    cdMovile = platform::make<platform::MovieClip>(frames, 11.0f);
    cdMovile->setName("cdMovile");
    // The countdown runs through once and does not start over; showOperation rewinds it for each
    // turn.
    cdMovile->setLoop(false);
    cdMovile->stop();
    cdMovile->setVisible(false);
    headCdSprite->addChild(cdMovile);
    headSprite->addChild(headCdSprite);
    Juggler::clips().add(cdMovile); // on the shared clock from now on; it moves only while playing
    pkIconI = picture("game_choose");
    pkIconI->setName("pkIconI");
    pkIconI->setTouchable(true);
    pkIconI->setPosition((headBg->width() - pkIconI->width()) / 2,
                         (headBg->height() - pkIconI->height()) / 2);
    pkIconI->setVisible(false);
    headSprite->addChild(pkIconI);
    headPicTexture = SharedAssets::texture(kDefaultHead);
    addChild(headSprite);

    gameSeeBoxSprite = platform::make<platform::Sprite>();
    gameSeeBoxSprite->setName("gameSeeBoxSprite");
    gameSeeBoxSprite->setTouchable(false);
    gameSeeBoxSprite->addChild(picture("game_see_box"));
    gameSeeLabel = label(100, 50, "seen", platform::TextFormat("Verdana", 36, 0xFFFFFF));
    gameSeeLabel->setPosition(10, -5);
    gameSeeBoxSprite->addChild(gameSeeLabel);
    gameSeeBoxSprite->setPosition(150, 0);
    gameSeeBoxSprite->setVisible(false);
    addChild(gameSeeBoxSprite);

    game_info_box_sprite = platform::make<platform::Sprite>();
    game_info_box_sprite->setName("game_info_box_sprite");
    auto box = picture("game_info_box");
    game_info_box_sprite->addChild(box);
    playerNameL = label(180, 50, "", platform::TextFormat("Verdana", 20, 0xFFFFFF));
    playerNameL->setName("playerNameL");
    playerNameL->setPosition((box->width() - 180) / 2, 5);
    game_info_box_sprite->addChild(playerNameL);
    haveMoneyL = label(150, 50, "", platform::TextFormat("Verdana", 26, 0xFFC822));
    haveMoneyL->setName("haveMoneyL");
    haveMoneyL->setPosition((box->width() - 150) / 2, 40);
    game_info_box_sprite->addChild(haveMoneyL);
    game_info_box_sprite->setTouchable(false);
    addChild(game_info_box_sprite);
    changeInfoBoxPos("s");

    game_gift = platform::make<platform::Button>(SharedAssets::texture("game_gift"));
    game_gift->setName("game_gift");
    game_gift->setPosition(-20, 10);
    addChild(game_gift);

    pokerLayer = platform::make<platform::Sprite>();
    pokerLayer->setName("pokerLayer");
    pokerLayer->setTouchable(false);
    addChild(pokerLayer);

    zhuangI = picture("game_D");
    zhuangI->setName("zhuangI");
    zhuangI->setPosition(50, -50);
    zhuangI->setVisible(false);
    addChild(zhuangI);

    // Listeners on the seat itself: they go with it and never outlive it.
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) {
        if (e.target() != game_gift.get()) return;
        com::core::ModuleControl::getInstance().Flurry(
            com::core::FlurryType::FLURRY_LOGEVENT, com::core::FlurryType::FLURRY_DESKACTIVITY_SKILL_EVENT);
        if (onGift) {
            // Calls a copy, since the handler may lead to dispose, which clears onGift.
            auto fn = onGift;
            fn();
        }
    });
    addEventListener(platform::Event::TOUCH, [this](platform::Event& e) { onHeadTouch(e); });
    built_ = true;
}

void Player::onHeadTouch(platform::Event& e) {
    auto* te = dynamic_cast<platform::TouchEvent*>(&e);
    if (!te || !te->getTouch(headSprite.get(), platform::TouchPhase::Ended)) return;
    // Only a touch that ends on the head, while the PK mark shows.
    const platform::Touch* t = te->getTouch(headSprite.get(), platform::TouchPhase::Ended);
    // The end point is converted to the head's own coordinates, because the bounds below are asked
    // for in that same space.
    Point local = headSprite->globalToLocal({t->globalX, t->globalY});
    if (!headSprite->getBounds(headSprite.get()).contains(local) || !pkIconI->visible()) return;
    if (onHeadTap) {
        auto fn = onHeadTap;
        fn();
    }
}

// Fills in the player's data but leaves the head, the cards and the position as they are. The
// stored name is cut with a limit of 10 and the label with 8, so the label can show less than
// playerName holds.
void Player::init(const control::SeatRecord& record) {
    playerName = UtilTeenpatti::cutName(record.playerName, 10);
    playerNameL->setText(com::core::util::Util::cuteStrByLength(playerName, 8));
    playerId = record.playerId;
    allWin = record.allWin;
    allLoss = record.allLoss;
    isHavePlayer = true;
    setCoins(record.haveMoney);
}

void Player::setCoins(double coins) {
    haveMoney = coins;
    haveMoneyL->setText(UtilTeenpatti::cuteNumToSuffix(coins));
}

// Raises the generation even when there is no loader, so a result already on its way is refused as
// well.
void Player::cancelHead() {
    ++headGeneration_;
    if (loader_) loader_->cancel();
}

// Clears only the picture on the seat. headPicTexture keeps its value, which is why vacate resets
// it separately.
void Player::removeHead() {
    headPic->setTexture(nullptr);
    headPic->setVisible(false);
}

// Shrinks the picture to fit maxSide, never enlarges it, and centres it on the frame. With maxSide
// 120, a 300 by 150 picture gets scale 0.4 and becomes 120 by 60. The max with 1 avoids dividing
// by zero.
void Player::showHead(std::shared_ptr<platform::Texture> tex, float maxSide) {
    if (!tex) return removeHead();
    headPic->setTexture(tex);
    headPic->readjustSize();
    float w = tex->width(), h = tex->height();
    float scale = std::min({1.0f, maxSide / std::max(w, 1.0f), maxSide / std::max(h, 1.0f)});
    headPic->setWidth(w * scale);
    headPic->setHeight(h * scale);
    headPic->setPosition((headBg->width() - w * scale) / 2, (headBg->height() - h * scale) / 2);
    headPic->setVisible(true);
}

// Three kinds of head: empty text shows none, a single character picks a built-in icon, and
// anything longer is an address to download. During a download, and after a failed one, the
// picture already on the seat stays.
void Player::initHead(const std::string& head) {
    cancelHead();
    if (head.empty()) {
        removeHead();
        return;
    }
    // Length is counted in UTF-16 units, so one accented letter counts as 1 though it takes
    // several bytes.
    if (com::core::util::Util::utf16Length(head) == 1) {
        // "3" gives headIcon_4_150x150. A single character outside 0 to 5 falls back to
        // headIcon_1_150x150.
        int n = (head.size() == 1 && head[0] >= '0' && head[0] <= '5') ? head[0] - '0' : 0;
        headPicTexture = SharedAssets::texture("headIcon_" + std::to_string(n + 1) + "_150x150");
        // The huge limit leaves the icon at its natural size.
        showHead(headPicTexture, std::numeric_limits<float>::max());
        return;
    }
    std::string url;
    url.reserve(head.size());
    for (std::size_t i = 0; i < head.size(); ++i) {
        // The pair "%$" stands for "&", so "a%$b" becomes "a&b"; the extra step of i skips the
        // "$". At the last character compare looks at one character only and cannot match.
        if (head.compare(i, 2, "%$") == 0) {
            url += '&';
            ++i;
        } else {
            url += head[i];
        }
    }
    if (!loader_) loader_ = std::make_unique<platform::PictureLoader>();
    // Taken after cancelHead has raised it, so this load counts as the current one until the next
    // head or vacate.
    unsigned generation = headGeneration_;
    auto me = self<Player>();
    loader_->load(url,
                  {platform::weakCall(me,
                                      [generation](Player& p, platform::SurfacePtr picture) {
                                          p.onHeadPicture(generation, std::move(picture));
                                      }),
                   platform::weakCall(me,
                                      [generation](Player& p, const platform::LoadError& error) {
                                          if (generation != p.headGeneration_) return;
                                          platform::trace("Player: head picture failed: " + error.message);
                                      })},
                  com::core::util::MaskCircle::avatarLimits());
}

void Player::onHeadPicture(unsigned generation, platform::SurfacePtr surface) {
    if (generation != headGeneration_) return; // a later head value or a vacate
    auto bitmap = platform::Bitmap::fromSurface(surface.get());
    auto tex = com::core::util::MaskCircle::circleTexture(bitmap);
    if (!tex) {
        platform::trace("Player: head picture has nothing to show");
        return;
    }
    headPicTexture = tex;
    showHead(tex, kMaxHead);
}

// Only "h" selects the second place; any other text gives the first.
void Player::changeInfoBoxPos(const std::string& layout) {
    if (layout == "h")
        game_info_box_sprite->setPosition(float(initgibs_x1), float(initgibs_y1));
    else
        game_info_box_sprite->setPosition(float(initgibs_x), float(initgibs_y));
}

// Flips the box to reach left from x 0, and flips the label again inside it so the word still
// reads the right way. The label is 100 wide: from x 110 mirrored it covers 10 to 110, the same
// stretch as from x 10 unmirrored.
void Player::changeGameSeeBoxSpriteForwadLeft() {
    gameSeeBoxSprite->setX(0);
    gameSeeBoxSprite->setScaleX(-1);
    gameSeeLabel->setX(110);
    gameSeeLabel->setScaleX(-1);
    game_gift->setX(110);
}

// Moves the seat's parts to the layout of position p; an invalid p changes nothing. The branch for
// p up to 2 undoes the mirroring, as the seat may have stood on the other side before.
void Player::place(int p) {
    if (!validPosition(p)) return;
    authzT = p;
    if (p > 2) {
        changeGameSeeBoxSpriteForwadLeft();
    } else {
        gameSeeBoxSprite->setX(150);
        gameSeeBoxSprite->setScaleX(1);
        gameSeeLabel->setX(10);
        gameSeeLabel->setScaleX(1);
        game_gift->setX(-20);
    }
    gameSeeBoxSprite->setY(p == 2 ? -10.0f : 0.0f);
    game_gift->setVisible(p != 2); // no gift to oneself
    for (std::size_t i = 0; i < pokers.size(); ++i) {
        float s = 1;
        Point at = cardPlace(p, int(i), &s);
        // A deal still under way would carry the card on to the old position's place, so it is
        // stopped and the card is put at rest at once.
        Juggler::killTweensEverywhere(pokers[i].get());
        pokers[i]->setPosition(at.x, at.y);
        pokers[i]->setScale(s);
        // A dealt card starts at a random angle, and with its tween stopped nothing else would
        // straighten it.
        pokers[i]->setRotation(0);
    }
    Point d = dealerPlace(p);
    zhuangI->setPosition(d.x, d.y);
}

void Player::showSeen(bool shown) {
    if (!shown) {
        // A pop still running would go on changing the hidden box's alpha and height.
        Juggler::killTweensEverywhere(gameSeeBoxSprite.get());
        gameSeeBoxSprite->setVisible(false);
        return;
    }
    if (gameSeeBoxSprite->visible()) return; // no second pop
    Juggler::killTweensEverywhere(gameSeeBoxSprite.get());
    gameSeeBoxSprite->setVisible(true);
    gameSeeBoxSprite->setAlpha(0);
    gameSeeBoxSprite->setScaleY(0.5f);
    Juggler::main()
        .tween(gameSeeBoxSprite, 0.3, platform::Easing::BackInOut)
        ->fadeTo(1)
        .to(platform::TweenProperty::ScaleY, 1);
}

// Empties only the list. Cards on pokerLayer stay there until emptyCards removes them.
void Player::reInit() {
    showSeen(false);
    isKanpai = false;
    isQipai = false;
    pokers.clear();
}

void Player::showOperation() {
    // The clip stops on its last frame after a full run, so it has to be rewound before it plays
    // again.
    cdMovile->setCurrentFrame(0);
    cdMovile->setVisible(true);
    cdMovile->play();
}

void Player::unShowOperation() {
    cdMovile->setVisible(false);
    cdMovile->stop();
}

// Marks the hand as seen. With empty text the cards are left as they are, which suits a seat whose
// cards are not known.
void Player::kanpai(const std::string& cardText) {
    isKanpai = true;
    showSeen(true);
    if (!cardText.empty()) faces(cardText);
}

void Player::vacate() {
    // First, so that a download still under way cannot put a face on the emptied seat.
    cancelHead();
    setVisible(false);
    emptyCards();
    reInit();
    // Set after reInit, which has just cleared it.
    isQipai = true;
    isHavePlayer = false;
    playerName.clear();
    playerId.clear();
    playerNameL->setText("");
    haveMoneyL->setText("");
    haveMoney = 0;
    removeHead();
    headPicTexture = SharedAssets::texture(kDefaultHead); // a newcomer never shows the last face
    zhuangI->setVisible(false);
    pkIconI->setVisible(false);
    unShowOperation();
}

// Puts three cards at rest at once, without a flight. Clearing first means a repeated call still
// leaves three.
void Player::snapshotCards() {
    emptyCards();
    int p = position();
    for (int i = 0; i < 3; ++i) {
        auto card = platform::make<Poker>();
        float s = 1;
        Point at = cardPlace(p, i, &s);
        card->setPosition(at.x, at.y);
        card->setScale(s);
        pokerLayer->addChild(card);
        pokers.push_back(card);
    }
}

// Flies one card to the next free place. from is in pokerLayer's coordinates, and a negative delay
// counts as 0.
void Player::deal(Point from, double delay) {
    auto card = platform::make<Poker>();
    // Read before the card joins the list, so the first card gets place 0, the second place 1.
    int i = int(pokers.size());
    float s = 1;
    Point at = cardPlace(position(), i, &s);
    card->setPosition(from.x, from.y);
    card->setScale(0.3f);
    card->setRotation(randomRotation());
    pokerLayer->addChild(card);
    pokers.push_back(card);
    Juggler::main()
        .tween(card, 0.3)
        ->delay(std::max(0.0, delay))
        .moveTo(at.x, at.y)
        .scaleTo(s)
        .to(platform::TweenProperty::Rotation, 0);
}

// Sends the cards to a point in pokerLayer's coordinates and removes each one as it arrives. The
// weak references let a card that was cleared earlier go without being kept alive here.
void Player::fold(Point to) {
    std::vector<std::weak_ptr<Poker>> moved;
    for (auto& card : pokers) {
        // Deal tweens still waiting out their delay die too: a folded card never flies back.
        Juggler::killTweensEverywhere(card.get());
        std::weak_ptr<Poker> weak = card;
        moved.push_back(weak);
        Juggler::main().tween(card, 0.3)->moveTo(to.x, to.y).scaleTo(0.3f).onComplete([weak] {
            if (auto c = weak.lock()) c->removeFromParent(true);
        });
    }
    // Emptied at once, so a new deal starts again at place 0 while the old cards are still flying.
    pokers.clear();
    // Runs 0.1 s after the flights are due to end and removes any card whose tween was stopped
    // before it could do so.
    cleanups_.add(
        [moved] {
            for (auto& w : moved)
                if (auto c = w.lock()) {
                    Juggler::killTweensEverywhere(c.get());
                    c->removeFromParent(true);
                }
        },
        0.4);
}

// Expects three groups such as "1,14;2,3;4,7", whose first card is shown with "1" and 14. Fewer
// than three cards or groups changes nothing and returns false. A group without a comma is
// skipped, yet the result is still true, and groups past the third are ignored.
bool Player::faces(const std::string& cardText) {
    if (pokers.size() < 3) return false;
    auto cards = split(cardText, ';');
    if (cards.size() < 3) return false;
    for (int i = 0; i < 3; ++i) {
        auto parts = split(cards[i], ',');
        if (parts.size() < 2) continue; // keeps its back
        pokers[i]->show(parts[0], cardValue(parts[1]));
    }
    return true;
}

// Opens the cards into a full-size row 50 apart: x 150, 200, 250 for positions 0 and 1, and -250,
// -200, -150 for 3 and 4. Position 2 is left out because its cards already rest in such a row.
void Player::spread() {
    int p = position();
    if (p == 2 || !validPosition(p)) return;
    float x0 = p < 2 ? 150.0f : -250.0f;
    for (std::size_t i = 0; i < pokers.size(); ++i) {
        // Puts the cards in list order, so each overlaps the one to its left.
        pokerLayer->setChildIndex(pokers[i].get(), int(i));
        Juggler::main().tween(pokers[i], 0.3)->moveTo(x0 + 50.0f * float(i), 100).scaleTo(1);
    }
}

// Works through the layer rather than the list, so folded cards still in flight go too. The
// pending clean-ups are cancelled because nothing is left for them to remove.
void Player::emptyCards() {
    cleanups_.cancelAll();
    while (pokerLayer->numChildren() > 0) {
        // Index -1 is the last child, so cards are taken from the top down.
        auto child = pokerLayer->getChildAt(-1);
        Juggler::killTweensEverywhere(child.get());
        pokerLayer->removeChildAt(-1, true);
    }
    pokers.clear();
}

void Player::dispose() {
    // Keeps the seat alive to the end of the call, even if clearing the callbacks drops the last
    // outside reference.
    auto keep = self();
    cancelHead();
    loader_.reset();
    cleanups_.cancelAll();
    onGift = nullptr;
    onHeadTap = nullptr;
    Sprite::dispose();
}

} // namespace com::teenpatti::view
