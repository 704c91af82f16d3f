/*
 * Checks pictures built from text and pictures cropped to a circle, by reading pixels back. Text
 * is drawn glyph by glyph from named textures into a new texture, and the result says whether the
 * caller owns it. The glyphs have distinct plain colours, so one sampled pixel tells which was
 * drawn and where. If a glyph is missing, the result is a shared texture that the caller does not
 * own.
 */
#include "Fixture.h"

#include "com/core/util/MaskCircle.h"
#include "com/core/util/Util.h"
#include "platform/display/Image.h"

using namespace com::core::util;
using namespace platform;

namespace {

class Picture : public ControlsTest {
protected:
    // The digit sets only the red byte, from 40 to 220, so it never overflows and no two digits
    // look alike. Digit 2 gives 0xff504080.
    static uint32_t digitColour(int d) { return 0xff000000u | uint32_t(40 + d * 20) << 16 | 0x4080u; }
    Picture() {
        // A glyph's texture name is the prefix plus the digit, or plus a word for a character such
        // as 万.
        for (int d = 0; d < 10; ++d)
            assets->addTexture("rank_num" + std::to_string(d), tex(28, 44, digitColour(d)));
        assets->addTexture("rank_numwan", tex(40, 44, 0xffff0000));
        assets->addTexture("rank_numX", tex(20, 44, 0xff00ff00));
        assets->addTexture("rank_numslash", tex(20, 44, 0xff0000ff));
        assets->addTexture("rank_numpoint", tex(10, 44, 0xffffff00));
        assets->addTexture("tall_suffix", tex(30, 60, 0xffff00ff));
    }
    // Draws the texture at (0, 0) and reads one pixel of it.
    uint32_t pixelOf(const std::shared_ptr<Texture>& t, int x, int y) {
        auto img = app.stage().add(make<Image>(t));
        // The pixels must be captured while the image is on the stage. The texture itself survives
        // the image's removal, so a test can sample it repeatedly.
        app.readPixels();
        img->removeFromParent(true);
        return app.pixel(x, y);
    }
};

TEST_F(Picture, DrawsTheGlyphsIntoANewTextureTheCallerOwns) {
    auto r = Util::getImageByString("hall_rank", "203", "rank_num", 28);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.owned);
    EXPECT_FLOAT_EQ(r.texture->width(), 3 * 28);
    EXPECT_FLOAT_EQ(r.texture->height(), 44);
    // The samples lie in the middle of each 28-wide cell, at 14, 42 and 70.
    EXPECT_EQ(pixelOf(r.texture, 14, 20), digitColour(2));
    EXPECT_EQ(pixelOf(r.texture, 28 + 14, 20), digitColour(0));
    EXPECT_EQ(pixelOf(r.texture, 56 + 14, 20), digitColour(3));

    // Empty text gives an empty result, not the fallback texture.
    EXPECT_FALSE(Util::getImageByString("hall_rank", "", "rank_num"));
}

TEST_F(Picture, SpecialCharactersAndTrailingPicturesSitOnOneRow) {
    // "万" at 2 * 10 + 4 and 40 wide; the 60-high suffix lifts the row by 8.
    auto r = Util::getImageByString("any", "1x/.万", "rank_num", 10, {"tall_suffix"});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.owned);
    // Four glyphs step by 10 each, so 万 starts at 40 + 4 = 44 and ends at 84, where the 30-wide
    // suffix follows.
    EXPECT_FLOAT_EQ(r.texture->width(), 4 * 10 + 4 + 40 + 30);
    EXPECT_FLOAT_EQ(r.texture->height(), 60);
    EXPECT_EQ(pixelOf(r.texture, 50, 30), 0xffff0000u);                  // 万 drawn at 44, moved down 8
    // The point (1000, 800) is far outside the texture and supplies the stage's own colour for
    // comparison.
    EXPECT_EQ(pixelOf(r.texture, 50, 4), pixelOf(r.texture, 1000, 800)); // above it: nothing drawn
    EXPECT_EQ(pixelOf(r.texture, 44 + 40 + 15, 2), 0xffff00ffu);         // the suffix at the row's end
}

TEST_F(Picture, AMissingGlyphGivesTheSharedFallbackNotOwned) {
    // The bad character sits in the middle, alone, or after five good ones; each time the whole
    // text gives way to the fallback.
    for (const char* text : {"1a2", "a", "12345q"}) {
        auto r = Util::getImageByString("hall_rank", text, "rank_num", 28);
        ASSERT_TRUE(r) << text;
        EXPECT_FALSE(r.owned) << text;
        EXPECT_EQ(r.texture, assets->texture("defaultWhite")) << text;
    }
    // Letting go of it frees nothing others hold.
    auto shared = assets->texture("defaultWhite");
    { auto r = Util::getImageByString("hall_rank", "z", "rank_num"); }
    EXPECT_NE(assets->texture("defaultWhite"), nullptr);
    EXPECT_EQ(assets->texture("defaultWhite"), shared);

    // Comes last because the calls above need the shared assets. Without them the result is empty,
    // while the overload that is handed the assets still works.
    SharedAssets::set(nullptr);
    EXPECT_FALSE(Util::getImageByString("hall_rank", "1", "rank_num"));
    EXPECT_TRUE(Util::getImageByString(*assets, "1", "rank_num").owned);
}

TEST_F(Picture, CircleCropsTheMiddleToATransparentCorneredSquare) {
    // The shorter side, 80, sets the size of the square, and the crop starts at (120 - 80) / 2 =
    // 20, exactly where the green begins.
    auto src = Bitmap::create(120, 80, 0xff0000ff);
    for (int y = 0; y < 80; ++y)
        for (int x = 20; x < 100; ++x)
            src->setPixel(x, y, 0xff00ff00); // the middle 80 columns green
    auto c = MaskCircle::circle(src);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->width(), 80);
    EXPECT_EQ(c->height(), 80);
    EXPECT_EQ(c->pixel(40, 40), 0xff00ff00u);
    EXPECT_EQ(c->pixel(40, 2), 0xff00ff00u);
    EXPECT_EQ(c->pixel(2, 40), 0xff00ff00u); // the blue edge columns are cut off
    // The point (8, 8) is no corner, but it lies about 45 from the centre, outside the radius of
    // 40, so it must be transparent as well.
    for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 79}, {79, 79}, {8, 8}})
        EXPECT_EQ(c->pixel(x, y) >> 24, 0u) << x << "," << y;
    EXPECT_EQ(src->width(), 120); // the source stays as it was
    EXPECT_EQ(src->pixel(0, 0), 0xff0000ffu);

    EXPECT_EQ(MaskCircle::circle(nullptr), nullptr);
    auto t = MaskCircle::circleTexture(src);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->width(), 80);
    EXPECT_TRUE(t->smoothing());
}

} // namespace
