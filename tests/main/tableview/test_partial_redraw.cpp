// The table's frames as the frame loop draws them (a still window left alone, a changed one
// redrawn only where it changed) hold exactly the pixels of a whole redraw.

#include "TableViewFixture.h"

#include "platform/render/Renderer.h"

#include <SDL.h>

using namespace tableview_test;

namespace {
// What the window holds, read without drawing.
std::vector<uint32_t> windowPixels(platform::testing::TestApp& app) {
    const int w = app.app().windowWidth(), h = app.app().windowHeight();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    SDL_RenderReadPixels(app.app().renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}
} // namespace

TEST_F(TableView, ADealAndTheTurnRingDrawnInPartLookAsDrawnWhole) {
    app().app().setRenderEachFrame(true);
    table->seatFive(0);
    app().frame();
    const long long window = (long long)app().app().windowWidth() * app().app().windowHeight();
    struct Moment {
        const char* what;
        std::function<void()> start;
        int frames;
    };
    const Moment moments[] = {
        {"the deal", [&] { table->beginHand(1); }, 100},
        {"bets flying", [&] { table->bet(3, 400), table->bet(4, 400); }, 40},
        {"the ring at a seat", [&] { table->turn(2); }, 60},
        {"the ring at the player's own seat", [&] { table->turn(0); }, 60},
    };
    for (const auto& m : moments) {
        m.start();
        int inPart = 0, skipped = 0, differ = 0, frame = 0;
        long long mostLater = 0; // the most drawn by a frame of the moment's second half
        for (; frame < m.frames && differ == 0; ++frame) {
            app().step(1.0 / 60);
            const long long drawn = app().stats().pixelsDrawn;
            inPart += drawn > 0 && drawn < window;
            skipped += drawn == 0;
            if (frame >= m.frames / 2) mostLater = std::max(mostLater, drawn);
            const auto got = windowPixels(app());
            const auto whole = app().readPixels();
            for (size_t i = 0; i < got.size(); ++i)
                differ += got[i] != whole[i];
        }
        EXPECT_EQ(differ, 0) << m.what << ": pixels differ from a whole redraw at frame " << frame;
        EXPECT_GT(inPart, m.frames / 10) << m.what;
        if (std::string(m.what).starts_with("the ring")) {
            // 11 frames a second: most frames change nothing, the rest only the ring.
            EXPECT_GT(skipped, m.frames / 2) << m.what;
            EXPECT_LT(mostLater, window / 20) << m.what;
        }
    }
    app().app().setRenderEachFrame(false);
}
