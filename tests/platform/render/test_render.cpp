#include "platform/anim/Juggler.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/testing/TestApp.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace platform;
using platform::testing::TestApp;

namespace {
constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff,
                   kBlack = 0xff000000;

// A 64x64 page with four 32x32 coloured quadrants: red, green / blue, white.
std::shared_ptr<Texture> atlasPage() {
    auto b = Bitmap::create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            b->setPixel(x, y, y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kWhite));
    return b->toTexture(false);
}

std::shared_ptr<Image> imageAt(Sprite& parent, std::shared_ptr<Texture> t, float x, float y) {
    auto i = make<Image>(std::move(t));
    i->setPosition(x, y);
    parent.addChild(i);
    return i;
}

// Channels within a small tolerance (the software renderer rounds).
bool near(uint32_t a, uint32_t b, int tol = 3) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tol) return false;
    return true;
}
#define EXPECT_PIXEL(app, x, y, want)                                                                        \
    EXPECT_TRUE(near((app).pixel(x, y), want))                                                               \
        << "at " << (x) << "," << (y) << ": " << std::hex << (app).pixel(x, y) << " want " << (want)
} // namespace

TEST(Render, ScreenshotOfASmallSceneHasTheRightPixels) {
    TestApp app(720, 450); // half size: every design unit is half a pixel
    auto page = atlasPage();
    auto red = Texture::sub(page, {0, 0, 32, 32});
    auto bg = make<Quad>(1440, 900, 0x0000ff);
    app.stage().addChild(bg);
    imageAt(app.stage(), red, 100, 100)->setScale(2); // 64 design units = 32 px at (50, 50)
    auto faded = make<Quad>(200, 200, 0xffffff);
    faded->setPosition(1000, 600);
    faded->setAlpha(0.5f);
    app.stage().addChild(faded);
    auto hidden = make<Quad>(1440, 900, 0x00ff00);
    hidden->setVisible(false);
    app.stage().addChild(hidden);
    auto overlayBox = make<Quad>(10, 10, 0xffffff); // device pixels, drawn on top
    app.overlay().addChild(overlayBox);

    std::string path = app.screenshot("render_scene.png");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_PIXEL(app, 60, 60, kRed);
    EXPECT_PIXEL(app, 40, 40, kBlue);
    EXPECT_PIXEL(app, 550, 350, 0xff7f7fff); // half white over blue
    EXPECT_PIXEL(app, 5, 5, kWhite);
    EXPECT_PIXEL(app, 15, 15, kBlue);
    // Reloading the PNG gives the same pixels.
    auto back = Bitmap::load(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(near(back->pixel(60, 60), kRed));
}

TEST(Render, QuadsSharingAnAtlasPageAreOneDrawCall) {
    TestApp app;
    auto page = atlasPage();
    auto other = atlasPage();
    for (int i = 0; i < 50; ++i)
        imageAt(app.stage(), Texture::sub(page, {float(i % 2) * 32, 0, 32, 32}), float(i * 10), 10);
    app.frame();
    EXPECT_EQ(app.stats().drawCalls, 1);
    EXPECT_EQ(app.stats().quads, 50);

    // Another page in between breaks the batch, and so does a solid quad.
    imageAt(app.stage(), Texture::sub(other, {0, 0, 32, 32}), 0, 300);
    imageAt(app.stage(), Texture::sub(page, {0, 0, 32, 32}), 0, 400);
    app.stage().addChild(make<Quad>(5, 5));
    app.frame();
    EXPECT_EQ(app.stats().drawCalls, 4);
    EXPECT_EQ(app.stats().quads, 53);
}

TEST(Render, NineSliceWithZeroSizeEdgesStretchesOnlyTheGrid) {
    TestApp app(1440, 900);
    // 40x40: rows 0-9 red, 10-29 green, 30-39 blue.
    auto b = Bitmap::create(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            b->setPixel(x, y, y < 10 ? kRed : (y < 30 ? kGreen : kBlue));
    auto tex = b->toTexture(false);
    // Grid x 0 and width = texture width: no left or right edge, stretched across.
    auto img = imageAt(app.stage(), tex, 100, 100);
    img->setScale9Grid(Rect{0, 10, 40, 20});
    img->setWidth(400);
    img->setHeight(200);
    EXPECT_FLOAT_EQ(img->width(), 400);
    EXPECT_FLOAT_EQ(img->scaleX(), 1);
    app.readPixels();
    EXPECT_PIXEL(app, 102, 105, kRed);   // top edge keeps 10 rows
    EXPECT_PIXEL(app, 495, 105, kRed);   // all the way across
    EXPECT_PIXEL(app, 300, 115, kGreen); // the centre fills 180 rows
    EXPECT_PIXEL(app, 300, 285, kGreen);
    EXPECT_PIXEL(app, 300, 295, kBlue); // bottom edge keeps 10 rows
    EXPECT_PIXEL(app, 300, 305, kBlack);
    EXPECT_PIXEL(app, 505, 150, kBlack);

    // A (20, 20, 10, 10) style grid also keeps its corners.
    auto c = Bitmap::create(50, 50, kBlue);
    for (int y = 20; y < 30; ++y)
        for (int x = 20; x < 30; ++x)
            c->setPixel(x, y, kWhite);
    auto box = imageAt(app.stage(), c->toTexture(false), 700, 100);
    box->setScale9Grid(Rect{20, 20, 10, 10});
    box->setWidth(300);
    box->setHeight(100);
    app.readPixels();
    EXPECT_PIXEL(app, 705, 105, kBlue);
    EXPECT_PIXEL(app, 850, 150, kWhite);
    EXPECT_PIXEL(app, 985, 150, kBlue);
}

TEST(Render, StretchedNineSliceHasNoSeamsAtFractionalScales) {
    // A 1280x600 window: every design unit is 0.888... by 0.666... pixels, so slice edges
    // fall between pixels. Each case is an all-white picture stretched over black.
    struct Case {
        float x, y, w, h;
        bool smooth;
    };
    const Case cases[] = {
        {100.3f, 50.7f, 517.5f, 333.3f, false},
        {100.3f, 50.7f, 517.5f, 333.3f, true},
        {731.1f, 421.9f, 123.4f, 77.7f, false},
        {10, 10, 1001, 401, true},
    };
    TestApp app(1280, 600);
    auto white = Bitmap::create(30, 30, kWhite);
    for (const auto& c : cases) {
        app.stage().removeChildren(0, -1, true);
        auto tex = white->toTexture(c.smooth);
        auto img = imageAt(app.stage(), tex, c.x, c.y);
        img->setScale9Grid(Rect{10, 10, 10, 10});
        img->setWidth(c.w);
        img->setHeight(c.h);
        app.readPixels();
        float sx = 1280 / 1440.0f, sy = 600 / 900.0f;
        // Every pixel well inside the picture is white: no gap where slices meet.
        int l = int(std::ceil(c.x * sx)) + 1, t = int(std::ceil(c.y * sy)) + 1;
        int r = int((c.x + c.w) * sx) - 2, b = int((c.y + c.h) * sy) - 2;
        int gaps = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                if (!near(app.pixel(x, y), kWhite)) ++gaps;
        EXPECT_EQ(gaps, 0) << "case at " << c.x << "," << c.y << " smooth " << c.smooth;
    }
}

TEST(Render, MasksClipDrawingAndNestedMasksIntersect) {
    TestApp app;
    auto outer = make<Sprite>();
    app.stage().addChild(outer);
    auto fill = make<Quad>(400, 400, 0xff0000);
    outer->addChild(fill);
    auto maskA = make<Quad>(200, 400); // in the list: not drawn, clips by its place
    outer->addChild(maskA);
    outer->setMask(maskA);
    auto inner = make<Sprite>();
    outer->addChild(inner);
    auto innerFill = make<Quad>(400, 400, 0x00ff00);
    inner->addChild(innerFill);
    auto maskB = make<Quad>(400, 100); // free mask, in inner's space
    maskB->setY(50);
    inner->setMask(maskB);
    app.readPixels();
    EXPECT_PIXEL(app, 100, 10, kRed);
    EXPECT_PIXEL(app, 100, 100, kGreen);
    EXPECT_PIXEL(app, 300, 100, kBlack); // outside the outer mask: not the mask's white either
    EXPECT_PIXEL(app, 300, 10, kBlack);
    EXPECT_EQ(app.stats().drawCalls, 2);

    maskA->setWidth(0); // zero-size masks hide everything
    app.readPixels();
    EXPECT_PIXEL(app, 100, 10, kBlack);
}

TEST(Render, RenderTextureHoldsADrawnContainer) {
    TestApp app;
    auto row = make<Sprite>();
    auto a = make<Quad>(20, 10, 0xff0000);
    auto b = make<Quad>(20, 10, 0x0000ff);
    b->setX(20);
    row->addChild(a);
    row->addChild(b);
    auto hiddenPart = make<Quad>(20, 10, 0x00ff00); // clipped away by the row's own mask
    hiddenPart->setX(40);
    row->addChild(hiddenPart);
    auto window = make<Quad>(40, 10);
    row->addChild(window);
    row->setMask(window);
    auto tex = RenderTexture::fromObject(*row, 60, 10);
    ASSERT_TRUE(tex);
    EXPECT_FLOAT_EQ(tex->width(), 60);
    row->dispose(); // the texture is the caller's, independent of the row
    auto img = imageAt(app.stage(), tex, 0, 0);
    img->setScale(4);
    app.readPixels();
    EXPECT_PIXEL(app, 10, 10, kRed);
    EXPECT_PIXEL(app, 150, 30, kBlue);
    EXPECT_PIXEL(app, 170, 30, kBlack);
    EXPECT_PIXEL(app, 230, 30, kBlack);
}

TEST(Bitmap, CircleClipIsAntiAliasedTranslatedAndTransparentOutside) {
    // A 120x80 picture cropped to an 80x80 circle holding its middle.
    auto src = Bitmap::create(120, 80, kRed);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 20; ++x)
            src->setPixel(x, y, kGreen); // left margin, cut away
    auto out = Bitmap::create(80, 80);
    EXPECT_EQ(out->pixel(40, 40), 0u); // starts fully transparent
    out->drawCircleClipped(*src, (80 - 120) / 2.0f, 0, 60, 40, 40);
    EXPECT_EQ(out->pixel(40, 40), kRed);
    EXPECT_EQ(out->pixel(2, 40), kRed); // near the left edge, still inside
    EXPECT_EQ(out->pixel(0, 0), 0u);    // corners outside
    EXPECT_EQ(out->pixel(79, 79), 0u);
    // Edge pixels are partly covered.
    uint32_t edge = out->pixel(int(40 + 40 * 0.7071), int(40 + 40 * 0.7071));
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_LT(edge >> 24, 255u);
    EXPECT_EQ(edge & 0xffffff, 0xff0000u);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_NE(out->pixel(x, y) & 0xffffff, 0x00ff00u) << x << "," << y;

    EXPECT_EQ(Bitmap::decode(std::vector<uint8_t>{1, 2, 3, 4}), nullptr); // not a picture
    EXPECT_EQ(Bitmap::create(0, 10), nullptr);
}

TEST(Bitmap, DecodesPngBytesAndBecomesASmoothedTexture) {
    TestApp app;
    auto b = Bitmap::create(8, 8, kBlue);
    b->setPixel(0, 0, 0x80ff0000);
    auto dir = std::filesystem::temp_directory_path() / "dravik_bitmap_test.png";
    ASSERT_TRUE(b->savePng(dir.string()));
    std::vector<uint8_t> bytes;
    {
        FILE* f = fopen(dir.string().c_str(), "rb");
        ASSERT_TRUE(f);
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back(uint8_t(c));
        fclose(f);
    }
    std::filesystem::remove(dir);
    auto d = Bitmap::decode(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width(), 8);
    EXPECT_EQ(d->pixel(0, 0), 0x80ff0000u);
    EXPECT_EQ(d->pixel(3, 3), kBlue);
    auto t = d->toTexture();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->smoothing());

    // JPEG too (lossy: compare loosely).
    auto jpg = std::filesystem::temp_directory_path() / "dravik_bitmap_test.jpg";
    auto big = Bitmap::create(32, 16, 0xff2080c0);
    ASSERT_EQ(IMG_SaveJPG(big->surface(), jpg.string().c_str(), 95), 0);
    auto fromJpg = Bitmap::load(jpg.string());
    std::filesystem::remove(jpg);
    ASSERT_TRUE(fromJpg);
    EXPECT_EQ(fromJpg->width(), 32);
    EXPECT_EQ(fromJpg->height(), 16);
    EXPECT_TRUE(near(fromJpg->pixel(8, 8), 0xff2080c0, 8));
}

