// The table screen, its seats and cards, chips, pot and raise panel, driven through DeskView.

#include "TableViewFixture.h"

#include "com/teenpatti/view/Chip.h"
#include "com/teenpatti/view/DeskMenu.h"
#include "com/teenpatti/view/GamePkEffects.h"
#include "com/teenpatti/view/LabelButton.h"
#include "com/teenpatti/view/PlayerInfoPanel.h"
#include "com/teenpatti/view/Poker.h"
#include "com/teenpatti/view/RaisePanel.h"
#include "platform/display/MovieClip.h"
#include "platform/render/Texture.h"

#include <cmath>
#include <numbers>

using namespace tableview_test;
using com::teenpatti::control::DeskButton;
using com::teenpatti::view::Chip;
using com::teenpatti::view::Player;
using platform::Point;

namespace {
// The name the atlas gave a texture is not kept; compare with the manager's own.
bool shows(const platform::Image& img, const std::string& name) {
    // The first test matters: an image with no texture must fail here, or it would match a name
    // for which the manager also gives none.
    return img.texture() && img.texture() == com::core::util::SharedAssets::texture(name);
}
// Measures in the caller's space, so the object's own scale, pivot and alignment are already in
// the result. That lets a label be compared by its middle while its x and width both change.
Point centre(const platform::DisplayObject& o, const platform::DisplayObject* space) {
    auto b = o.getBounds(space);
    return {b.x + b.width / 2, b.y + b.height / 2};
}
// The tolerance holds per axis, not as a distance: with eps 0.5 an offset of (0.5, 0.5) still
// passes. A NaN coordinate fails, since its comparison is false.
bool near(Point a, Point b, float eps = 0.5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}
} // namespace

TEST_F(TableView, BuildsItsLayersInOrderWithTheActionAreaAtRest) {
    std::vector<std::string> order;
    // Child order is drawing order, later ones on top, so this list also fixes what covers what:
    // pkLayer covers the seats and the action area, while topLayer and cardtypeT cover pkLayer.
    for (const auto& c : desk->children())
        order.push_back(c->name());
    EXPECT_EQ(order, (std::vector<std::string>{"deskLayer", "playerLayer", "operationLayer", "autoLayer",
                                               "game_win_sprite", "pkLayer", "topLayer", "faPaiQ", "qiPaiQ",
                                               "cardtypeT"}));
    EXPECT_TRUE(desk->operationLayer->visible());
    EXPECT_FLOAT_EQ(desk->operationLayer->alpha(), 0.3f);
    EXPECT_FALSE(desk->autoLayer->visible());
    EXPECT_TRUE(desk->autoB->visible());
    EXPECT_FALSE(desk->cancelChaalB->visible());
    EXPECT_FALSE(desk->cancelChaalBL->visible());
    EXPECT_FALSE(desk->kanpaiB->visible());
    EXPECT_FALSE(desk->raisePanel->visible());
    EXPECT_FALSE(desk->deskMenu->visible());
    EXPECT_FALSE(desk->pkLayer->visible());
    EXPECT_FALSE(desk->game_win_sprite->visible());
    EXPECT_EQ(desk->allBetL->text(), "0");
    EXPECT_EQ(desk->faPaiQ->x(), 720);
    EXPECT_EQ(desk->faPaiQ->y(), 200);
    EXPECT_EQ(desk->qiPaiQ->x(), 700);
    EXPECT_EQ(desk->qiPaiQ->y(), 300);
    EXPECT_FALSE(desk->faPaiQ->touchable());
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(seat(i).visible());
        // authz is the seat's index and position() the place on screen where it stands. The two
        // agree here and part as soon as a local seat is known.
        EXPECT_EQ(seat(i).authz, i);
        EXPECT_EQ(seat(i).position(), i) << "before the local seat is known seat i stands at position i";
        EXPECT_EQ(seat(i).x(), desk->playersPos[std::size_t(i)].x);
        EXPECT_EQ(seat(i).y(), desk->playersPos[std::size_t(i)].y);
    }
    // The duel: 100 left of centred on the overlay, by its size as built.
    auto b = desk->gamePkEffects->getBounds(desk->gamePkEffects.get());
    // b.x + b.width is the right edge in the duel's own coordinates, so an offset of its leftmost
    // part counts too. A right edge at 1040 would give (1440 - 1040) / 2 - 100 = 100.
    EXPECT_FLOAT_EQ(desk->gamePkEffects->x(), (1440 - (b.x + b.width)) / 2 - 100);
    EXPECT_FLOAT_EQ(desk->gamePkEffects->y(), (900 - (b.y + b.height)) / 2);
}

