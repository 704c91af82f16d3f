/*
 * Checks the path of a touch from a position to the listeners. Hit testing picks the topmost
 * suitable object, that object becomes the touch's target, and the event then bubbles from it to
 * its ancestors. A pressed finger keeps its target until it is lifted, wherever it goes. Most
 * tests drive a TestApp in design units, and others feed it device pixels or SDL events. Overlays,
 * hovering and several fingers at once are covered too.
 */
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/event/TouchEvent.h"
#include "platform/testing/TestApp.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::TestApp;

namespace {
// The parent keeps the quad alive, so callers that need no handle may ignore the result.
std::shared_ptr<Quad> quadAt(Sprite& parent, float x, float y, float w, float h, const std::string& name) {
    auto q = make<Quad>(w, h, 0xff0000);
    q->setPosition(x, y);
    q->setName(name);
    parent.addChild(q);
    return q;
}

// No hit gives an empty string, so the tests name the stage to tell empty space apart from no hit.
std::string hitName(Stage& s, float x, float y) {
    auto hit = s.hitTest({x, y});
    return hit ? hit->name() : "";
}
} // namespace

TEST(HitTest, TopmostVisibleTouchableObjectWins) {
    auto stage = make<Stage>(1440, 900);
    stage->setName("stage");
    auto below = quadAt(*stage, 0, 0, 100, 100, "below");
    auto layer = make<Sprite>();
    stage->addChild(layer);
    auto top = quadAt(*layer, 0, 0, 100, 100, "top");

    EXPECT_EQ(hitName(*stage, 50, 50), "top");
    top->setAlpha(0); // alpha does not matter
    EXPECT_EQ(hitName(*stage, 50, 50), "top");
    top->setVisible(false); // hidden objects take nothing
    EXPECT_EQ(hitName(*stage, 50, 50), "below");
    top->setVisible(true);
    // The flag on the layer is enough: the quad inside it is still touchable itself but is not
    // reached.
    layer->setTouchable(false); // nor does an untouchable subtree
    EXPECT_EQ(hitName(*stage, 50, 50), "below");
    layer->setTouchable(true);
    layer->setVisible(false); // children of a hidden container neither
    EXPECT_EQ(hitName(*stage, 50, 50), "below");
    EXPECT_EQ(hitName(*stage, 150, 50), "stage"); // empty space hits the stage
}

TEST(HitTest, MasksClipTouchesAndAMaskInTheListTakesNone) {
    auto stage = make<Stage>(1440, 900);
    stage->setName("stage");
    auto back = quadAt(*stage, 0, 0, 400, 400, "back");
    auto list = make<Sprite>();
    list->setPosition(100, 100);
    stage->addChild(list);
    auto content = quadAt(*list, 0, 0, 200, 300, "content");
    auto mask = quadAt(*list, 0, 0, 200, 100, "mask"); // a child of the list it masks, on top
    // The list sits at (100, 100), so its window on the stage is x 100 to 300 and y 100 to 200.
    list->setMask(mask);

    // The mask lies on top at this point, but while it serves as a mask it is not a target itself.
    EXPECT_EQ(hitName(*stage, 150, 150), "content");
    // In the list this is (50, 150): inside the content, which is 300 high, but below the mask,
    // which ends at 100.
    EXPECT_EQ(hitName(*stage, 150, 250), "back"); // outside the window
    mask->setWidth(20);                           // masks may change size at any time
    // The window now reaches from x 100 to 120, so 150 falls outside it and 110 inside.
    EXPECT_EQ(hitName(*stage, 150, 150), "back");
    EXPECT_EQ(hitName(*stage, 110, 150), "content");

    // A free mask is placed in the masked object's coordinates.
    auto freeMask = make<Quad>(50, 50);
    // The new mask has no parent and covers the top left 50 by 50 of the content, which is 100 to
    // 150 on the stage in both directions.
    content->setMask(freeMask);
    list->setMask(nullptr);
    // In the list this is x 20, exactly the right edge of the old 20-wide mask. The right edge
    // does not belong to a quad, so the content is hit.
    EXPECT_EQ(hitName(*stage, 120, 120), "content");
    EXPECT_EQ(hitName(*stage, 110, 150), "mask"); // now an ordinary child again, on top
    // In the list this is y 160, below both the free mask and the old one, so nothing in the list
    // is hit.
    EXPECT_EQ(hitName(*stage, 120, 260), "back");
}

