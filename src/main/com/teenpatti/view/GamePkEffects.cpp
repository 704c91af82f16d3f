/*
 * Lays out the duel's pictures once, then plays them with tweens and delayed steps. The
 * constructor computes the resting places, and starteffect moves the pieces away from them, starts
 * the first tweens and schedules the word. The word's landing starts the blinking, and the first
 * lightning's flashes label the portraits. Each late callback carries the run number it was made
 * under and does nothing once killRun has raised run_, so a restart or a disposal silences the old
 * run.
 */
#include "com/teenpatti/view/GamePkEffects.h"

#include "com/core/util/Pictures.h"
#include "com/core/util/SharedAssets.h"
#include "com/core/util/TextFormatStyle.h"
#include "platform/anim/Juggler.h"
#include "platform/render/Texture.h"

namespace com::teenpatti::view {

using com::core::util::picture;
using com::core::util::SharedAssets;
using platform::Easing;
using platform::Juggler;
using platform::TweenProperty;

namespace {
constexpr float kHeadSide = 114;
constexpr float kPortraitScale = 1.5f;
} // namespace

GamePkEffects::GamePkEffects() {
    setName("gamePkEffects");
    setTouchable(false);
    game_pk_fireI = picture("game_pk_fire", float(fireX_), 0);
    fireY = std::int32_t(game_pk_fireI->y());
    const float fw = game_pk_fireI->width(), fh = game_pk_fireI->height();

    game_pk_lightning1I = picture("game_pk_lightning1");
    // Centres the lightning on the fire's height; the cast drops the fraction, as for the other
    // stored places.
    lightningY_ = std::int32_t(fireY + (fh - game_pk_lightning1I->height()) / 2);
    game_pk_lightning1I->setPosition(float(fireX_), float(lightningY_));
    game_pk_lightning2I = picture("game_pk_lightning2", float(fireX_), float(lightningY_));

    game_pk_poker1I = picture("game_pk_poker1");
    const float cw = game_pk_poker1I->width(), ch = game_pk_poker1I->height();
    // Centres the two cards and the 10 between them on the fire. With a fire 600 wide and cards
    // 150 wide, the first lands at 200 + (600 - 300 - 10) / 2 = 345 and the second at 345 + 150 +
    // 10 = 505.
    game_pk_poker1X = std::int32_t(fireX_ + (fw - 2 * cw - 10) / 2);
    poker1Y_ = std::int32_t(fireY + (fh - ch) / 2 + 50);
    game_pk_poker1I->setPosition(float(game_pk_poker1X), float(poker1Y_));
    game_pk_poker2I = picture("game_pk_poker2");
    game_pk_poker2X = std::int32_t(game_pk_poker1X + cw + 10);
    game_pk_poker2I->setPosition(float(game_pk_poker2X), float(poker1Y_));

    game_pk_wordI = picture("game_pk_word");
    wordX_ = std::int32_t(fireX_ + (fw - game_pk_wordI->width()) / 2 + 20);
    // Lines up the word's bottom edge with the bottom edge of the cards.
    game_pk_wordY = std::int32_t(poker1Y_ + game_pk_poker2I->height() - game_pk_wordI->height());
    game_pk_wordI->setPosition(float(wordX_), float(game_pk_wordY));

    game_pk_lightI = picture("game_pk_light");
    lightX_ = std::int32_t(fireX_ + (fw - game_pk_lightI->width()) / 2 + 20);
    // The light's bottom edge ends 30 below the word's.
    lightY_ = std::int32_t(game_pk_wordY + game_pk_wordI->height() - game_pk_lightI->height() + 30);
    game_pk_lightI->setPosition(float(lightX_), float(lightY_));

    // The order of this list is the drawing order: the fire lies at the bottom and the light on
    // top, with the portraits added above them all.
    for (auto& p : {game_pk_fireI, game_pk_lightning1I, game_pk_lightning2I, game_pk_poker1I, game_pk_poker2I,
                    game_pk_wordI, game_pk_lightI})
        addChild(p);
    pkPlayer1 = makePortrait(0);
    pkPlayer1->setName("pkPlayer1");
    // Relies on makePortrait adding the result picture first; another order there would break this
    // cast.
    pkPlayerPKresult1 = std::static_pointer_cast<platform::Image>(pkPlayer1->getChildAt(0));
    pkPlayer2 = makePortrait(1000);
    pkPlayer2->setName("pkPlayer2");
    pkPlayerPKresult2 = std::static_pointer_cast<platform::Image>(pkPlayer2->getChildAt(0));
    addChild(pkPlayer1);
    addChild(pkPlayer2);
}

// Builds one portrait with fixed child places: the result picture at 0 and the frame at 1.
// placeHead and placeName find them by these numbers, so nothing may be inserted before them.
std::shared_ptr<platform::Sprite> GamePkEffects::makePortrait(float x) {
    auto portrait = platform::make<platform::Sprite>();
    portrait->setTouchable(false);
    auto result = picture("game_pk_Winner");
    result->setName("pkResult");
    result->setVisible(false);
    portrait->addChild(result);
    auto frame = picture("game_photo_bg");
    frame->setPosition((result->width() - frame->width()) / 2, result->height() + 20);
    portrait->addChild(frame);
    portrait->setPosition(x, 100);
    return portrait;
}

// Swaps in a new head for each run, disposing of the old one. Any picture is forced to a 114 by
// 114 square and centred on the frame.
void GamePkEffects::placeHead(const std::shared_ptr<platform::Sprite>& portrait,
                              std::shared_ptr<platform::Image>& head,
                              std::shared_ptr<platform::Texture> tex) {
    if (head) head->removeFromParent(true);
    head = platform::make<platform::Image>(std::move(tex));
    head->setName("pkHead");
    head->setTouchable(false);
    head->setWidth(kHeadSide);
    head->setHeight(kHeadSide);
    auto frame = portrait->getChildAt(1);
    head->setPosition(frame->x() + (frame->width() - kHeadSide) / 2,
                      frame->y() + (frame->height() - kHeadSide) / 2);
    // Index 2 is just above the frame. On a later run the name already sits there and is pushed
    // up, so it stays over the head.
    portrait->addChildAt(head, 2);
}

// Makes the name field on the first run and reuses it later. Its place is worked out again each
// time, because showResults can change the result picture's size.
void GamePkEffects::placeName(const std::shared_ptr<platform::Sprite>& portrait,
                              std::shared_ptr<platform::TextField>& field, const std::string& name) {
    if (!field) {
        platform::TextFormat format = com::core::util::TextFormatStyle::format_18_ffffff();
        format.horizontalAlign = platform::HAlign::Center;
        format.verticalAlign = platform::VAlign::Center;
        field = platform::make<platform::TextField>(150, 35, "", format);
        field->setName("pkName");
        field->setTouchable(false);
    }
    auto result = portrait->getChildAt(0);
    field->setText(name);
    field->setPosition((result->width() - 150) / 2, result->height());
    portrait->addChild(field); // on top of the portrait
}

void GamePkEffects::killRun() {
    // Raised before anything is cancelled, so a callback of the old run that still gets through
    // finds a different number and returns.
    ++run_;
    steps_.cancelAll();
    for (auto& p : {game_pk_fireI, game_pk_lightning1I, game_pk_lightning2I, game_pk_poker1I, game_pk_poker2I,
                    game_pk_wordI, game_pk_lightI})
        Juggler::killTweensEverywhere(p.get());
    Juggler::killTweensEverywhere(pkPlayer1.get());
    Juggler::killTweensEverywhere(pkPlayer2.get());
}

// The first flash ends about 1.0 s after the start (0.5 wait, 0.4 drop, 0.1 fade), and the results
// are labelled then. lossPlayer is not touched here, so the caller has to set it before that
// moment.
void GamePkEffects::starteffect(std::shared_ptr<platform::Texture> leftHead, const std::string& leftName,
                                std::shared_ptr<platform::Texture> rightHead, const std::string& rightName,
                                double moveTime) {
    // Comes before the resets below; a tween left from the last run would otherwise go on moving
    // the pieces away from their new starting places.
    killRun();
    pkPlayerPKresult1->setVisible(false);
    pkPlayerPKresult2->setVisible(false);
    placeHead(pkPlayer1, pkPlayerHead1, std::move(leftHead));
    placeHead(pkPlayer2, pkPlayerHead2, std::move(rightHead));

    pkPlayer1->setPosition(0, 100);
    pkPlayer2->setPosition(1000, 100);
    pkPlayer1->setScale(kPortraitScale);
    pkPlayer2->setScale(kPortraitScale);
    placeName(pkPlayer1, pkPlayerNameT1, leftName);
    placeName(pkPlayer2, pkPlayerNameT2, rightName);
    Juggler::main().tween(pkPlayer1, 0.5)->to(TweenProperty::X, 40);
    Juggler::main().tween(pkPlayer2, 0.5)->to(TweenProperty::X, 650);

    // The fire starts one full height above its resting place and drops into it.
    game_pk_fireI->setY(float(fireY) - game_pk_fireI->height());
    Juggler::main().tween(game_pk_fireI, moveTime)->to(TweenProperty::Y, float(fireY));

    const float cw1 = game_pk_poker1I->width(), cw2 = game_pk_poker2I->width();
    // Each card starts 0.8 of its width outside its place, so a card 150 wide slides in by 120
    // while it fades up.
    game_pk_poker1I->setX(float(game_pk_poker1X) - 0.8f * cw1);
    game_pk_poker2I->setX(float(game_pk_poker2X) + 0.8f * cw2);
    game_pk_poker1I->setAlpha(0);
    game_pk_poker2I->setAlpha(0);
    Juggler::main()
        .tween(game_pk_poker1I, moveTime, Easing::QuinticInOut)
        ->to(TweenProperty::X, float(game_pk_poker1X))
        .fadeTo(1);
    Juggler::main()
        .tween(game_pk_poker2I, moveTime, Easing::QuinticInOut)
        ->to(TweenProperty::X, float(game_pk_poker2X))
        .fadeTo(1);

    // The word waits hidden just above the overlay's top edge until its step runs.
    game_pk_wordI->setY(-game_pk_wordI->height());
    game_pk_wordI->setVisible(false);
    const unsigned run = run_;
    auto me = self<GamePkEffects>();
    steps_.add(platform::weakCall(me,
                                  [run](GamePkEffects& fx) {
                                      if (run != fx.run_) return;
                                      fx.game_pk_wordI->setVisible(true);
                                      Juggler::main()
                                          .tween(fx.game_pk_wordI, 0.4, Easing::QuinticInOut)
                                          ->to(TweenProperty::Y, float(fx.game_pk_wordY))
                                          .onComplete(platform::weakCall(fx.self<GamePkEffects>(),
                                                                         [run](GamePkEffects& f) {
                                                                             if (run == f.run_)
                                                                                 f.wordLanded();
                                                                         }));
                                  }),
               0.5);

    game_pk_lightning1I->setAlpha(0);
    game_pk_lightning2I->setAlpha(0);
    game_pk_lightI->setAlpha(0);
    // blink stops by these counters, so a run that began with old counts would go dark or stop
    // early.
    lightning1 = lightning2 = lightNum = 0;
    setVisible(true);
}

// Starts the first lightning at once and the second, with the light, 0.25 s later, so they flash
// out of step. Only the first one labels the portraits.
void GamePkEffects::wordLanded() {
    blink(game_pk_lightning1I, lightning1, true);
    const unsigned run = run_;
    steps_.add(platform::weakCall(self<GamePkEffects>(),
                                  [run](GamePkEffects& fx) {
                                      if (run != fx.run_) return;
                                      fx.blink(fx.game_pk_lightI, fx.lightNum, false);
                                      fx.blink(fx.game_pk_lightning2I, fx.lightning2, false);
                                  }),
               0.25);
}

// Fades a picture in, counts the flash, fades it out and calls itself again. With totalNum at 3 it
// goes up, down, up, down, up in 0.5 s and then stays lit.
void GamePkEffects::blink(const std::shared_ptr<platform::Image>& pic, int& counter, bool showsResults) {
    const unsigned run = run_;
    int* count = &counter; // a member of this object, which the weak call checks first
    std::weak_ptr<platform::Image> weakPic = pic;
    Juggler::main().tween(pic, 0.1)->fadeTo(1).onComplete(
        platform::weakCall(self<GamePkEffects>(), [run, count, weakPic, showsResults](GamePkEffects& fx) {
            auto p = weakPic.lock();
            if (run != fx.run_ || !p) return;
            ++*count;
            // Repeated on each flash of the first lightning, so a lossPlayer set after the first
            // flash is still picked up by the next.
            if (showsResults) fx.showResults();
            if (*count >= totalNum) return; // lit for good
            Juggler::main().tween(p, 0.1)->fadeTo(0).onComplete(platform::weakCall(
                fx.self<GamePkEffects>(), [run, count, weakPic, showsResults](GamePkEffects& f) {
                    if (run != f.run_) return;
                    if (auto q = weakPic.lock()) f.blink(q, *count, showsResults);
                }));
        }));
}

// Finds the loser by comparing portrait pointers, so with lossPlayer empty both sides read as
// winner.
void GamePkEffects::showResults() {
    for (auto [portrait, result] :
         {std::pair{pkPlayer1, pkPlayerPKresult1}, std::pair{pkPlayer2, pkPlayerPKresult2}}) {
        result->setTexture(
            SharedAssets::texture(portrait == lossPlayer ? "game_pk_Loser" : "game_pk_Winner"));
        // The two result textures may differ in size; without this the new one would be stretched
        // to the old one's measure.
        result->readjustSize();
        result->setVisible(true);
    }
}

void GamePkEffects::dispose() {
    // Holds a reference until the end, so that dropping tweens and callbacks cannot destroy the
    // object halfway through.
    auto keep = self();
    killRun();
    lossPlayer.reset();
    Sprite::dispose();
}

} // namespace com::teenpatti::view