TEST_F(TableView, ReportsEveryButtonAndLeavesWithoutAController) {
    // The taps are made in the order of the expected list further down. Action buttons need the
    // operation layer on, the next group needs it off, and kanpaiB and cancelChaalB start hidden
    // and have to be shown first.
    desk->showOperationLayer(true);
    for (const char* name : {"foldB", "raiseB", "pkB", "chaalB"})
        ASSERT_TRUE(app().tap(name)) << name;
    desk->showOperationLayer(false);
    desk->seeButtonVisible(true);
    for (const char* name : {"foldautoB", "autoB", "kanpaiB", "game_777B", "game_goldenfreeB"})
        ASSERT_TRUE(app().tap(name)) << name;
    desk->autoChaalShown(true);
    ASSERT_TRUE(app().tap("cancelChaalB"));
    // Switched off before the back button is tapped because the scene is still needed afterwards:
    // the test removes and disposes it by hand.
    table->leaveOnBack = false;
    ASSERT_TRUE(app().tap("deskMenuB"));
    // Builds the text the scripted controller records for a button, from the enum's number, so the
    // expected list does not depend on the numbers themselves.
    auto b = [](DeskButton x) { return "button:" + std::to_string(int(x)); };
    EXPECT_EQ(table->inputs,
              (std::vector<std::string>{b(DeskButton::Fold), b(DeskButton::Raise), b(DeskButton::Pk),
                                        b(DeskButton::Chaal), b(DeskButton::FoldAuto), b(DeskButton::Auto),
                                        b(DeskButton::See), b(DeskButton::CancelChaal), b(DeskButton::Back)}))
        << "the two corner buttons report nothing";

    // A desk with no controller: the back button asks the leave hook itself.
    com::teenpatti::control::TableHooks::setControllerFactory({});
    int left = 0;
    com::teenpatti::control::TableHooks::setLeaveHook([&] { ++left; });
    scene->removeFromParent();
    scene->dispose();
    // The factory must already be empty at this point: the desk gets its controller while the
    // scene is built, and the null input() below confirms that this one has none.
    scene = com::teenpatti::view::GameScene::create();
    app().stage().addChild(scene);
    EXPECT_EQ(scene->desk->input(), nullptr);
    ASSERT_TRUE(app().tap("deskMenuB"));
    EXPECT_EQ(left, 1);
}

TEST_F(TableView, ThePkOverlayTakesTouchesMeantForTheTableBelowIt) {
    // Everything a tap could hit is made ready first: five seats, the fold button, a mark on seat
    // 3 and the see button. Otherwise an empty input list could just mean that there was nothing
    // to press.
    table->seatFive(0);
    desk->showOperationLayer(true);
    desk->seatPkMark(3, true);
    desk->seeButtonVisible(true);
    desk->pkShow(1, 0);
    ASSERT_TRUE(desk->pkLayer->visible());
    // Tapped by stage point, with the result left unread, because the overlay is expected to take
    // the touch and not the object whose centre is used.
    app().tap(app().centreOf(*desk->foldB).x, app().centreOf(*desk->foldB).y);
    app().tap(app().centreOf(*seat(3).headBg).x, app().centreOf(*seat(3).headBg).y);
    app().tap(app().centreOf(*seat(1).game_gift).x, app().centreOf(*seat(1).game_gift).y);
    EXPECT_TRUE(table->inputs.empty());
    // A tap that reached the gift button would have opened the seat's profile, which is not an
    // input of the controller and so needs its own check.
    EXPECT_EQ(desk->openProfile(), nullptr);
    // The see button and the card-type text lie above the overlay.
    ASSERT_TRUE(app().tap("kanpaiB"));
    EXPECT_EQ(table->inputs, (std::vector<std::string>{"button:" + std::to_string(int(DeskButton::See))}));
    EXPECT_GT(desk->getChildIndex(desk->cardtypeT.get()), desk->getChildIndex(desk->pkLayer.get()));
    EXPECT_GT(desk->getChildIndex(desk->topLayer.get()), desk->getChildIndex(desk->pkLayer.get()));
}

TEST_F(TableView, ThePotLabelKeepsItsCentreThroughTextsAndThePulse) {
    // The texts run from one character to the fourteen of "98,765,432,101". A label placed by its
    // left edge would move its middle with each of them.
    for (double pot : {0.0, 7.0, 1234567.0, 98765432101.0}) {
        desk->potText(pot);
        EXPECT_TRUE(near(centre(*desk->allBetL, desk.get()), {730, 310})) << pot;
    }
    EXPECT_EQ(desk->allBetL->text(), "98,765,432,101");
    desk->potText(1234567);
    EXPECT_EQ(desk->allBetL->text(), "1,234,567");
    desk->potText(12.5);
    EXPECT_EQ(desk->allBetL->text(), "12.5") << "a pot with a fraction has no commas";
    table->seatFive(0);
    table->bet(2, 500);
    // Read before any time passes: the bet sets the label to 1.3 at once and the pulse then
    // shrinks it. The checks at 0.2 s and 0.45 s catch it on the way and at rest.
    EXPECT_FLOAT_EQ(desk->allBetL->scaleX(), 1.3f);
    EXPECT_TRUE(near(centre(*desk->allBetL, desk.get()), {730, 310}));
    step(0.2);
    EXPECT_TRUE(near(centre(*desk->allBetL, desk.get()), {730, 310}));
    step(0.25);
    EXPECT_FLOAT_EQ(desk->allBetL->scaleX(), 1.0f);
    // The pot comes from the controller's own count, so the 12.5 written by hand above is replaced
    // and not added to.
    EXPECT_EQ(desk->allBetL->text(), "500");
}