// Solid quads the software path fills as rectangles must give exactly the pixels of the
// triangle rasteriser: each case is drawn once as a Quad and once as raw triangles.
TEST(Render, SolidQuadsMatchTheTriangleRasteriserPixelForPixel) {
    struct Case {
        float x, y, w, h, alpha;
        BlendMode blend;
        float rotation;
    };
    const Case cases[] = {
        {10.3f, 20.7f, 100.49f, 50.51f, 1, BlendMode::Normal, 0},
        {-5.5f, -3.2f, 40.9f, 30.1f, 1, BlendMode::Normal, 0},
        {300.9f, 100.1f, 0.5f, 80, 1, BlendMode::Normal, 0},
        {50, 60, 200, 100, 0.5f, BlendMode::Normal, 0},
        {20.5f, 30.25f, 150.6f, 70.3f, 0.6f, BlendMode::Add, 0},
        {20.5f, 30.25f, 150.6f, 70.3f, 1, BlendMode::Add, 0},
        {5.7f, 5.2f, 90.1f, 60.6f, 1, BlendMode::None, 0},
        {200, 150, 120, 80, 1, BlendMode::Normal, 0.3f},
    };
    TestApp app(640, 400);
    SDL_Renderer* sdl = app.app().renderer().sdl();
    for (const auto& c : cases) {
        // A striped background so that blending shows.
        auto setUp = [&] {
            app.overlay().removeChildren(0, -1, true);
            for (int i = 0; i < 8; ++i) {
                auto stripe = make<Quad>(640, 50, 0x204060u + 0x1a0d05u * uint32_t(i));
                stripe->setY(float(i * 50));
                app.overlay().addChild(stripe);
            }
        };
        setUp();
        auto q = make<Quad>(c.w, c.h, 0xc08040);
        q->setPosition(c.x, c.y);
        q->setAlpha(c.alpha);
        q->setBlendMode(c.blend);
        q->setRotation(c.rotation);
        app.overlay().addChild(q);
        auto got = app.readPixels();

        setUp();
        Matrix m = q->transformationMatrix();
        q->removeFromParent();
        app.app().render(false);
        SDL_Color col{0xc0, 0x80, 0x40, Uint8(std::lround(c.alpha * 255))};
        auto vert = [&](float x, float y) {
            Point p = m.apply({x, y});
            return SDL_Vertex{{p.x, p.y}, col, {0, 0}};
        };
        SDL_Vertex v[4] = {vert(0, 0), vert(c.w, 0), vert(0, c.h), vert(c.w, c.h)};
        const int idx[6] = {0, 1, 2, 1, 3, 2};
        SDL_SetRenderDrawBlendMode(sdl, c.blend == BlendMode::Add    ? SDL_BLENDMODE_ADD
                                        : c.blend == BlendMode::None ? SDL_BLENDMODE_NONE
                                                                     : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(sdl, nullptr, v, 4, idx, 6);
        std::vector<uint32_t> want(640 * 400);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, want.data(), 640 * 4);
        int differ = 0;
        for (size_t i = 0; i < want.size(); ++i)
            differ += got[i] != want[i];
        EXPECT_EQ(differ, 0) << "quad at " << c.x << "," << c.y << " alpha " << c.alpha;
    }
}

