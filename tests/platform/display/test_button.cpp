/*
 * Drives a button through simulated taps, hovers and drags and checks its states, its textures and
 * the order of its events. The button sits inside an item inside a container, so one tap produces
 * both a rising touch and a rising triggered event. The handlers append to a shared log, which
 * shows how the two interleave. The last test tears the scene down from inside a handler.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/Button.h"
#include "platform/display/Stage.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Texture.h"
#include "platform/testing/TestApp.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::TestApp;

namespace {
std::shared_ptr<Texture> tex(uint32_t argb) {
    return Bitmap::create(100, 50, argb)->toTexture();
}

// The app is declared first, so it is built before the textures and display objects and destroyed
// after them.
struct ButtonScene {
    TestApp app;
    std::shared_ptr<Texture> up = tex(0xffff0000), down = tex(0xff00ff00), over = tex(0xff0000ff);
    std::shared_ptr<Sprite> container = make<Sprite>(); // like a scrolling list's content
    std::shared_ptr<Sprite> item = make<Sprite>();
    std::shared_ptr<Button> button = make<Button>(up, down, over);
    std::vector<std::string> log;
    ButtonScene() {
        app.stage().addChild(container);
        container->addChild(item);
        item->addChild(button);
        button->setName("ok");
        // The textures are 100 by 50, so the button covers x 200 to 300 and y 100 to 150. The
        // tests tap its centre at (250, 125).
        button->setPosition(200, 100);
        // The handler captures this, so a scene must stay at the address where it was built.
        container->addEventListener(Event::TOUCH, [this](Event& e) {
            if (auto* t = static_cast<TouchEvent&>(e).getTouch(container.get()))
                log.push_back(std::string("container:") + toString(t->phase));
        });
    }
};
} // namespace

TEST(Button, TriggeredFinishesItsWholeRiseBeforeTheEndedTouchRises) {
    ButtonScene s;
    s.button->addEventListener(Event::TRIGGERED, [&](Event&) { s.log.push_back("button"); });
    s.item->addEventListener(Event::TRIGGERED, [&](Event&) { s.log.push_back("item"); });
    s.container->addEventListener(Event::TRIGGERED, [&](Event&) { s.log.push_back("container:triggered"); });
    ASSERT_TRUE(s.app.tap("ok"));
    // The button reacts to the ended touch while that touch is still at the button. The triggered
    // event therefore climbs to the container before the ended touch gets there.
    EXPECT_EQ(s.log, (std::vector<std::string>{"container:began", "button", "item", "container:triggered",
                                               "container:ended"}));
}

TEST(Button, AGuardOnTheItemHoldsBackLaterHandlersAndAncestors) {
    ButtonScene s;
    bool scrolling = true;
    s.button->addEventListener(Event::TRIGGERED, [&](Event&) { s.log.push_back("button"); });
    s.item->addEventListener(Event::TRIGGERED, [&](Event& e) {
        if (scrolling) {
            scrolling = false;
            // This skips the item's second listener and the container's triggered listener. The
            // touch is a separate event, so the container still logs its end. The guard works only
            // because it was added before the listener it holds back.
            e.stopImmediatePropagation();
        }
    });
    s.item->addEventListener(Event::TRIGGERED, [&](Event&) { s.log.push_back("item"); });
    s.container->addEventListener(Event::TRIGGERED, [&](Event&) { s.log.push_back("container:triggered"); });
    s.app.tap(250, 125);
    EXPECT_EQ(s.log, (std::vector<std::string>{"container:began", "button", "container:ended"}));
    s.log.clear();
    // The guard cleared its flag on the first tap, so the same tap now runs the full chain.
    s.app.tap(250, 125);
    EXPECT_EQ(s.log, (std::vector<std::string>{"container:began", "button", "item", "container:triggered",
                                               "container:ended"}));
}

TEST(Button, StatesDragOffAndBackAndDisabled) {
    ButtonScene s;
    int triggered = 0;
    s.button->addEventListener(Event::TRIGGERED, [&](Event&) { ++triggered; });
    s.app.hover(250, 125);
    EXPECT_EQ(s.button->state(), ButtonState::Over);
    EXPECT_EQ(s.button->image().texture(), s.over);
    s.app.hover(600, 600);
    EXPECT_EQ(s.button->state(), ButtonState::Up);

    s.app.touchDown(250, 125);
    EXPECT_EQ(s.button->image().texture(), s.down);
    s.app.touchMove(600, 600); // off: released there it does not trigger
    EXPECT_EQ(s.button->state(), ButtonState::Up);
    // (210, 110) lies just inside the button's top left corner. Only the place of release decides,
    // so having left the button in between does not cancel the press.
    s.app.touchMove(210, 110); // back over it: released there it does
    s.app.touchUp(210, 110);
    EXPECT_EQ(triggered, 1);

    s.button->setAlpha(0.3f); // transparency is not disabling
    s.app.tap(250, 125);
    EXPECT_EQ(triggered, 2);
    s.button->setEnabled(false);
    s.app.tap(250, 125);
    EXPECT_EQ(triggered, 2);
    // The dimming is applied to the inner image and the button's own 0.3 stays apart from it;
    // multiplied together they would read 0.15 here.
    EXPECT_FLOAT_EQ(s.button->image().alpha(), 0.5f);
    s.button->setAlphaWhenDisabled(1);
    EXPECT_FLOAT_EQ(s.button->image().alpha(), 1);
    s.button->setEnabled(true);
    s.button->setUpState(s.over); // textures may be swapped at run time
    EXPECT_EQ(s.button->image().texture(), s.over);
}

TEST(Button, TriggeredHandlerMayRemoveAndDisposeTheWholeScene) {
    ButtonScene s;
    // Expires only when no strong reference is left, so it also reveals one kept by the app or by
    // the dispatch.
    std::weak_ptr<Button> weak = s.button;
    // Disposes the tree and drops the scene's own pointers while the tap is still being delivered
    // to this very button.
    s.button->addEventListener(Event::TRIGGERED, [&](Event&) {
        s.container->removeFromParent(true);
        s.container.reset();
        s.item.reset();
        s.button.reset();
    });
    s.app.tap(250, 125);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(s.app.stage().numChildren(), 0);
    // One more frame has to run after the touch target is gone.
    s.app.frame();
}