TEST_F(TableView, EveryPositionLaysItsSeatOutAsTheTableSays) {
    table->seatFive(3); // seats 3, 4, 0, 1, 2 take positions 2, 3, 4, 0, 1
    // With local seat 3 this is (seat - 3 + 2) modulo 5: seat 1 gives 0, seat 0 gives -1, which
    // wraps to 4. The local seat itself lands on position 2.
    const int positionOf[5] = {4, 0, 1, 2, 3};
    // One row per position, not per seat. card0 and card2 are the first and third card; of the
    // middle card the loop checks the scale.
    struct Layout {
        Point card0, card2;
        float scale;
        Point dealer;
        float badgeX, badgeY, badgeScaleX;
        bool gift;
        float giftX;
        Point infoBox;
    };
    // Positions 3 and 4 have their cards on the left and a mirrored badge, where 0 and 1 have them
    // on the right. Position 2, the local seat, has full-size cards and no gift button, so the
    // giftX in its row is not compared.
    const Layout layouts[5] = {
        {{170, 100}, {210, 120}, 0.7f, {160, 210}, 150, 0, 1, true, -20, {-20, 130}},
        {{170, 100}, {210, 120}, 0.7f, {280, 65}, 150, 0, 1, true, -20, {-20, 130}},
        {{10, 140}, {110, 140}, 1.0f, {50, -50}, 150, -10, 1, false, -20, {130, 25}},
        {{-100, 100}, {-140, 120}, 0.7f, {-180, 65}, 0, 0, -1, true, 110, {-20, 130}},
        {{-100, 100}, {-140, 120}, 0.7f, {-60, 210}, 0, 0, -1, true, 110, {-20, 130}},
    };
    for (int s = 0; s < 5; ++s) {
        desk->seatSnapshotCards(s);
        desk->seatSeen(s, true);
        desk->seatDealer(s, true);
    }
    // The seen badge starts at half size and grows, so its scale can be compared only after the
    // pop has ended. The wait outlasts the 0.35 s after which the badge test finds it at full
    // size.
    step(0.4);
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE("seat " + std::to_string(s));
        auto& p = seat(s);
        const int pos = positionOf[s];
        const Layout& l = layouts[pos];
        EXPECT_EQ(p.authzT, pos);
        EXPECT_EQ(p.x(), desk->playersPos[std::size_t(pos)].x);
        EXPECT_EQ(p.y(), desk->playersPos[std::size_t(pos)].y);
        ASSERT_EQ(p.pokers.size(), 3u);
        EXPECT_TRUE(near({p.pokers[0]->x(), p.pokers[0]->y()}, l.card0));
        EXPECT_TRUE(near({p.pokers[2]->x(), p.pokers[2]->y()}, l.card2));
        EXPECT_FLOAT_EQ(p.pokers[1]->scaleX(), l.scale);
        EXPECT_TRUE(near({p.zhuangI->x(), p.zhuangI->y()}, l.dealer));
        EXPECT_FLOAT_EQ(p.gameSeeBoxSprite->x(), l.badgeX);
        EXPECT_FLOAT_EQ(p.gameSeeBoxSprite->y(), l.badgeY);
        EXPECT_FLOAT_EQ(p.gameSeeBoxSprite->scaleX(), l.badgeScaleX);
        EXPECT_EQ(p.game_gift->visible(), l.gift);
        if (l.gift) {
            EXPECT_FLOAT_EQ(p.game_gift->x(), l.giftX);
        }
        EXPECT_TRUE(near({p.game_info_box_sprite->x(), p.game_info_box_sprite->y()}, l.infoBox));
        // "seen" reads left to right wherever the badge lies.
        EXPECT_GT(p.gameSeeLabel->getTransformationMatrix(nullptr).a, 0);
        // Measured in the seat's own space, where the head begins at x 0. The badge's right edge
        // may pass that by one pixel at most.
        if (pos > 2) {
            auto badge = p.gameSeeBoxSprite->getBounds(&p);
            EXPECT_LE(badge.x + badge.width, 1) << "left of the head";
        }
    }
}