TEST(Touch, CaptureKeepsTheTargetAndLocationsConvertToAnySpace) {
    TestApp app(720, 450); // half size: sx = sy = 0.5
    auto thumb = quadAt(app.stage(), 100, 100, 50, 50, "thumb");
    auto other = quadAt(app.stage(), 400, 100, 50, 50, "other");
    std::vector<std::pair<std::string, Point>> seen;
    int otherTouches = 0;
    // The location is asked for in the thumb's own space, so the thumb's position is already
    // subtracted.
    thumb->addEventListener(Event::TOUCH, [&](Event& e) {
        auto& te = static_cast<TouchEvent&>(e);
        if (auto* t = te.getTouch(thumb.get()))
            seen.emplace_back(toString(t->phase), t->getLocation(thumb.get()));
    });
    other->addEventListener(Event::TOUCH, [&](Event&) { ++otherTouches; });

    app.touchDown(110, 120);
    app.touchMove(420, 500); // far outside, over `other`
    app.touchUp(430, 510);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "began");
    EXPECT_EQ(seen[1].first, "moved");
    EXPECT_EQ(seen[2].first, "ended");
    // The press at (110, 120) on a thumb at (100, 100) gives (10, 20), and the release at x 430
    // gives 330, far outside the thumb's width of 50.
    EXPECT_FLOAT_EQ(seen[0].second.x, 10); // design units, mapped back through the stretch
    EXPECT_FLOAT_EQ(seen[0].second.y, 20);
    EXPECT_FLOAT_EQ(seen[2].second.x, 330);
    EXPECT_EQ(otherTouches, 0);
}

TEST(Touch, NonUniformStretchMapsTouchesBack) {
    TestApp app(960, 900); // sx = 2/3, sy = 1
    auto q = quadAt(app.stage(), 1000, 800, 100, 100, "q");
    Point where;
    // Asking for the began phase keeps the later release from overwriting the recorded location.
    q->addEventListener(Event::TOUCH, [&](Event& e) {
        if (auto* t = static_cast<TouchEvent&>(e).getTouch(q.get(), TouchPhase::Began))
            where = t->getLocation();
    });
    // This goes past the helpers that take design units. 1050 * 2 / 3 is pixel 700, the same x
    // that is used for the release, and it must come back as 1050.
    app.app().pointerDown(0, 1050 * 2.0f / 3.0f, 850); // device pixels
    app.app().pointerUp(0, 700, 850);
    EXPECT_NEAR(where.x, 1050, 0.01);
    EXPECT_NEAR(where.y, 850, 0.01);
}

TEST(Touch, OverlayIsHitFirstAndItsEmptySpaceLetsTouchesThrough) {
    TestApp app(720, 450);
    auto game = quadAt(app.stage(), 0, 0, 1440, 900, "game");
    int gameTouches = 0;
    game->addEventListener(Event::TOUCH, [&](Event&) { ++gameTouches; });
    app.tap(100, 100);
    // A tap is two events, a began and an ended.
    EXPECT_EQ(gameTouches, 2);

    // A loading screen covering the window (device pixels) swallows everything.
    auto cover = quadAt(app.overlay(), 0, 0, 720, 450, "cover");
    // Alpha plays no part in hit testing, so even a fully transparent cover blocks the game.
    cover->setAlpha(0);
    app.tap(100, 100);
    EXPECT_EQ(gameTouches, 2);
    // With the cover hidden the overlay has nothing to hit, and the search goes on to the stage.
    cover->setVisible(false);
    app.tap(100, 100);
    EXPECT_EQ(gameTouches, 4);
}

TEST(Touch, HoverLeavingAnObjectTellsIt) {
    TestApp app;
    auto a = quadAt(app.stage(), 0, 0, 100, 100, "a");
    std::vector<bool> onA;
    a->addEventListener(Event::TOUCH, [&](Event& e) {
        // Leaving is told by an event without a hover touch on this object, so a null result here
        // means the pointer has gone.
        onA.push_back(static_cast<TouchEvent&>(e).getTouch(a.get(), TouchPhase::Hover) != nullptr);
    });
    app.hover(50, 50);
    app.hover(500, 500);
    EXPECT_EQ(onA, (std::vector<bool>{true, false}));
}