// What an opaque picture over the whole window hides is not drawn; anything less than that
// (a translucent, smaller, masked or transparent picture) hides nothing.
TEST(Render, NothingUnderAnOpaqueFullWindowPictureIsDrawn) {
    TestApp app(320, 200);
    auto opaque = Bitmap::create(32, 20, 0xff336699)->toTexture(false);
    auto holed = Bitmap::create(32, 20, 0xff336699);
    holed->setPixel(31, 19, 0x00000000);
    auto holedTex = holed->toTexture(false);
    app.stage().addChild(make<Quad>(1440, 900, 0xff0000));
    app.stage().addChild(make<Quad>(100, 100, 0x00ff00));
    auto cover = make<Image>(opaque);
    cover->setWidth(320);
    cover->setHeight(200);
    app.overlay().addChild(cover);
    auto top = make<Quad>(10, 10, 0xffffff); // above the cover: drawn
    app.overlay().addChild(top);
    app.readPixels();
    EXPECT_EQ(app.stats().quads, 2);
    EXPECT_PIXEL(app, 5, 5, kWhite);
    EXPECT_PIXEL(app, 50, 50, 0xff336699);
    EXPECT_PIXEL(app, 319, 199, 0xff336699);

    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"translucent", [&] { cover->setAlpha(0.99f); }, [&] { cover->setAlpha(1); }},
        {"smaller", [&] { cover->setWidth(319); }, [&] { cover->setWidth(320); }},
        {"transparent pixel", [&] { cover->setTexture(holedTex); }, [&] { cover->setTexture(opaque); }},
        {"masked", [&] { cover->setMask(make<Quad>(320, 200)); }, [&] { cover->setMask(nullptr); }},
        {"rotated", [&] { cover->setRotation(0.01f); }, [&] { cover->setRotation(0); }},
        {"additive", [&] { cover->setBlendMode(BlendMode::Add); },
         [&] { cover->setBlendMode(BlendMode::Auto); }},
    };
    for (const auto& c : cases) {
        c.change();
        app.readPixels();
        EXPECT_EQ(app.stats().quads, 4) << c.what;
        c.undo();
    }
    // A solid quad over the whole stage covers too, and a hidden cover covers nothing.
    cover->setVisible(false);
    app.stage().addChild(make<Quad>(1440, 900, 0x0000ff));
    app.readPixels();
    EXPECT_EQ(app.stats().quads, 2);
    EXPECT_PIXEL(app, 50, 50, kBlue);
}