TEST_F(TableView, DealsInThreeOverlappingPassesFromTheDealPoint) {
    table->sit(0, ScriptedController::record("a", "Asha", 1000), "0");
    table->sit(3, ScriptedController::record("d", "Dev", 1000), "3");
    table->beginHand(0);
    ASSERT_EQ(seat(0).pokers.size(), 3u);
    ASSERT_EQ(seat(3).pokers.size(), 3u);
    // Seat 0 at 0, 0.3, 0.6 s; seat 3 at 0.3, 0.6, 0.9 s; each flight 0.3 s.
    struct Card {
        // start is 0.3 * (place in the dealing order + card index). Seat 3 is second to be dealt,
        // so its last card leaves at 0.3 * (1 + 2) = 0.9 s, and its second leaves together with
        // seat 0's third.
        int seat, index;
        double start;
    };
    const Card cards[] = {{0, 0, 0.0}, {0, 1, 0.3}, {0, 2, 0.6}, {3, 0, 0.3}, {3, 1, 0.6}, {3, 2, 0.9}};
    const double frame = 1.0 / 60;
    // The last card lands at 0.9 + 0.3 = 1.2 s, so 1.4 s leaves time to see it lying still. The
    // checks come before the step, which makes the first pass look at the table before any time
    // has gone by.
    for (double t = 0; t < 1.4; t += frame) {
        for (const auto& c : cards) {
            auto card = seat(c.seat).pokers[std::size_t(c.index)];
            // A card's x and y are local to its seat's card layer, so the one deal point on the
            // desk has to be converted for each seat separately.
            const Point from =
                desk->faPaiQ->getTransformationMatrix(seat(c.seat).pokerLayer.get()).apply({0, 0});
            float scale = 0;
            const Point place = Player::cardPlace(seat(c.seat).position(), c.index, &scale);
            SCOPED_TRACE("seat " + std::to_string(c.seat) + " card " + std::to_string(c.index) + " at " +
                         std::to_string(t));
            // One frame on either side of the start and the landing is left unchecked, since the
            // tween may be a frame early or late there. A card starting at 0.3 s is checked as
            // waiting up to about 0.283 s, as flying from 0.317 to 0.583 s and as landed from
            // 0.617 s.
            if (t < c.start - frame) {
                EXPECT_TRUE(near({card->x(), card->y()}, from)) << "waits at the deal point";
                EXPECT_FLOAT_EQ(card->scaleX(), 0.3f);
                // The starting angle is not fixed: anything from 0 to half a turn is accepted, and
                // the flight has to bring it to exactly 0.
                EXPECT_GE(card->rotation(), 0);
                EXPECT_LE(card->rotation(), std::numbers::pi_v<float> + 1e-4f);
            } else if (t > c.start + frame && t < c.start + 0.3 - frame) {
                EXPECT_FALSE(near({card->x(), card->y()}, place)) << "still flying";
            } else if (t > c.start + 0.3 + frame) {
                EXPECT_TRUE(near({card->x(), card->y()}, place));
                EXPECT_FLOAT_EQ(card->scaleX(), scale);
                EXPECT_FLOAT_EQ(card->rotation(), 0);
            }
        }
        step(frame);
    }
    EXPECT_TRUE(desk->kanpaiB->visible());
    EXPECT_TRUE(seat(0).zhuangI->visible());
}

TEST_F(TableView, NamesAreStoredCutToTenAndShownCutToEight) {
    // Lengths count UTF-16 units. In the emoji case seven letters and the emoji make 9, so one
    // more letter fits the stored 10. The cut at 8 would fall inside the emoji, which is therefore
    // dropped whole. Exactly 8 units get no ellipsis.
    struct Case {
        std::string name, stored, shown;
    } cases[] = {
        {"Abcdefghijkl", "Abcdefghij", "Abcdefgh\u2026"},
        {"Abcdefgh", "Abcdefgh", "Abcdefgh"},
        // An emoji is two units: never split at either cut.
        {"abcdefg\U0001F600xyz", "abcdefg\U0001F600x", "abcdefg\u2026"},
        {"<b>Bold</b>", "<b>Bold</b", "<b>Bold<\u2026"},
    };
    for (const auto& c : cases) {
        desk->seatInit(1, ScriptedController::record("7", c.name, 150000));
        EXPECT_EQ(seat(1).playerName, c.stored);
        EXPECT_EQ(seat(1).playerNameL->text(), c.shown);
        EXPECT_FALSE(seat(1).playerNameL->isHtmlText()) << "names are plain text";
    }
    // 150000 is 1.5 lakh and the fraction is dropped, not rounded. The seat still holds the record
    // from the loop's last pass.
    EXPECT_EQ(seat(1).haveMoneyL->text(), "1Lakh");
    EXPECT_EQ(seat(1).playerId, "7");
}

TEST_F(TableView, TheSeenBadgePopsInOnceAndTheCountdownStopsOnItsLastFrame) {
    table->seatFive(0);
    auto& badge = *seat(1).gameSeeBoxSprite;
    desk->seatSeen(1, true);
    // Visible from the first moment but at alpha 0 and half height: the pop is a tween that starts
    // from there.
    EXPECT_TRUE(badge.visible());
    EXPECT_FLOAT_EQ(badge.alpha(), 0);
    EXPECT_FLOAT_EQ(badge.scaleY(), 0.5f);
    step(0.15);
    float mid = badge.alpha();
    desk->seatSeen(1, true); // the show-down: no second pop
    // A second pop would put alpha back to 0. The value caught in mid-tween has to survive the
    // repeated call, and the running tween must still finish.
    EXPECT_FLOAT_EQ(badge.alpha(), mid);
    step(0.2);
    EXPECT_FLOAT_EQ(badge.alpha(), 1);
    EXPECT_FLOAT_EQ(badge.scaleY(), 1);
    desk->seatSeen(1, false);
    EXPECT_FALSE(badge.visible());

    auto& clip = *seat(2).cdMovile;
    // 165 frames at 11 a second make a countdown of 15 s. The steps below add up to 17 s, so the
    // clip has run out and rests on index 164 instead of starting again.
    EXPECT_EQ(clip.numFrames(), 165);
    EXPECT_FLOAT_EQ(clip.fps(), 11);
    desk->seatCountdown(2, true);
    EXPECT_TRUE(clip.visible());
    EXPECT_EQ(clip.currentFrame(), 0);
    step(1.0);
    EXPECT_NEAR(clip.currentFrame(), 11, 1);
    step(16);
    EXPECT_EQ(clip.currentFrame(), 164);
    EXPECT_TRUE(clip.visible()) << "it stays on its last frame until the turn passes";
    desk->seatCountdown(2, false);
    EXPECT_FALSE(clip.visible());
    desk->seatCountdown(2, true);
    EXPECT_EQ(clip.currentFrame(), 0);
}