TEST(Touch, SdlMouseEventsBecomeTouchesOnTheNextFrame) {
    TestApp app(720, 450);
    auto q = quadAt(app.stage(), 0, 0, 200, 200, "q");
    std::vector<std::string> phases;
    q->addEventListener(Event::TOUCH, [&](Event& e) {
        for (auto& t : static_cast<TouchEvent&>(e).touches())
            phases.push_back(toString(t.phase));
    });
    SDL_Event ev{};
    // Only the fields needed for a left click are set; the rest stay zero. At half scale pixel
    // (50, 50) is (100, 100) on the stage, inside the quad.
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 50;
    ev.button.y = 50;
    SDL_PushEvent(&ev);
    ev.type = SDL_MOUSEBUTTONUP;
    // SDL copies the event into its queue, so the same struct can be changed and pushed again.
    SDL_PushEvent(&ev);
    // Press and release both wait in the queue, and one frame must deliver them as two events, not
    // merge them into nothing.
    app.frame();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST(Touch, TargetDisposedByItsOwnHandlerGetsNothingMore) {
    TestApp app;
    auto layer = make<Sprite>();
    app.stage().addChild(layer);
    auto q = quadAt(*layer, 0, 0, 100, 100, "q");
    std::vector<std::string> phases;
    q->addEventListener(Event::TOUCH, [&](Event& e) {
        // The touch is read before the layer is removed, since the teardown below releases the
        // quad.
        auto* t = static_cast<TouchEvent&>(e).getTouch(q.get());
        phases.push_back(toString(t->phase));
        layer->removeFromParent(true); // the scene goes away under the finger
        // The captures are references, so this and the next line drop the test's last pointers to
        // the objects.
        q.reset();
        layer.reset();
    });
    app.touchDown(50, 50);
    // The finger is still down but its target is gone, so this move and the release reach no
    // listener of the old quad.
    app.touchMove(60, 60);
    app.touchUp(60, 60);
    app.frame();
    EXPECT_EQ(phases, (std::vector<std::string>{"began"}));
    EXPECT_EQ(app.stage().numChildren(), 0);
}

TEST(Touch, TwoFingersKeepTheirOwnTargets) {
    TestApp app;
    auto a = quadAt(app.stage(), 0, 0, 100, 100, "a");
    auto b = quadAt(app.stage(), 200, 0, 100, 100, "b");
    std::vector<std::string> log;
    // The braces hold copies of the two pointers that end with the loop. The handler therefore
    // keeps a plain pointer by value and not a reference to q.
    for (auto& q : {a, b})
        q->addEventListener(Event::TOUCH, [&log, o = q.get()](Event& e) { // never capture the owner strongly
            auto& te = static_cast<TouchEvent&>(e);
            auto* t = te.getTouch(o);
            log.push_back(o->name() + ":" + toString(t->phase) + ":" + std::to_string(te.touches().size()));
        });
    app.touchDown(50, 50, 1);
    app.touchDown(250, 50, 2);
    app.touchMove(60, 60, 1);
    app.touchUp(250, 50, 2);
    app.touchUp(60, 60, 1);
    // The last number is how many fingers the event lists. It is 2 while both are down, still 2 in
    // the event that lifts the second finger, and 1 after that.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:began:1", "b:began:2", "a:moved:2", "b:ended:2", "a:ended:1"}));
}

TEST(Touch, OtherFingersInAnEventAreStationary) {
    // Two fingers on one list: the second finger's moves must not look like the first
    // finger beginning again.
    TestApp app;
    auto list = make<Sprite>();
    app.stage().addChild(list);
    quadAt(*list, 0, 0, 100, 100, "a");
    quadAt(*list, 200, 0, 100, 100, "b");
    std::vector<std::string> log;
    // Logs one line per event with each finger's id and phase, followed by a separate entry if a
    // finger began on the list.
    list->addEventListener(Event::TOUCH, [&log, l = list.get()](Event& e) {
        auto& te = static_cast<TouchEvent&>(e);
        std::string line;
        for (auto& t : te.touches())
            line += std::to_string(t.id) + toString(t.phase) + " ";
        log.push_back(line);
        if (te.getTouch(l, TouchPhase::Began)) log.push_back("began");
    });
    app.touchDown(50, 50, 1);
    app.touchDown(250, 50, 2);
    app.touchMove(260, 60, 2);
    app.touchUp(260, 60, 2);
    app.touchMove(60, 60, 1);
    // The finger that changed comes first and the others follow as stationary. Only the two
    // presses log a began, and once the second finger is up the first is listed alone.
    EXPECT_EQ(log, (std::vector<std::string>{"1began ", "began", "2began 1stationary ", "began",
                                             "2moved 1stationary ", "2ended 1stationary ", "1moved "}));
}

TEST(Touch, PressingElsewhereThanTheHoverBeginsOnce) {
    // The old hover target learns the pointer left it, but nobody sees a second "began".
    TestApp app;
    auto list = make<Sprite>();
    app.stage().addChild(list);
    auto a = quadAt(*list, 0, 0, 100, 100, "a");
    quadAt(*list, 200, 0, 100, 100, "b");
    int began = 0, onA = 0;
    // The list is above both quads, so it sees the events sent to either of them and would count a
    // repeated began.
    list->addEventListener(Event::TOUCH, [&began, l = list.get()](Event& e) {
        if (static_cast<TouchEvent&>(e).getTouch(l, TouchPhase::Began)) ++began;
    });
    a->addEventListener(Event::TOUCH, [&onA, o = a.get()](Event& e) {
        if (static_cast<TouchEvent&>(e).getTouch(o)) ++onA;
    });
    app.hover(50, 50);
    // The press on b also sends a an event, but without a touch on a, so the count for a stays at
    // the one from hovering.
    app.tap(250, 50);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(onA, 1); // only its hover
}
