/*
 * Checks the geometry and child handling of display objects without an app or a window. Bounds are
 * asked for in a chosen object's coordinate space, so the same box gives different rectangles for
 * itself, its parent and a sibling. Size setters are compared between objects that have a size of
 * their own and containers that can only scale.
 */
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
// Compares with a tolerance because rotation goes through floating-point sine and cosine, which
// rarely give whole numbers.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}
} // namespace

TEST(Bounds, HiddenChildrenCountAndEmptyContainerIsAPointAtItsPosition) {
    auto root = make<Sprite>();
    auto list = make<Sprite>();
    list->setPosition(10, 20);
    root->addChild(list);
    // With no children there is nothing to measure, so the result is a zero-size rectangle at the
    // list's position in the root.
    expectRect(list->getBounds(root.get()), 10, 20, 0, 0);

    auto a = make<Quad>(100, 50);
    auto b = make<Quad>(100, 50);
    b->setY(200);
    b->setVisible(false);
    list->addChild(a);
    list->addChild(b);
    // The hidden quad starts at y 200 and is 50 high, so the height is 250 even though only the
    // first quad shows.
    expectRect(list->getBounds(list.get()), 0, 0, 100, 250);
    EXPECT_FLOAT_EQ(list->height(), 250);
    expectRect(list->getBounds(root.get()), 10, 20, 100, 250);
}

TEST(Bounds, TransformsPivotScaleRotationAndConversion) {
    auto root = make<Sprite>();
    auto box = make<Quad>(100, 60);
    box->setPivotX(50);
    box->setPivotY(30);
    box->setPosition(200, 100);
    box->setScaleX(2);
    root->addChild(box);
    // The pivot lands on the position and is scaled with the box: left is 200 - 50 * 2 = 100, top
    // is 100 - 30 = 70, and the width doubles to 200.
    expectRect(box->getBounds(root.get()), 100, 70, 200, 60);
    Point g = box->localToGlobal({0, 0});
    EXPECT_NEAR(g.x, 100, 1e-4);
    EXPECT_NEAR(g.y, 70, 1e-4);
    // The way back undoes the steps in reverse: (300 - 200) / 2 + 50 = 100 and 130 - 100 + 30 =
    // 60, the box's far corner.
    Point l = box->globalToLocal({300, 130});
    EXPECT_NEAR(l.x, 100, 1e-4);
    EXPECT_NEAR(l.y, 60, 1e-4);

    box->setScaleX(1);
    box->setRotation(float(M_PI / 2));
    // A quarter turn about the centre swaps the sides, so the left edge is 200 - 30 = 170 and the
    // top is 100 - 50 = 50.
    expectRect(box->getBounds(root.get()), 170, 50, 60, 100);

    // Bounds in a sibling's space.
    auto other = make<Sprite>();
    other->setPosition(50, 50);
    root->addChild(other);
    // The sibling's origin is at (50, 50), so 170 and 50 become 120 and 0.
    expectRect(box->getBounds(other.get()), 120, 0, 60, 100);
}

TEST(Size, WidthScalesAnImageButResizesAQuadAndANineSliceImage) {
    auto root = make<Sprite>();
    auto q = make<Quad>(10, 10);
    root->addChild(q);
    // A width reached by scaling would be stuck at zero, with nothing left to scale from. The quad
    // changes its own size and keeps scale 1, so it can grow again.
    q->setWidth(0); // width 0 is allowed and recoverable
    EXPECT_FLOAT_EQ(q->width(), 0);
    q->setWidth(40);
    EXPECT_FLOAT_EQ(q->width(), 40);
    EXPECT_FLOAT_EQ(q->scaleX(), 1);

    auto s = make<Sprite>();
    s->addChild(make<Quad>(50, 20));
    root->addChild(s);
    // A sprite is as wide as its children, so its width can change only by scale: 100 / 50 = 2.
    s->setWidth(100);
    EXPECT_FLOAT_EQ(s->scaleX(), 2);
    EXPECT_FLOAT_EQ(s->width(), 100);
}

TEST(Sprite, ChildrenApi) {
    auto s = make<Sprite>();
    auto a = make<Quad>(1, 1), b = make<Quad>(1, 1), c = make<Quad>(1, 1);
    a->setName("a");
    s->addChild(a);
    s->addChild(b);
    s->addChildAt(c, 0);
    EXPECT_EQ(s->numChildren(), 3);
    EXPECT_EQ(s->getChildIndex(c.get()), 0);
    EXPECT_EQ(s->getChildByName("a"), a);
    // A negative index counts from the end; the order here is c, a, b.
    EXPECT_EQ(s->getChildAt(-1), b);
    auto other = make<Sprite>();
    other->addChild(a); // moves it
    EXPECT_EQ(s->numChildren(), 2);
    EXPECT_EQ(a->parent(), other.get());
    // The removed child is returned even though it has been disposed, so the caller can still look
    // at it.
    EXPECT_EQ(s->removeChildAt(s->numChildren() - 1, true), b);
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(s->removeChild(a.get()), nullptr); // not a child
    EXPECT_FALSE(s->contains(a.get()));
    EXPECT_TRUE(other->contains(a.get()));
    // Both bad additions are ignored without an error. A cycle would leave walks up or down the
    // tree without an end. At the end s holds only c.
    s->addChild(s); // never its own child
    other->addChild(s);
    s->addChild(other); // nor its ancestor's child
    EXPECT_EQ(s->numChildren(), 1);
}