TEST_F(TableView, AFoldTakesOnlyItsOwnCardsAndNeverLetsOneFlyBack) {
    table->seatFive(0);
    table->beginHand(0);
    step(1.5);
    // Fold, and 0.2 s later three new cards: the fold's clean-up leaves them.
    desk->seatFold(3);
    // The seat gives up its list at once, while the card pictures stay on the layer until their
    // flight to the fold point is over.
    EXPECT_TRUE(seat(3).pokers.empty());
    step(0.2);
    for (int i = 0; i < 3; ++i)
        desk->seatDeal(3, 0);
    step(0.25);
    EXPECT_EQ(seat(3).pokers.size(), 3u);
    // 0.45 s after the fold the old cards are gone and the three new ones remain. A clean-up that
    // emptied the whole layer would leave 0 here, one that missed its own cards 6.
    EXPECT_EQ(seat(3).pokerLayer->numChildren(), 3);

    // A fold mid-deal: every card goes to the fold point, also those still waiting to fly.
    table->beginHand(0);
    step(0.35);
    // A copy of the list, taken before the fold empties the seat's own. It keeps the cards alive
    // so that their places can still be read.
    auto cards = seat(4).pokers;
    ASSERT_EQ(cards.size(), 3u);
    desk->seatFold(4);
    Point to = desk->qiPaiQ->getTransformationMatrix(seat(4).pokerLayer.get()).apply({0, 0});
    step(0.29);
    for (auto& c : cards)
        EXPECT_LT(std::hypot(c->x() - to.x, c->y() - to.y), 10) << "each card reaches the fold point";
    // Long enough for a delayed deal flight to begin if the fold had left one running; it would
    // pull a folded card back towards the seat. By now the cards must also have left their layer.
    step(1.5);
    EXPECT_EQ(seat(4).pokerLayer->numChildren(), 0);
    for (auto& c : cards)
        EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(seat(4).pendingCleanups(), 0u);
}

TEST_F(TableView, CardsTurnUpOnlyForThreeCardsWithFacesTheAtlasesHave) {
    table->seatFive(0);
    desk->seatSnapshotCards(1);
    // Cards are separated by semicolons, and the two numbers of a card make up its texture name:
    // "2,13" is p_2_13.
    desk->seatFaces(1, "1,1;2,13;4,12");
    auto& p = seat(1);
    EXPECT_TRUE(shows(*p.pokers[0]->frImg, "p_1_1"));
    EXPECT_TRUE(shows(*p.pokers[1]->frImg, "p_2_13"));
    EXPECT_TRUE(shows(*p.pokers[2]->frImg, "p_4_12"));
    EXPECT_EQ(p.pokers[0]->bgImg, nullptr);

    desk->seatSnapshotCards(2);
    // Each card is judged by itself, so an unusable first and last entry do not keep the middle
    // one down. Read as text, "013" would ask for p_2_013.
    desk->seatFaces(2, "9,1;2,013;x,y");
    EXPECT_FALSE(seat(2).pokers[0]->faceUp()) << "no such face: the back stays";
    EXPECT_TRUE(shows(*seat(2).pokers[1]->frImg, "p_2_13")) << "the value is read as an integer";
    EXPECT_FALSE(seat(2).pokers[2]->faceUp());

    desk->seatSnapshotCards(3);
    desk->seatFaces(3, "1,1;2,2");
    for (auto& c : seat(3).pokers)
        EXPECT_FALSE(c->faceUp()) << "a card text of two cards turns up none";
    desk->seatEmptyCards(4);
    desk->seatFaces(4, "1,1;2,2;3,3");
    EXPECT_TRUE(seat(4).pokers.empty());
    // Bad card texts have to be turned away before a texture is asked for. Asking for a face that
    // does not exist would leave this trace.
    EXPECT_FALSE(traced("missing texture"));
}

// The limits belong to the lower picture: in room 12, 2000 still gives lever 1 and 2001 gives
// lever 2. Room 11 has smaller steps, so the same 2001 is already lever 4 there.
TEST_F(TableView, ChipsPickTheirPictureByAmountAndRoom) {
    struct Case {
        const char* room;
        double amount;
        const char* texture;
    } cases[] = {
        {"12", 2000, "game_raise_lever1"},   {"12", 2001, "game_raise_lever2"},
        {"11", 2001, "game_raise_lever4"},   {"11", 200, "game_raise_lever1"},
        {"11", 500, "game_raise_lever2"},    {"11", 2000, "game_raise_lever3"},
        {"13", 200001, "game_raise_lever4"}, {"99", 201, "game_raise_lever2"},
        {"14", 5e9, "game_raise_lever4"},    {"14", 2e6, "game_raise_lever3"},
    };
    for (const auto& c : cases) {
        // The room is shared state that the chip reads while it is built, so it has to be set
        // before the chip is made.
        com::core::PlayerDataBase::instance().playerRoomId = c.room;
        auto chip = platform::make<Chip>(c.amount);
        EXPECT_TRUE(shows(*chip->chipImage, c.texture)) << c.room << " " << c.amount;
    }
    // Amounts are cut, not rounded: 150000 / 100000 gives 1 lakh and 1234.9 gives 1234. 5e9 / 1e7
    // is 500 crore, with the unit on a line of its own. Negative amounts and NaN show as 0.
    struct Label {
        double amount;
        const char* text;
    } labels[] = {{99999, "99999"},    {150000, "1\nLakh"}, {-5, "0"},
                  {5e9, "500\nCrore"}, {std::nan(""), "0"}, {1234.9, "1234"}};
    for (const auto& l : labels) {
        auto chip = platform::make<Chip>(l.amount);
        EXPECT_EQ(chip->numTextFiled->text(), l.text) << l.amount;
        EXPECT_FALSE(chip->touchable());
    }
    auto chip = platform::make<Chip>(99999);
    EXPECT_LE(chip->numTextFiled->textHeight(), 60) << "five digits on one line";
    // The label's middle lies 10 above the picture's.
    float labelMid = chip->numTextFiled->y() + 50, picMid = chip->chipImage->height() / 2;
    EXPECT_FLOAT_EQ(picMid - labelMid, 10);
    EXPECT_FLOAT_EQ(chip->numTextFiled->x() + 110, chip->chipImage->width() / 2);
}

