// The PK duel, the seat profile popup, gifts, head pictures and what disposal leaves behind.

#include "TableViewFixture.h"

#include "com/core/util/TextFormatStyle.h"
#include "com/teenpatti/view/GamePkEffects.h"
#include "com/teenpatti/view/PlayerInfoPanel.h"
#include "com/teenpatti/view/Poker.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/io/Xml.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture.h"

#include "platform/net/TestHttpServer.h"

#include <algorithm>
#include <atomic>
#include <fstream>

using namespace tableview_test;
using com::teenpatti::view::GamePkEffects;
using com::teenpatti::view::PlayerInfoPanel;
using platform::Point;

namespace {
bool shows(const platform::Image& img, const std::string& name) {
    return img.texture() && img.texture() == com::core::util::SharedAssets::texture(name);
}

// A PNG of the given size in memory.
std::string pngBytes(int w, int h, uint32_t argb) {
    // Goes through a temporary file because the bitmap is saved by path. The file is removed again
    // before the bytes are returned.
    auto bmp = platform::Bitmap::create(w, h, argb);
    auto path = std::filesystem::temp_directory_path() / ("tableview_head_" + std::to_string(w) + ".png");
    bmp->savePng(path.string());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// The mean brightness of the window over an object's bounds on the stage, and the brightest
// red there (a text's glyphs); from the last readPixels().
struct Light {
    double mean = 0;
    unsigned maxRed = 0;
};
// Leaves out two pixels along each edge, where the surroundings may shine through. An object too
// small for that has no pixel to count and gives a mean of 0 instead of a division by zero.
Light lightOver(platform::testing::TestApp& app, const platform::DisplayObject& o) {
    auto b = o.getBounds(nullptr);
    Light l;
    int n = 0;
    for (int y = int(b.y) + 2; y < int(b.y + b.height) - 2; ++y)
        for (int x = int(b.x) + 2; x < int(b.x + b.width) - 2; ++x) {
            const uint32_t p = app.pixel(x, y);
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, bl = p & 0xff;
            l.mean += (r + g + bl) / 3.0;
            l.maxRed = std::max(l.maxRed, r);
            ++n;
        }
    if (n) l.mean /= n;
    return l;
}
} // namespace

TEST_F(TableView, ThePkPutsTheLowerPositionLeftAndMarksTheLoser) {
    table->seatFive(0); // positions: seat s at (2 + s) % 5
    auto& fx = *desk->gamePkEffects;
    // Loser at position 4 (seat 2), winner at 2 (seat 0): the winner left, the right one loses.
    desk->pkShow(2, 0);
    EXPECT_TRUE(desk->pkLayer->visible());
    EXPECT_EQ(fx.lossPlayer, fx.pkPlayer2);
    EXPECT_EQ(fx.pkPlayerNameT1->text(), seat(0).playerName);
    EXPECT_EQ(fx.pkPlayerNameT2->text(), seat(2).playerName);
    EXPECT_EQ(fx.pkPlayerHead1->texture(), seat(0).headPicTexture);
    // Loser at position 0 (seat 3), winner at 3 (seat 1): the loser left.
    desk->pkShow(3, 1);
    EXPECT_EQ(fx.lossPlayer, fx.pkPlayer1);
    EXPECT_EQ(fx.pkPlayerNameT1->text(), seat(3).playerName);
    // The result pictures appear at 1 s; 0.95 s and 1.05 s look at either side of that.
    step(0.95);
    EXPECT_FALSE(fx.pkPlayerPKresult1->visible());
    step(0.1); // 1.05 s
    EXPECT_TRUE(fx.pkPlayerPKresult1->visible());
    EXPECT_TRUE(shows(*fx.pkPlayerPKresult1, "game_pk_Loser"));
    EXPECT_TRUE(shows(*fx.pkPlayerPKresult2, "game_pk_Winner"));
    // The controller's own steps: gone at 3 s, hidden at 4 s.
    desk->pkLoserGone();
    // The loser's portrait fades and the winner's stays. Hiding the duel then restores the alpha,
    // so that the next duel does not begin with an invisible portrait.
    EXPECT_FLOAT_EQ(fx.pkPlayer1->alpha(), 0);
    EXPECT_FLOAT_EQ(fx.pkPlayer2->alpha(), 1);
    desk->pkHide();
    EXPECT_FALSE(desk->pkLayer->visible());
    EXPECT_FLOAT_EQ(fx.pkPlayer1->alpha(), 1);
}

TEST_F(TableView, ThePkRunsOnItsTimesAndEndsLit) {
    table->seatFive(0);
    auto& fx = *desk->gamePkEffects;
    desk->pkShow(1, 0);
    // These are the starting places, read before any step. The portraits move in from 0 and 1000
    // to 40 and 650, and the fire drops by its own height.
    EXPECT_FLOAT_EQ(fx.pkPlayer1->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(fx.pkPlayer1->x(), 0);
    EXPECT_FLOAT_EQ(fx.pkPlayer2->x(), 1000);
    EXPECT_FLOAT_EQ(fx.game_pk_fireI->y(), float(fx.fireY) - fx.game_pk_fireI->height());
    EXPECT_FLOAT_EQ(fx.game_pk_poker1I->alpha(), 0);
    EXPECT_FALSE(fx.game_pk_wordI->visible());
    // at counts from the start of the duel. A lightning value of 0 is compared exactly, and a 1
    // for the first lightning from 1.4 s on. The 0.5 entries mark a blink in progress, whose alpha
    // is not compared.
    struct Probe {
        double at;
        float lightning1, lightning2;
        bool word, results;
    } probes[] = {
        {0.45, 0, 0, false, false}, {0.55, 0, 0, true, false},   {0.95, 0.5f, 0, true, false},
        {1.05, 1, 0, true, true},   {1.25, 1, 0.5f, true, true}, {1.45, 1, 1, true, true},
        {1.75, 1, 1, true, true},
    };
    double now = 0;
    for (const auto& p : probes) {
        // Steps by the difference, so each probe is reached at its absolute time: 0.45 s first,
        // then 0.1 s more for 0.55 s.
        step(p.at - now);
        now = p.at;
        SCOPED_TRACE("at " + std::to_string(p.at));
        EXPECT_EQ(fx.game_pk_wordI->visible(), p.word);
        EXPECT_EQ(fx.pkPlayerPKresult1->visible(), p.results);
        if (p.lightning1 == 0) {
            EXPECT_FLOAT_EQ(fx.game_pk_lightning1I->alpha(), 0);
        }
        // The third blink ends on its way up: 0.9 + 5 * 0.1 = 1.4 s, after which the lightning
        // stays lit. Before that, alpha may be anywhere between 0 and 1.
        if (p.lightning1 == 1 && p.at >= 1.4) {
            EXPECT_FLOAT_EQ(fx.game_pk_lightning1I->alpha(), 1);
        }
        if (p.lightning2 == 0) {
            EXPECT_FLOAT_EQ(fx.game_pk_lightning2I->alpha(), 0);
        }
    }
    // Lightning 1 blinks three times from 0.9 s; a blink is 0.1 s up and 0.1 s down.
    EXPECT_EQ(fx.lightning1, 3);
    EXPECT_EQ(fx.lightning2, 3);
    EXPECT_EQ(fx.lightNum, 3);
    EXPECT_FLOAT_EQ(fx.game_pk_lightI->alpha(), 1);
    EXPECT_FLOAT_EQ(fx.pkPlayer1->x(), 40);
    EXPECT_FLOAT_EQ(fx.pkPlayer2->x(), 650);
    EXPECT_FLOAT_EQ(fx.game_pk_wordI->y(), float(fx.game_pk_wordY));
    EXPECT_FLOAT_EQ(fx.game_pk_fireI->y(), float(fx.fireY));
    EXPECT_FLOAT_EQ(fx.game_pk_poker1I->x(), float(fx.game_pk_poker1X));
    EXPECT_FLOAT_EQ(fx.game_pk_poker2I->alpha(), 1);
    // By 1.75 s the duel has nothing left to run. A step still pending here could act on the next
    // duel.
    EXPECT_EQ(fx.pendingSteps(), 0u);
}

TEST_F(TableView, ANewPkMidRunRestartsCleanly) {
    table->seatFive(0);
    auto& fx = *desk->gamePkEffects;
    desk->pkShow(1, 0);
    step(1.2); // mid-blink
    desk->pkShow(4, 3);
    // Checked without a step: the second show itself has to put back the count, the pictures and
    // the places the first run had changed.
    EXPECT_EQ(fx.lightning1, 0);
    EXPECT_FALSE(fx.pkPlayerPKresult1->visible());
    EXPECT_FALSE(fx.game_pk_wordI->visible());
    EXPECT_FLOAT_EQ(fx.game_pk_lightning1I->alpha(), 0);
    EXPECT_FLOAT_EQ(fx.pkPlayer1->x(), 0);
    step(0.6);
    // The new run's first blink is due at 0.9 s, so at 0.6 s the count must still be 0. A blink
    // left over from the first run, which was in the middle of them, would have raised it.
    EXPECT_EQ(fx.lightning1, 0) << "no step of the first run acts on the second";
    step(1.5);
    EXPECT_EQ(fx.lightning1, 3);
    EXPECT_FLOAT_EQ(fx.game_pk_lightning2I->alpha(), 1);
    EXPECT_FLOAT_EQ(fx.game_pk_wordI->y(), float(fx.game_pk_wordY));
    // Each portrait has one head picture and one name label.
    int heads = 0, names = 0;
    for (auto& c : fx.pkPlayer1->children())
        heads += c->name() == "pkHead", names += c->name() == "pkName";
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(names, 1);
    // Index -1 counts from the end, so this is the child drawn last.
    EXPECT_EQ(fx.pkPlayer1->getChildAt(-1)->name(), "pkName") << "the name lies on top";
}

// The duel's art agrees with its geometry: the fire is centred between the portraits' end places,
// and the ring of the photo frame begins below the name label that lies over the frame's top.
TEST_F(TableView, TheDuelsArtFitsItsPlaces) {
    auto& fx = *desk->gamePkEffects;
    // The result picture is as wide as the unscaled portrait, and portraits are drawn at 1.5.
    const float portrait = fx.pkPlayerPKresult1->width() * 1.5f;
    // The middle between the portraits' centres at their end places. For a portrait 300 wide that
    // is (190 + 800) / 2 = 495.
    const float between = ((40 + portrait / 2) + (650 + portrait / 2)) / 2;
    EXPECT_NEAR(fx.game_pk_fireI->x() + fx.game_pk_fireI->width() / 2, between, 1);
    // Both values are measured from the same result picture, so its height cancels out: the label
    // ends 35 below it and the frame starts 20 below it. The frame's picture therefore needs at
    // least 15 clear rows at its top.
    const float labelBottom = fx.pkPlayerPKresult1->height() + 35; // label top on the result's bottom
    const float frameTop = fx.pkPlayerPKresult1->height() + 20;
    // The first row of the frame's picture with anything drawn in it.
    auto doc = platform::xmlLoadFile(textureFolder() / "teenpatti/desk2.xml");
    ASSERT_TRUE(doc);
    auto sub = doc->child("TextureAtlas").find_child_by_attribute("SubTexture", "name", "game_photo_bg");
    ASSERT_TRUE(sub);
    auto page = platform::Bitmap::load((textureFolder() / "teenpatti/desk2.png").string());
    ASSERT_TRUE(page);
    const int x0 = sub.attribute("x").as_int(), y0 = sub.attribute("y").as_int();
    const int w = sub.attribute("width").as_int(), h = sub.attribute("height").as_int();
    // Starts at h, meaning nothing drawn, and the outer loop runs while it still has that value.
    // The first row with a pixel of alpha above 8 ends both loops; fainter pixels count as clear.
    int firstRow = h;
    for (int y = 0; y < h && firstRow == h; ++y)
        for (int x = 0; x < w; ++x)
            if ((page->pixel(x0 + x, y0 + y) >> 24) > 8) {
                firstRow = y;
                break;
            }
    // An atlas stores the trimmed border as a negative frameY, so subtracting adds the rows back:
    // row 14 with frameY -3 becomes 17.
    firstRow -= sub.attribute("frameY").as_int(0); // a trimmed clear border lies above the region
    EXPECT_GE(frameTop + float(firstRow), labelBottom) << "the name label covers the ring";
}

TEST_F(TableView, TheDuelAndTheProfileDimTheSeenCardsAndLeaveTheHandNameLit) {
    table->seatFive(0);
    table->beginHand(1);
    step(2);
    table->see(0, "2,13;2,12;2,11", "Pure Sequence");
    const auto& card = *seat(0).pokers.front(); // clear of the duel's portraits
    // lightOver() reads from the last picture taken, so the window has to be read again after
    // every change that is to be measured.
    app().readPixels();
    const Light open = lightOver(app(), card), name = lightOver(app(), *desk->cardtypeT);
    ASSERT_GT(open.mean, 150) << "a face up card is light";
    ASSERT_GT(name.maxRed, 200);

    // Both overlays are black at 0.7 over the whole stage: what lies under them keeps 0.3 of
    // its light, the seat's own cards included; the hand name lies above both on purpose.
    auto dimmed = [&](const char* what) {
        app().readPixels();
        const Light now = lightOver(app(), card);
        // Compared as a ratio, so the card's own brightness does not matter: a mean of 200 has to
        // fall to between 54 and 66. Cards drawn above the overlay would stay near 1, cards under
        // two overlays near 0.09.
        EXPECT_NEAR(now.mean / open.mean, 0.3, 0.03) << what;
        EXPECT_EQ(lightOver(app(), *desk->cardtypeT).maxRed, name.maxRed) << what;
    };
    table->pk(1, 0);
    step(1.5);
    dimmed("under the duel");
    // Brings the duel to 4.5 s, past the 4 s at which the controller hides it.
    step(3);
    ASSERT_FALSE(desk->pkLayer->visible());
    app().readPixels();
    EXPECT_NEAR(lightOver(app(), card).mean, open.mean, 1) << "lit again after the duel";

    app().tap(app().centreOf(*seat(3).game_gift).x, app().centreOf(*seat(3).game_gift).y);
    ASSERT_TRUE(desk->openProfile());
    // Lets the popup finish opening, so that the overlay is measured at its full strength.
    step(0.5);
    dimmed("under the profile");
    app().screenshot("table_profile_dims_the_cards.png");
}

TEST_F(TableView, TheProfilePopupShowsTheSeatAndSendsOneGift) {
    table->seatFive(0);
    // The last two numbers are games won and lost: 3 and 1 make 4 rounds and 75.00%. The name is
    // cut to its first ten characters when the seat stores it.
    table->seats[1] = ScriptedController::record("1001", "Bilal Khan Jr", 1500000, 3, 1);
    desk->seatInit(1, table->seats[1]);
    app().tap(app().centreOf(*seat(1).game_gift).x, app().centreOf(*seat(1).game_gift).y);
    auto panel = desk->openProfile();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent(), desk->topLayer.get());
    EXPECT_EQ(panel->playerNameL->text(), "Bilal Khan") << "as stored: 10, not 8";
    EXPECT_EQ(panel->playerIdL->text(), "ID:1001");
    EXPECT_EQ(panel->haveMoneyL->text(), "1,500,000");
    EXPECT_EQ(panel->allWinL->text(), "4");
    EXPECT_EQ(panel->winRatioL->text(), "75.00%");
    EXPECT_EQ(panel->headImg->texture(), seat(1).headPicTexture);
    EXPECT_FLOAT_EQ(panel->headImg->width(), 114);
    step(0.45);
    EXPECT_FLOAT_EQ(panel->getPanel()->scaleX(), 1);
    app().tap(30, 30); // the dimmer
    step(0.5);
    EXPECT_TRUE(panel->parent() && !panel->closing()) << "a dimmer tap keeps it open";
    ASSERT_TRUE(app().tap("rose"));
    // The button is still there to be tapped, so tap() succeeds, but the rose has already begun
    // the closing. The single entry in the inputs shows that neither this tap nor the close button
    // added anything.
    ASSERT_TRUE(app().tap("egg")); // closing already: does nothing
    app().tap(app().centreOf(*panel->closeBtn).x, app().centreOf(*panel->closeBtn).y);
    EXPECT_EQ(table->inputs, (std::vector<std::string>{"gift:1:rose"}));
    step(0.45);
    // The test's own pointer keeps the panel alive, so it can be asked whether closing has
    // disposed it.
    EXPECT_TRUE(panel->isDisposed());
    EXPECT_EQ(panel->parent(), nullptr);

    EXPECT_EQ(PlayerInfoPanel::roundsText(1, 2), "3");
    // The first number is wins and the second losses: 1 / (1 + 2) is 33.33%. No games at all, a
    // negative count or NaN give 0.00% instead of an odd quotient.
    EXPECT_EQ(PlayerInfoPanel::winRatioText(1, 2), "33.33%");
    EXPECT_EQ(PlayerInfoPanel::roundsText(0, 0), "0");
    EXPECT_EQ(PlayerInfoPanel::winRatioText(0, 0), "0.00%");
    EXPECT_EQ(PlayerInfoPanel::winRatioText(-3, 1), "0.00%");
    EXPECT_EQ(PlayerInfoPanel::winRatioText(std::nan(""), 4), "0.00%");
}

TEST_F(TableView, GiftsAreReportedOnlyForSomebodyElseWhoSitsThere) {
    table->seatFive(0);
    // The local seat shows no gift button; another seat's popup, once the seat is vacated, sends
    // nothing.
    EXPECT_FALSE(seat(0).game_gift->visible());
    app().tap(app().centreOf(*seat(3).game_gift).x, app().centreOf(*seat(3).game_gift).y);
    auto panel = desk->openProfile();
    ASSERT_TRUE(panel);
    // The seat is vacated while its popup is open, so the check for somebody sitting there has to
    // be made when the gift is tapped and not just when the popup opens.
    desk->seatVacate(3);
    step(0.45);
    ASSERT_TRUE(app().tap("fz"));
    EXPECT_TRUE(table->inputs.empty());
    step(0.5);
    // Closing stops every button.
    app().tap(app().centreOf(*seat(4).game_gift).x, app().centreOf(*seat(4).game_gift).y);
    panel = desk->openProfile();
    ASSERT_TRUE(panel);
    step(0.45);
    app().tap(app().centreOf(*panel->closeBtn).x, app().centreOf(*panel->closeBtn).y);
    // Tapped while the panel is still closing: the button can be found, but it must report
    // nothing.
    ASSERT_TRUE(app().tap("hc"));
    EXPECT_TRUE(table->inputs.empty());
}

TEST_F(TableView, AGiftFliesToItsTargetAndPlaysItsClipThere) {
    table->seatFive(0);
    // The arguments are sender, target and kind.
    desk->gift(3, 1, "rose");
    auto pic = std::dynamic_pointer_cast<platform::Image>(app().find("giftPicture"));
    ASSERT_TRUE(pic);
    EXPECT_TRUE(shows(*pic, "rose"));
    EXPECT_FALSE(pic->touchable());
    EXPECT_FLOAT_EQ(pic->x(), seat(3).x() + 45);
    // The flight takes 1 s: the picture is still there at 0.99 s and gone at 1.04 s, when the clip
    // takes its place.
    step(0.99);
    EXPECT_TRUE(pic->parent());
    step(0.05);
    EXPECT_FALSE(pic->parent());
    // The picture has left the stage, but the test's pointer keeps it and its last x, which shows
    // where the flight ended.
    EXPECT_FLOAT_EQ(pic->x(), seat(1).x() + 45);
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(app().find("giftClip"));
    ASSERT_TRUE(clip);
    // 12 frames at 6 a second last 2 s. After one more second the clip is near frame 6, and 1.05 s
    // later it has ended.
    EXPECT_EQ(clip->numFrames(), 12);
    EXPECT_FLOAT_EQ(clip->fps(), 6);
    EXPECT_FALSE(clip->loop());
    auto frame = seat(1).headBg->getBounds(desk.get());
    auto c = clip->getBounds(desk.get());
    EXPECT_NEAR(c.x + c.width / 2, frame.x + frame.width / 2, 0.5) << "centred on the target's frame";
    EXPECT_NEAR(c.y + c.height / 2, frame.y + frame.height / 2, 0.5);
    step(1.0);
    EXPECT_NEAR(clip->currentFrame(), 6, 1);
    step(1.05);
    EXPECT_FALSE(clip->parent());
    // Leaving the stage is not enough: a clip still on the clock would go on being advanced and
    // kept alive.
    EXPECT_FALSE(platform::Juggler::clips().contains(clip.get()));

    // An unknown kind is the egg; the "hc" picture's anchor lies 10 to the right.
    desk->gift(1, 2, "diamond");
    EXPECT_TRUE(shows(*std::dynamic_pointer_cast<platform::Image>(app().find("giftPicture")), "egg"));
    // Longer than the flight and the clip together, 1 + 2 s, so the next lookup by name cannot
    // find the picture of this gift.
    step(3.5);
    desk->gift(1, 2, "hc");
    EXPECT_FLOAT_EQ(app().find("giftPicture")->pivotX(), 10);
    step(3.5);

    // To an empty seat: shown at the sender for 3 s. From an empty one: from the corner.
    desk->seatVacate(4);
    desk->gift(2, 4, "xhs");
    pic = std::dynamic_pointer_cast<platform::Image>(app().find("giftPicture"));
    ASSERT_TRUE(pic);
    // 2.9 s and 3.1 s lie on either side of the 3 s for which the gift is shown. It stays at the
    // sender's place, with no flight.
    step(2.9);
    EXPECT_TRUE(pic->parent());
    EXPECT_FLOAT_EQ(pic->x(), seat(2).x() + 45);
    step(0.2);
    EXPECT_FALSE(pic->parent());
    desk->gift(4, 2, "xhs");
    pic = std::dynamic_pointer_cast<platform::Image>(app().find("giftPicture"));
    ASSERT_TRUE(pic);
    EXPECT_FLOAT_EQ(pic->x(), 0);
    EXPECT_FLOAT_EQ(pic->y(), 0);
    step(3.5);
    desk->seatVacate(2);
    desk->gift(4, 2, "rose");
    EXPECT_FALSE(app().find("giftPicture")) << "both seats empty: nothing shows";
}

// Adds a local web server whose answer depends on a word in the path: "missing" gives a 404,
// "wide" a very wide picture, "slow" a picture after 300 ms, and anything else a 300 by 200
// picture.
class HeadPictures : public TableView {
protected:
    void SetUp() override {
        TableView::SetUp();
        // Made before the server starts, because the server's handler reads it.
        picture = pngBytes(300, 200, 0xff2080c0);
        server = std::make_unique<testnet::TestHttpServer>(
            [this](const testnet::TestRequest& r, testnet::TestConn& c) {
                if (r.target.find("missing") != std::string::npos)
                    c.send(testnet::httpReply(404, "no"));
                else if (r.target.find("wide") != std::string::npos)
                    c.send(testnet::httpReply(200, r.target.find("1025") != std::string::npos ? over : cap,
                                              "image/png"));
                else if (r.target.find("slow") != std::string::npos) {
                    // Counted before the wait and again after the sending, so the two counters
                    // differ while a slow answer is under way.
                    ++slowAsked;
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    c.send(testnet::httpReply(200, picture, "image/png"));
                    ++slowAnswered;
                } else
                    c.send(testnet::httpReply(200, picture, "image/png"));
            });
    }
    void TearDown() override {
        // The server goes first: its handler uses this fixture's members and must not run once
        // they are being taken down.
        server.reset();
        TableView::TearDown();
    }
    bool waitFor(const std::function<bool()>& cond) { return app().pumpUntil(cond, 7); }
    // Until every slow picture asked for has been sent, and a few frames for it to arrive.
    void slowPicturesSent() {
        // A failed ASSERT here ends this helper and not the test that called it; the failure is
        // still recorded.
        ASSERT_TRUE(app().pumpUntil([&] { return slowAnswered == slowAsked; }));
        for (int i = 0; i < 5; ++i) {
            platform::HttpClient::wait(10);
            step(1.0 / 60);
        }
    }
    // Atomic, because the handler raises them while the test's own thread compares them.
    std::atomic<int> slowAsked = 0, slowAnswered = 0;
    std::string picture;
    // One picture at the avatars' cap of 1024 px and one past it.
    const std::string cap = pngBytes(1024, 6, 0xff2080c0), over = pngBytes(1025, 6, 0xff2080c0);
    std::unique_ptr<testnet::TestHttpServer> server;
};

TEST_F(HeadPictures, APictureWiderThanAnAvatarIsRefusedBeforeItIsCropped) {
    // Gives the seat a known face first, so that the refusal can be told from a seat that simply
    // had none.
    desk->seatHead(1, "3");
    const auto builtIn = seat(1).headPicTexture;
    desk->seatHead(1, server->url("/wide1025.png"));
    ASSERT_TRUE(waitFor([&] { return !seat(1).headLoading(); }));
    // The width has to be checked on the downloaded picture: cropped to its shorter side, the 1025
    // by 6 one would be just 6 wide and pass.
    EXPECT_EQ(seat(1).headPicTexture, builtIn);
    EXPECT_TRUE(traced("head picture failed"));
    desk->seatHead(1, server->url("/wide1024.png"));
    ASSERT_TRUE(waitFor([&] { return !seat(1).headLoading(); }));
    ASSERT_TRUE(seat(1).headPic->texture());
    // At the cap the picture is accepted and cropped to a circle as wide as its shorter side, 6.
    EXPECT_EQ(seat(1).headPic->texture()->width(), 6);
}

TEST_F(HeadPictures, HeadValuesPickBuiltInAvatarsOrDownloadOneRoundPicture) {
    // Values count from 0 and avatar names from 1, so "5" is headIcon_6. A number past the last
    // avatar or a text that is no number falls back to the first.
    const std::pair<const char*, const char*> builtIn[] = {{"0", "headIcon_1_150x150"},
                                                           {"5", "headIcon_6_150x150"},
                                                           {"9", "headIcon_1_150x150"},
                                                           {"x", "headIcon_1_150x150"},
                                                           {"3", "headIcon_4_150x150"}};
    for (const auto& [value, tex] : builtIn) {
        desk->seatHead(1, value);
        EXPECT_TRUE(shows(*seat(1).headPic, tex)) << value;
        EXPECT_EQ(seat(1).headPicTexture, seat(1).headPic->texture());
        EXPECT_TRUE(seat(1).headPic->visible());
    }
    desk->seatHead(2, "");
    EXPECT_FALSE(seat(2).headLoading()) << "no value, no request";
    EXPECT_FALSE(seat(2).headPic->visible());

    // "%$" stands for "&", however often.
    std::string url = server->url("/head.png?a=1%$b=2%$c=3");
    desk->seatHead(1, url);
    ASSERT_TRUE(waitFor([&] { return !seat(1).headLoading(); }));
    auto requests = server->requests();
    // Exactly one request also shows that none of the built-in values above went to the server.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/head.png?a=1&b=2&c=3");
    auto& pic = *seat(1).headPic;
    EXPECT_EQ(seat(1).headPicTexture, pic.texture());
    EXPECT_EQ(pic.texture()->width(), 200) << "cropped to a circle of the shorter side";
    EXPECT_FLOAT_EQ(pic.width(), 114) << "drawn no larger than the faces inside the ring";
    auto frame = seat(1).headBg->getBounds(&seat(1));
    auto b = pic.getBounds(&seat(1));
    EXPECT_FLOAT_EQ(b.x + b.width / 2, frame.x + frame.width / 2);
    EXPECT_FLOAT_EQ(b.y + b.height / 2, frame.y + frame.height / 2);

    // A failed download changes nothing.
    auto before = seat(1).headPicTexture;
    desk->seatHead(1, server->url("/missing.png"));
    ASSERT_TRUE(waitFor([&] { return !seat(1).headLoading(); }));
    EXPECT_EQ(seat(1).headPicTexture, before);
    EXPECT_TRUE(traced("head picture failed"));
}

TEST_F(HeadPictures, AVacatedSeatDropsALatePictureAndShowsNoOldFace) {
    table->seatFive(0);
    desk->seatHead(3, "4");
    desk->seatHead(3, server->url("/slow.png"));
    ASSERT_TRUE(seat(3).headLoading());
    desk->seatVacate(3);
    EXPECT_FALSE(seat(3).headLoading()) << "the vacate cancels the download";
    EXPECT_TRUE(shows(*seat(3).headPic, "") || !seat(3).headPic->visible());
    // The seat's picture is hidden, but its texture goes back to the first avatar, so a duel has
    // something to draw for a seat whose picture has not come.
    EXPECT_EQ(seat(3).headPicTexture, com::core::util::SharedAssets::texture("headIcon_1_150x150"));
    // Waits until the slow answer has really been sent; checking sooner would prove nothing about
    // a late arrival.
    slowPicturesSent();
    EXPECT_FALSE(seat(3).headPic->visible()) << "the late picture is dropped";
    table->sit(3, ScriptedController::record("n", "Newcomer", 100), "");
    EXPECT_FALSE(seat(3).headPic->visible()) << "a newcomer without a picture has an empty frame";
    // The duel shows the texture the seat has: built-in avatar 1 while no picture arrived.
    desk->pkShow(3, 0);
    // The test accepts the avatar on either side, so it does not depend on which portrait seat 3
    // is given.
    EXPECT_TRUE(shows(*desk->gamePkEffects->pkPlayerHead2, "headIcon_1_150x150") ||
                shows(*desk->gamePkEffects->pkPlayerHead1, "headIcon_1_150x150"));
    // A new head value cancels the one in flight.
    desk->seatHead(1, server->url("/slow.png"));
    // Set while the download is running. If that were not cancelled, its answer would replace this
    // avatar during the wait below.
    desk->seatHead(1, "2");
    slowPicturesSent();
    EXPECT_TRUE(shows(*seat(1).headPic, "headIcon_3_150x150"));
}

// Disposing the table in the middle of anything leaves nothing to run.
TEST_F(HeadPictures, DisposalMidAnythingLeavesNothingToRun) {
    enum Moment { Deal, Pk, Collect, Gift, Download };
    for (Moment m : {Deal, Pk, Collect, Gift, Download}) {
        SCOPED_TRACE("moment " + std::to_string(int(m)));
        // The first pass uses the scene the fixture built. Later passes find none, since each pass
        // ends by dropping it, and build a new one together with its controller.
        if (!scene) {
            scene = com::teenpatti::view::GameScene::create();
            app().stage().addChild(scene);
            desk = scene->desk;
            table = latest.lock();
        }
        table->seatFive(0);
        switch (m) {
        case Deal:
            table->beginHand(1);
            // Stops in the middle of the deal and then folds a seat, so deal flights, fold flights
            // and a pending clean-up exist at the same time.
            step(0.35);
            desk->seatFold(2);
            break;
        case Pk:
            table->pk(1, 0, "1,1;2,2;3,3");
            step(1.1);
            break;
        case Collect:
            table->bet(1, 100);
            table->bet(2, 100);
            table->gameOver(1, 500, "Pair", "", 3);
            step(0.55);
            break;
        case Gift:
            desk->gift(1, 3, "fz");
            // By the end of this case three kinds of gift are under way: a clip playing at its
            // target, a picture in flight, and one shown at its sender because the target seat is
            // empty.
            step(1.2);
            desk->gift(1, 4, "rose");
            step(0.5);
            desk->seatVacate(2);
            desk->gift(3, 2, "egg");
            break;
        case Download:
            desk->seatHead(3, server->url("/slow.png"));
            // Adds a running countdown clip, so that the clock for clips has something to lose as
            // well.
            desk->seatCountdown(2, true);
            break;
        }
        // Weak pointers are taken before the test gives up its own strong ones. If they are not
        // expired after the disposal, something else, such as a callback, still holds the object.
        std::weak_ptr<ScriptedController> controller = table;
        table.reset();
        std::weak_ptr<com::teenpatti::view::Desk> weakDesk = desk;
        desk.reset();
        scene->removeFromParent();
        scene->dispose();
        scene.reset();
        EXPECT_TRUE(controller.expired()) << "the desk let its controller go";
        EXPECT_TRUE(weakDesk.expired()) << "nothing holds the desk";
        step(1.0 / 60);
        EXPECT_EQ(platform::Juggler::main().size(), 0u) << "no tween or delayed call left";
        EXPECT_EQ(platform::Juggler::clips().size(), 0u) << "no clip left on the clock";
        // A download answered after the disposal arrives here, when the desk is already gone, and
        // must find nothing to act on.
        slowPicturesSent();
    }
}
