/*
 * Builds one scene out of the list, strip, tab row, slider, progress bar and image number, saves
 * it as a picture and checks that the list is cut off at its window. Each widget gets its sizes
 * and children first, then its place on the stage, and the scrolling ones are dragged only after
 * init. The textures are plain bordered boxes from the fixture, so no asset files are needed.
 */
#include "Fixture.h"

#include "com/component/GroupButton.h"
#include "com/component/PanelScrollH.h"
#include "com/component/PanelScrollV.h"
#include "com/component/ProgressBar.h"
#include "com/component/RichButton.h"
#include "com/component/Slider.h"
#include "com/core/util/Util.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

#include <filesystem>

using namespace com::component;
using namespace platform;

namespace {

TEST_F(ControlsTest, ScreenshotOfTheWidgets) {
    // The opaque backdrop also gives the pixel checks at the end a known colour to compare with.
    app.stage().addChild(make<Quad>(1440, 900, 0xff1a2a1a));

    // A list scrolled part way, rows alternating in colour.
    auto list = make<PanelScrollV>();
    list->panelWidth = 500;
    list->panelHeight = 400;
    list->panelSpacingHeight = 10;
    list->setShowMaxCount(6);
    list->setSlider(make<Image>(tex(16, 400, 0xff303030, true)), make<Button>(tex(16, 80, 0xffd0d0d0, true)));
    // Ten rows of 90 with gaps of 10 come to 990, well over the window's 400, so there is
    // something to scroll.
    for (int i = 0; i < 10; ++i)
        list->container->addChild(make<Button>(tex(470, 90, i % 2 ? 0xff3070c0 : 0xff70a0e0, true)));
    list->setPosition(60, 60);
    app.stage().addChild(list);
    list->init();
    app.drag({300, 400}, {300, 250}, 0.5);
    app.step(1);

    // A strip wider than its window with its bar showing, dragged to the middle.
    auto strip = make<PanelScrollH>();
    strip->panelWidth = 760;
    strip->panelHeight = 240;
    strip->panelSpacingWidth = 20;
    strip->setShowMaxCount(5);
    strip->setSlider(make<Image>(tex(50, 12, 0xff303030)), make<Image>(tex(120, 12, 0xffd0d0d0)));
    // Four cards of 300 with gaps of 20 make 1260 against a window of 760. The colour step never
    // carries from one channel into the next: the last card is 0xf0f060.
    for (int i = 0; i < 4; ++i)
        strip->container->addChild(
            make<Button>(tex(300, 200, 0xff000000u | (0xc06030u + 0x103010u * i), true)));
    strip->setPosition(620, 60);
    app.stage().addChild(strip);
    strip->init();
    app.drag({1000, 150}, {800, 150}, 0.5);
    app.step(1);

    // A tab row with the second tab selected.
    auto up = tex(200, 60, 0xff305080, true), sel = tex(200, 60, 0xffe0a020, true);
    auto row = make<GroupButton>();
    row->distance = 20;
    for (int i = 0; i < 3; ++i)
        row->addButton(make<RichButton>(up, up, sel));
    row->setPosition(620, 360);
    app.stage().addChild(row);
    row->init();
    // Selected after init, by passing the button itself; index 1 is the second tab.
    row->buttonSelected(row->buttons[1]);

    // A slider at 70 and a progress bar at 0.4, and a rank number under them.
    auto slider = make<Slider>();
    slider->init(tex(400, 20, 0xff404040, true), tex(400, 14, 0xff20c040), tex(40, 40, 0xffe0e0e0, true), 70);
    slider->setPosition(620, 480);
    app.stage().addChild(slider);
    auto bar = make<ProgressBar>();
    bar->init(tex(420, 30, 0xff404040, true), tex(400, 20, 0xffe0a020));
    bar->ratio(0.4);
    bar->setPosition(620, 560);
    app.stage().addChild(bar);
    // The digit textures must be in the asset manager before the number is put together from them.
    // Each digit of 1024 gets its own grey: 0x404040, 0x202020, 0x606060 and 0xa0a0a0.
    for (int d = 0; d < 10; ++d)
        assets->addTexture("rank_num" + std::to_string(d),
                           tex(28, 44, 0xff000000u | uint32_t(0x202020 * (d % 8 + 1)), true));
    // 28 is the width the digit textures were made with.
    auto number = com::core::util::Util::getImageByString("hall_rank", "1024", "rank_num", 28);
    ASSERT_TRUE(number.owned);
    app.stage().add(make<Image>(number.texture))->setPosition(620, 620);

    auto path = app.screenshot("controls_widgets.png");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    // Nothing of the list is drawn outside its window.
    app.readPixels();
    // The list's window runs from y 60 to 460 and x 300 crosses it, so these points lie just above
    // and just below, where an uncut row would cover the backdrop.
    EXPECT_EQ(app.pixel(300, 40), 0xff1a2a1au);
    EXPECT_EQ(app.pixel(300, 470), 0xff1a2a1au);
}

} // namespace