TEST_F(TableView, TheRaisePanelShowsWhatItIsToldAndReportsTaps) {
    desk->raiseAmounts({"100", "200", "400", "800", "1600"});
    // Stake 200: the controller asks for the amounts above it; the rush button never shows.
    desk->raiseOpen({false, false, true, true, true});
    auto& panel = *desk->raisePanel;
    EXPECT_TRUE(panel.visible());
    std::vector<bool> seen;
    for (auto& b : panel.chips)
        seen.push_back(b->visible());
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, false}));
    desk->raiseAmounts({"100", "", "400", "800", "1600"});
    // A button needs both its flag and a usable amount. The amounts are set before each opening,
    // because opening is what decides which buttons show.
    desk->raiseOpen({true, true, true, true, true});
    EXPECT_FALSE(panel.chips[1]->visible()) << "no amount, no button";
    // Both texts can be parsed as a floating-point number, so a check that merely parses would let
    // them through; the value has to be finite as well.
    desk->raiseAmounts({"NaN", "inf", "400", "800", "1600"});
    desk->raiseOpen({true, true, true, true, true});
    EXPECT_FALSE(panel.chips[0]->visible()) << "never \"NaN\" on a button";
    EXPECT_FALSE(panel.chips[1]->visible());
    desk->raiseAmounts({"100", "", "400", "800", "1600"});
    EXPECT_EQ(panel.chips[2]->text(), "400");
    EXPECT_FLOAT_EQ(panel.chips[2]->labelField()->y(), -10);
    EXPECT_FLOAT_EQ(panel.chips[4]->labelField()->y(), 70);
    ASSERT_TRUE(app().tap("game_raise_lever3B"));
    // The record holds the button's index from 0 and its amount, so lever 3 reports 2 and 400.
    EXPECT_EQ(table->inputs.back(), "raise:2:400");
    EXPECT_FALSE(panel.visible()) << "the scripted controller closes it";
    desk->raiseOpen({true, true, true, true, true});
    app().tap(20, 20); // the dimmer
    EXPECT_EQ(table->inputs.back(), "dimmer");
    // Two inputs in total, the raise and the dimmer. A touch that also reached a button underneath
    // would have added a third.
    EXPECT_EQ(table->inputs.size(), 2u) << "the dimmer's touch reaches nothing below";
}

TEST_F(TableView, LabelledButtonsShrinkTheirWordWithThePicture) {
    desk->showOperationLayer(true);
    desk->callAmountText("150");
    auto& pk = *desk->pkB;
    EXPECT_EQ(pk.text(), "150");
    EXPECT_EQ(desk->chaalB->text(), "150");
    EXPECT_EQ(desk->autoB->text(), "150");
    EXPECT_EQ(desk->cancelChaalB->text(), "150");
    // Taken before the press, so that touching down and letting go use the same point although the
    // picture shrinks in between.
    Point c = app().centreOf(pk);
    app().touchDown(c.x, c.y);
    app().frame();
    EXPECT_LT(pk.labelField()->scaleX(), 1);
    EXPECT_FLOAT_EQ(pk.labelField()->scaleX(), pk.image().scaleX());
    // Equal scale alone is not enough: the word also has to shrink about the picture's middle, or
    // it would slide to one side.
    EXPECT_TRUE(near(centre(*pk.labelField(), &pk), centre(pk.image(), &pk), 1));
    app().touchUp(c.x, c.y);
    app().frame();
    EXPECT_FLOAT_EQ(pk.labelField()->scaleX(), 1);
    EXPECT_FALSE(pk.labelField()->touchable());
}

