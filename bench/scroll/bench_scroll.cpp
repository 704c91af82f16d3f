// The shared vertical list with 100 rows, headless on the manual clock: frames (update and
// render) while a finger drags the rows, then while the flick it ends with runs out, each beside
// the same frames drawn by a bare loop where they change (bench/common/Replay.h: recorded, then
// drawn again, in blocks of frames taking turns); and the drag's own work per frame (the touch
// moving the rows and culling them).
//   SDL_VIDEODRIVER=offscreen build/rel/bin/bench_scroll
#include "com/component/PanelScrollV.h"
#include "com/core/util/SharedAssets.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/testing/TestApp.h"

#include "bench/common/Figures.h"
#include "bench/common/Replay.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using com::component::PanelScrollV;

namespace {

std::shared_ptr<Texture> box(int w, int h, uint32_t argb) {
    return Bitmap::create(w, h, argb)->toTexture(false);
}

} // namespace

int main() {
    Trace::setEcho(false);
    testing::TestApp app;
    auto assets = std::make_shared<AssetManager>();
    com::core::util::SharedAssets::set(assets);
    assets->addTexture("defaultWhite", box(16, 16, 0x29ffffff));

    // A row as the lobby's lists have them: a button with a picture and two lines of text.
    auto rowTex = box(760, 90, 0xff30507a), icon = box(70, 70, 0xffc0a040);
    auto list = make<PanelScrollV>();
    list->panelWidth = 800;
    list->panelHeight = 600;
    list->panelSpacingHeight = 8;
    list->setShowMaxCount(100);
    list->setSlider(make<Image>(box(20, 600, 0xff404040)), make<Button>(box(20, 80, 0xffc0c0c0)));
    for (int i = 0; i < 100; ++i) {
        auto row = make<Button>(rowTex);
        auto pic = make<Image>(icon);
        pic->setPosition(10, 10);
        row->addChild(pic);
        auto name =
            make<TextField>(400, 36, "Player " + std::to_string(i), TextFormat("Verdana", 24, 0xffffff));
        name->setPosition(100, 8);
        row->addChild(name);
        auto coins = make<TextField>(400, 30, std::to_string(1000 * i) + " coins",
                                     TextFormat("Verdana", 20, 0xffd070));
        coins->setPosition(100, 48);
        row->addChild(coins);
        list->container->addChild(row);
    }
    list->setPosition(300, 150);
    app.stage().addChild(list);
    list->init();
    app.step(1.0);

    // Blocks of `n` frames made by `frame`, recorded, then the same frames drawn by the bare loop
    // only where they change: the milliseconds of each frame of both.
    std::vector<double> a, b;
    auto blocks = [&](int count, int n, const std::function<void()>& frame) {
        for (int k = 0; k < count; ++k) {
            bench::FrameRecorder rec(app.app().renderer(), bench::atlasPages());
            for (int i = 0; i < n; ++i) {
                a.push_back(bench::timeMs(frame));
                rec.afterFrame(i);
            }
            bench::BareDrawer bare(app.app().renderer(), rec, bench::Redraw::Changed);
            for (const auto& r : rec.frames())
                b.push_back(bench::timeMs([&] { bare.draw(r.f); }));
            app.app().renderer().invalidate(); // the bare loop drew last
            app.frame();
        }
    };
    // A drag: down in the list, then 4 units up per frame, back and forth over the rows.
    int frame = 0;
    app.touchDown(700, 700);
    float y = 700;
    blocks(8, 50, [&] {
        y += (frame++ / 100) % 2 ? 4.0f : -4.0f;
        app.touchMove(700, y);
        app.frame();
    });
    bench::report(
        "scroll_drag_frame", "ms", bench::median(a), bench::median(b), 1.2, int(a.size()),
        "a frame of a drag over 100 rows; floor: a bare loop drawing the same frames where they change");
    // The drag's own work: the move handled (rows placed and culled), the frame left out.
    std::vector<double> u;
    for (int i = 0; i < 400; ++i) {
        u.push_back(bench::timeMs([&] {
                        y += (frame++ / 100) % 2 ? 4.0f : -4.0f;
                        app.touchMove(700, y);
                    }) *
                    1000);
        app.frame();
    }
    bench::report(
        "scroll_drag_update", "us", bench::median(u), 0, 0, int(u.size()),
        "the move of a drag over 100 rows handled (placing and culling the rows), without the frame");
    // Flicks: a quick drag and let go, then the frames of its 0.7 s tween.
    a.clear();
    b.clear();
    for (int k = 0; k < 20; ++k) {
        app.touchUp(700, y);
        app.step(1.0);
        const float from = k % 2 ? 300 : 700, to = k % 2 ? 700 : 300;
        app.touchDown(700, from);
        for (int i = 1; i <= 4; ++i) {
            app.touchMove(700, from + (to - from) * float(i) / 4);
            app.frame();
        }
        app.touchUp(700, to);
        blocks(1, 40, [&] { app.frame(); });
        y = to;
        app.touchDown(700, y);
    }
    app.touchUp(700, y);
    bench::report(
        "scroll_flick_frame", "ms", bench::median(a), bench::median(b), 1.2, int(a.size()),
        "a frame while a flick runs out; floor: a bare loop drawing the same frames where they change");
    com::core::util::SharedAssets::set(nullptr);
    return 0;
}