// An opaque picture at full strength is copied over what lies under it, faded it blends; a picture
// with transparent pixels always blends.
TEST(Render, OpaquePicturesCoverAndFadedOnesBlend) {
    TestApp app(1440, 900);
    app.stage().addChild(make<Quad>(1440, 900, 0xff0000));
    auto opaque = imageAt(app.stage(), Bitmap::create(32, 32, 0xff0000ff)->toTexture(false), 100, 100);
    auto holed = Bitmap::create(32, 32, 0xff00ff00);
    holed->setPixel(10, 10, 0x00000000);
    auto see = imageAt(app.stage(), holed->toTexture(false), 200, 100);
    ASSERT_TRUE(opaque->texture()->opaque());
    app.readPixels();
    EXPECT_PIXEL(app, 110, 110, kBlue);
    EXPECT_PIXEL(app, 215, 115, kGreen);
    EXPECT_PIXEL(app, 210, 110, kRed);
    opaque->setAlpha(0.5f);
    app.readPixels();
    EXPECT_PIXEL(app, 110, 110, 0xff800080);
}

// A window frame that would draw what the window holds is not drawn when asked to skip it; any
// change, a picture made or drawn into, or invalidate() draws again. The counters stay those of
// the frame either way.
TEST(Render, AStillFrameIsSkippedUntilSomethingChanges) {
    TestApp app(320, 200);
    auto page = atlasPage();
    app.stage().addChild(make<Quad>(1440, 900, 0x204060));
    auto img = imageAt(app.stage(), Texture::sub(page, {0, 0, 32, 32}), 100, 100);
    app.stage().addChild(make<Quad>(50, 50, 0xffffff));
    Renderer& r = app.app().renderer();
    const std::vector<Renderer::Tree> trees{
        {app.app().stagePtr().get(), Matrix::scaling(app.app().scaleX(), app.app().scaleY())},
        {app.app().overlayPtr().get(), Matrix{}}};
    EXPECT_TRUE(r.renderFrame(trees, true));
    const auto stats = r.lastFrame();
    EXPECT_FALSE(r.renderFrame(trees, true));
    EXPECT_EQ(r.lastFrame().drawCalls, stats.drawCalls);
    EXPECT_EQ(r.lastFrame().quads, stats.quads);
    EXPECT_TRUE(r.renderFrame(trees, false)); // asked to draw, it draws

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    RenderTexture target(16, 16);
    auto text = make<TextField>(200, 40, "12", TextFormat("Verdana", 20, 0xffffff));
    app.stage().addChild(text);
    EXPECT_TRUE(r.renderFrame(trees, true));
    const Case cases[] = {
        {"moved", [&] { img->setX(101); }},
        {"faded", [&] { img->setAlpha(0.5f); }},
        // A new page in place of the old, in the same place: often at the old one's address.
        {"a text changed", [&] { text->setText("13"); }},
        {"a picture in place of another",
         [&] {
             img->setTexture(Texture::sub(atlasPage(), {0, 0, 32, 32}));
         }},
        {"hidden", [&] { img->setVisible(false); }},
        {"a picture drawn into", [&] { target.clear(0xff00ff00); }},
        {"invalidated", [&] { r.invalidate(); }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(r.renderFrame(trees, true)) << c.what;
        EXPECT_FALSE(r.renderFrame(trees, true)) << c.what;
    }
    // Pictures made or freed but not drawn change nothing drawn.
    auto made = Bitmap::create(4, 4, 0xffffffff)->toTexture();
    made.reset();
    EXPECT_FALSE(r.renderFrame(trees, true));
}

// What the window holds, read without drawing.
static std::vector<uint32_t> windowPixels(TestApp& app) {
    const int w = app.app().windowWidth(), h = app.app().windowHeight();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    SDL_RenderReadPixels(app.app().renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

// Frames that change in a few places redraw only those, and the window then holds exactly what a
// whole redraw gives: over unscaled, scaled, turned, masked and translucent pictures and a text,
// at the design size and at a scale where the software renderer scales every copy.
TEST(Render, FramesDrawnInPartMatchWholeRedraws) {
    for (const auto& [w, h] : {std::pair{1440, 900}, std::pair{1000, 625}}) {
        TestApp app(w, h);
        auto page = atlasPage();
        app.stage().addChild(make<Quad>(1440, 900, 0x203040));
        imageAt(app.stage(), Texture::sub(page, {0, 0, 32, 32}), 100, 100);
        imageAt(app.stage(), Texture::sub(page, {32, 0, 32, 32}), 300, 200)->setScale(3.3f);
        imageAt(app.stage(), Texture::sub(page, {0, 32, 32, 32}), 620, 300)->setRotation(0.4f);
        auto masked = imageAt(app.stage(), Texture::sub(page, {32, 32, 32, 32}), 800, 100);
        masked->setScale(4);
        auto mask = make<Quad>(50, 70);
        mask->setPosition(810, 120);
        app.stage().addChild(mask);
        masked->setMask(mask);
        auto glass = make<Quad>(300, 120, 0xffd070);
        glass->setPosition(380, 480);
        glass->setAlpha(0.5f);
        app.stage().addChild(glass);
        auto text = make<TextField>(300, 60, "Teen Patti", TextFormat("Verdana", 30, 0xffffff));
        text->setPosition(1000, 600);
        app.stage().addChild(text);
        // What moves: a smoothed, part-faded picture across all of them, a quad up and down, a
        // dot on the overlay.
        auto mover = imageAt(app.stage(), Texture::sub(page, {0, 0, 64, 64}), 40, 60);
        mover->setAlpha(0.8f);
        Juggler::main().tween(mover, 2.0, Easing::Linear)->moveTo(1300, 780);
        auto bar = make<Quad>(40, 20, 0x40ff40);
        bar->setPosition(1200, 50);
        app.stage().addChild(bar);
        Juggler::main().tween(bar, 1.0, Easing::Linear)->to(TweenProperty::Y, 700);
        auto dot = make<Quad>(6, 6, 0xff0000);
        app.overlay().addChild(dot);
        Juggler::main().tween(dot, 1.5, Easing::Linear)->moveTo(float(w) - 10, 10);

        app.frame();
        int inPart = 0, differ = 0, frame = 0;
        for (; frame < 140 && differ == 0; ++frame) {
            if (frame == 70) text->setText("Teen Patti!");
            app.step(1.0 / 60);
            const long long drawn = app.stats().pixelsDrawn;
            inPart += drawn > 0 && drawn < (long long)w * h;
            const auto got = windowPixels(app);
            const auto whole = app.readPixels();
            for (size_t i = 0; i < got.size(); ++i)
                differ += got[i] != whole[i];
        }
        EXPECT_EQ(differ, 0) << w << "x" << h << ": pixels differ from a whole redraw at frame " << frame;
        EXPECT_GT(inPart, 100) << w << "x" << h;
        Juggler::main().purge();
    }
}

// What a step left in the window, read without drawing.
static uint32_t shown(TestApp& app, int x, int y) {
    uint32_t px = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app.app().renderer().sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return px;
}

// Steps draw the frames of a running animation; once the screen stands they leave the window as
// it is (what else drew into it stays) until something changes or the window needs it again.
TEST(Render, StepsDrawWhatMovesAndLeaveAStillWindowAlone) {
    TestApp app(320, 200);
    auto q = make<Quad>(200, 200, 0xffffff); // 44 x 44 pixels at this window's scale
    app.stage().addChild(q);
    app.frame();
    EXPECT_TRUE(near(shown(app, 10, 10), kWhite));
    Juggler::main().tween(q, 1.0, Easing::Linear)->to(TweenProperty::X, 1000);
    app.step(0.5);
    EXPECT_TRUE(near(shown(app, 10, 10), kBlack));
    EXPECT_TRUE(near(shown(app, 120, 20), kWhite));
    app.step(1.0);
    EXPECT_TRUE(near(shown(app, 240, 20), kWhite));
    // Standing: a step draws nothing over what was put there meanwhile.
    SDL_Renderer* sdl = app.app().renderer().sdl();
    SDL_SetRenderDrawColor(sdl, 255, 0, 0, 255);
    SDL_RenderClear(sdl);
    app.frame();
    EXPECT_TRUE(near(shown(app, 10, 10), kRed));
    app.app().renderer().invalidate(); // as a window event does
    app.frame();
    EXPECT_TRUE(near(shown(app, 10, 10), kBlack));
    EXPECT_TRUE(near(shown(app, 240, 20), kWhite));
    q->setColor(0x00ff00);
    app.frame();
    EXPECT_TRUE(near(shown(app, 240, 20), kGreen));
    // A read-back always draws.
    SDL_SetRenderDrawColor(sdl, 255, 0, 0, 255);
    SDL_RenderClear(sdl);
    app.readPixels();
    EXPECT_PIXEL(app, 240, 20, kGreen);
}