TEST_F(TableView, BetsFlyIntoTheChipAreaAndTheCollectCountsThePotDown) {
    table->seatFive(0);
    // Set before the first bet, because each chip picks its picture by the room when it is made.
    com::core::PlayerDataBase::instance().playerRoomId = "11";
    table->bet(3, 1000000);
    table->bet(1, 234567);
    auto chip = desk->chips.back();
    // Read before any time passes, so this is the start of the flight: 50 right of and below the
    // seat's origin, at scale 0.7.
    EXPECT_FLOAT_EQ(chip->x(), seat(1).x() + 50);
    EXPECT_FLOAT_EQ(chip->y(), seat(1).y() + 50);
    EXPECT_FLOAT_EQ(chip->scaleX(), 0.7f);
    EXPECT_EQ(desk->allBetL->text(), "1,234,567");
    step(0.55);
    // The landing point may differ from chip to chip, so the check is for the area and not for a
    // place.
    for (auto& c : desk->chips) {
        EXPECT_GE(c->x(), 550);
        EXPECT_LE(c->x(), 800);
        EXPECT_GE(c->y(), 350);
        EXPECT_LE(c->y(), 450);
    }
    table->bet(2, 100);
    step(0.6);
    ASSERT_EQ(desk->chips.size(), 3u);
    // Seat 4 wins with the hand "Trail", and 50000 is its new money. The winner is also given as a
    // position, because the chips fly to a place on screen.
    table->gameOver(4, 50000, "Trail", "1,1;2,1;3,1", seat(4).position());
    step(0.5);
    std::vector<std::string> pots;
    while (desk->chips.size() > 0 && pots.size() < 100) {
        step(1.0 / 60);
        // Records the label when its text changes, so the list holds one entry per pot value and
        // does not depend on the number of frames.
        if (pots.empty() || pots.back() != desk->allBetL->text()) pots.push_back(desk->allBetL->text());
    }
    // Chips go in the order they were bet: 1,234,667 - 1,000,000 = 234,667, then - 234,567 = 100,
    // and the last chip ends at 0.
    EXPECT_EQ(pots, (std::vector<std::string>{"1,234,667", "234,667", "100", "0"}))
        << "each chip but the last lowers the pot by its whole amount; the last ends it at 0";
    EXPECT_EQ(table->collectsDone, 1);
    EXPECT_EQ(seat(4).haveMoneyL->text(), "50,000");
    // With no chip the completion comes at once.
    int done = 0;
    desk->collectChips(
        2, [](double) {}, [&] { ++done; });
    // Checked without a step: a caller that waits for the completion must get it within the call,
    // as no chip will arrive to trigger it.
    EXPECT_EQ(done, 1);
}

TEST_F(TableView, ANewHandCutsACollectShortWithoutTouchingThePot) {
    table->seatFive(0);
    table->bet(1, 300);
    table->bet(2, 300);
    step(0.6);
    table->gameOver(1, 900, "Pair", "1,1;2,1;3,5", seat(1).position());
    step(0.52); // the first chip is on its way
    table->beginHand(2);
    // Gives every step of the interrupted collect time to act. One that survived would lower the
    // new hand's pot or report a completion.
    step(2);
    EXPECT_EQ(table->collectsDone, 0);
    EXPECT_EQ(desk->allBetL->text(), "0");
    EXPECT_TRUE(desk->chips.empty());

    std::vector<double> many(250, 100);
    desk->snapshotChips(many);
    EXPECT_EQ(desk->chips.size(), 200u) << "a snapshot draws at most 200 chips";
    // Chips share deskLayer with five fixed children. Counting what is left over shows that the
    // chips of the earlier hand have been taken off the layer and not merely dropped from the
    // list.
    EXPECT_EQ(desk->deskLayer->numChildren() - desk->chips.size(), 5u)
        << "background, three buttons and the pot";
}

TEST_F(TableView, TheBannerShowsTheHandAtTheWinnersPlace) {
    // An empty hand name falls back to the "High" banner.
    const std::pair<const char*, const char*> banners[] = {
        {"Trail", "game_win_trail"}, {"Pure Sequence", "game_win_pure"}, {"Sequence", "game_win_Sequence"},
        {"Color", "game_win_Color"}, {"Pair", "game_win_pair"},          {"High", "game_win_high"},
        {"", "game_win_high"}};
    const Point places[5] = {{250, 350}, {230, 440}, {600, 500}, {850, 440}, {850, 350}};
    for (int p = 0; p < 5; ++p)
        for (const auto& [hand, name] : banners) {
            // The banners follow each other without a hide in between, so showing one must also
            // switch off the one before it. The second argument is a position, not a seat.
            desk->bannerShow(hand, p);
            EXPECT_TRUE(desk->game_win_sprite->visible());
            EXPECT_TRUE(near({desk->game_win_sprite->x(), desk->game_win_sprite->y()}, places[p]));
            int shown = 0;
            for (auto& b : desk->game_win_sprite->children())
                if (b->visible()) {
                    ++shown;
                    EXPECT_EQ(b->name(), name);
                }
            EXPECT_EQ(shown, 1);
        }
    desk->bannerHide();
    EXPECT_FALSE(desk->game_win_sprite->visible());
}

TEST_F(TableView, SeatsOutsideTheTableAreIgnoredAndTraced) {
    // Valid seats are 0 to 4, so this takes the nearest value on either side and one far out.
    for (int bad : {-1, 5, 99}) {
        desk->seatInit(bad, ScriptedController::record("x", "x", 1));
        desk->seatDeal(bad, 0);
        desk->seatFold(bad);
        // The seat is valid here and the position is not: both arguments need their own range
        // check. The two pkShow calls do the same for loser and winner.
        desk->seatPlace(0, bad);
        desk->betFlight(bad, 100, 100);
        desk->collectChips(
            bad, [](double) {}, [] {});
        desk->pkShow(bad, 1);
        desk->pkShow(1, bad);
        desk->bannerShow("Pair", bad);
        desk->gift(bad, bad, "rose");
    }
    EXPECT_FALSE(desk->pkLayer->visible()) << "a bad result never leaves the full-stage quad up";
    EXPECT_FALSE(desk->game_win_sprite->visible());
    EXPECT_TRUE(desk->chips.empty());
    EXPECT_TRUE(traced("Desk: deal: no seat 5"));
    // Hiding a duel that was never shown has to do nothing, since the controller's later steps
    // still come after a refused show.
    desk->pkHide();
    desk->pkLoserGone();
    EXPECT_FALSE(desk->pkLayer->visible());
}

// The table's pictures at the places the desk gives them: every seat's frame and info box stay on
// the stage and apart, the local cards stay on it under the see button, the action buttons clear
// each other and their captions, and the raise levers and the profile's gifts lie on their panels.
TEST_F(TableView, SeatsAndButtonsFitTheStageAndStayApart) {
    using platform::Rect;
    auto onStage = [](const platform::DisplayObject& o) { return o.getBounds(nullptr); };
    // Allows half a pixel on each side, for bounds that come out of scaled and rotated pictures.
    auto inside = [](const Rect& a, const Rect& in) {
        return a.x >= in.x - 0.5f && a.y >= in.y - 0.5f && a.right() <= in.right() + 0.5f &&
               a.bottom() <= in.bottom() + 0.5f;
    };
    const Rect stage{0, 0, 1440, 900};

    table->seatFive(0);
    for (int s = 0; s < 5; ++s)
        desk->seatSnapshotCards(s);
    step(0.4);
    std::vector<Rect> seats;
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE("seat " + std::to_string(s));
        // The head frame and the info box count as one block. Each block is compared with those
        // before it, which covers every pair once.
        const Rect box = onStage(*seat(s).headBg).united(onStage(*seat(s).game_info_box_sprite));
        EXPECT_TRUE(inside(box, stage));
        for (const Rect& other : seats)
            EXPECT_FALSE(box.intersects(other));
        seats.push_back(box);
    }
    Rect cards = onStage(*seat(0).pokers[0]);
    for (const auto& card : seat(0).pokers)
        cards = cards.united(onStage(*card));
    EXPECT_TRUE(inside(cards, stage));
    EXPECT_TRUE(onStage(*desk->kanpaiB).intersects(cards)) << "the see button lies over the local cards";
    EXPECT_TRUE(inside(onStage(*desk->kanpaiB), stage));

    // The four action buttons in their row, each above its caption.
    std::vector<const platform::DisplayObject*> captions;
    // The captions are picked by type and paired with the buttons by index, so their child order
    // must be fold, raise, pk, chaal.
    for (const auto& c : desk->operationLayer->children())
        if (dynamic_cast<platform::TextField*>(c.get())) captions.push_back(c.get());
    const platform::DisplayObject* row[] = {desk->foldB.get(), desk->raiseB.get(), desk->pkB.get(),
                                            desk->chaalB.get()};
    ASSERT_EQ(captions.size(), std::size(row));
    for (size_t i = 0; i < std::size(row); ++i) {
        SCOPED_TRACE("button " + row[i]->name());
        const Rect b = onStage(*row[i]);
        EXPECT_TRUE(inside(b, stage));
        EXPECT_LE(b.y + b.height, onStage(*captions[i]).y + 0.5f);
        // Looks at the later buttons and captions in the row, so each pair of buttons is compared
        // once.
        for (size_t k = i + 1; k < std::size(row); ++k) {
            EXPECT_FALSE(b.intersects(onStage(*row[k])));
            EXPECT_FALSE(b.intersects(onStage(*captions[k])));
        }
    }

    // Child 0 is the panel's background, the lowest in drawing order. Putting something beneath it
    // would make this test measure the wrong picture.
    const Rect raiseBg = onStage(*desk->raisePanel->panel->getChildAt(0));
    EXPECT_TRUE(inside(raiseBg, stage));
    // The four levers lie on the panel; the rush chip stands out over its top right corner.
    for (const auto* chip :
         {desk->raisePanel->game_raise_lever1B.get(), desk->raisePanel->game_raise_lever2B.get(),
          desk->raisePanel->game_raise_lever3B.get(), desk->raisePanel->game_raise_lever4B.get()})
        EXPECT_TRUE(inside(onStage(*chip), raiseBg)) << chip->name();
    EXPECT_TRUE(inside(onStage(*desk->raisePanel->game_raise_rushB), stage));

    auto profile = platform::make<com::teenpatti::view::PlayerInfoPanel>();
    app().stage().addChild(profile);
    const Rect profileBg = onStage(*profile->bgI);
    EXPECT_TRUE(inside(profileBg, stage));
    for (const auto* gift :
         {profile->hc.get(), profile->rose.get(), profile->fz.get(), profile->xhs.get(), profile->egg.get()})
        EXPECT_TRUE(inside(onStage(*gift), profileBg)) << gift->name();
    profile->removeFromParent();
    profile->dispose();
}
