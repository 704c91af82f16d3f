/*
 * Checks how events travel through a chain of three nested sprites. A dispatch runs the listeners
 * of the target in the order they were added and then, if the event bubbles, those of each parent
 * in turn. The later tests change the listeners or the tree while a dispatch is running. The tests
 * compare a log of tags with the expected order.
 */
#include "platform/display/Stage.h"
#include "platform/event/Event.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// parent > child > leaf, each logging "<name>:<n>" for its listeners.
struct Chain {
    std::shared_ptr<Sprite> parent = make<Sprite>(), child = make<Sprite>(), leaf = make<Sprite>();
    std::vector<std::string> log;
    Chain() {
        parent->addChild(child);
        child->addChild(leaf);
    }
    // Returns the listener's id, which removal needs. The tag is logged before the extra step
    // runs, so a listener that stops the event still shows up in the log. The listener captures
    // this, so the chain must not move.
    int listen(const std::shared_ptr<Sprite>& s, const std::string& tag,
               std::function<void(Event&)> extra = {}) {
        return s->addEventListener(Event::TRIGGERED, [this, tag, extra](Event& e) {
            log.push_back(tag);
            if (extra) extra(e);
        });
    }
};
} // namespace

TEST(Events, ListenersRunInOrderAddedAndBubbleThroughParents) {
    Chain c;
    c.listen(c.parent, "parent");
    c.listen(c.leaf, "leaf1");
    c.listen(c.child, "child");
    c.listen(c.leaf, "leaf2");
    c.leaf->dispatchEventWith(Event::TRIGGERED, true);
    // The parent's listener was added first and still runs last: the order of adding counts only
    // within one object.
    EXPECT_EQ(c.log, (std::vector<std::string>{"leaf1", "leaf2", "child", "parent"}));

    c.log.clear();
    c.leaf->dispatchEventWith(Event::TRIGGERED, false); // custom events such as "change" do not rise
    EXPECT_EQ(c.log, (std::vector<std::string>{"leaf1", "leaf2"}));
}

TEST(Events, StopPropagationFinishesTheObjectButStopsTheRise) {
    Chain c;
    c.listen(c.leaf, "guard", [](Event& e) { e.stopPropagation(); });
    c.listen(c.leaf, "after");
    c.listen(c.child, "child");
    c.leaf->dispatchEventWith(Event::TRIGGERED, true);
    // The second listener on the leaf still runs, because this kind of stop only takes effect
    // between objects.
    EXPECT_EQ(c.log, (std::vector<std::string>{"guard", "after"}));
}

TEST(Events, StopImmediatePropagationAlsoSkipsLaterListenersOfTheSameObject) {
    Chain c;
    c.listen(c.leaf, "button");
    c.listen(c.leaf, "guard", [](Event& e) { e.stopImmediatePropagation(); });
    c.listen(c.leaf, "after");
    c.listen(c.child, "child");
    c.leaf->dispatchEventWith(Event::TRIGGERED, true);
    // Only listeners after the guard are skipped; the one before it has already run.
    EXPECT_EQ(c.log, (std::vector<std::string>{"button", "guard"}));
}

TEST(Events, ListenersAddedOrRemovedDuringDispatch) {
    Chain c;
    int second = 0;
    // The id is captured by reference because the second listener does not exist yet; it is filled
    // in before the dispatch.
    c.listen(c.leaf, "first", [&](Event&) {
        c.leaf->removeEventListener(second);
        c.listen(c.leaf, "late");
    });
    second = c.listen(c.leaf, "second");
    c.leaf->dispatchEventWith(Event::TRIGGERED);
    // A listener removed during the dispatch is skipped even though its turn had not come, and one
    // added during it does not run in the same round.
    EXPECT_EQ(c.log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(c.leaf->hasEventListener(Event::TRIGGERED));
    EXPECT_FALSE(c.leaf->hasEventListener(Event::CHANGE));
}

TEST(Events, DisposingTheWholeTreeFromItsOwnHandlerIsSafe) {
    Chain c;
    std::weak_ptr<Sprite> weakLeaf = c.leaf;
    // The handler goes on using its captures after dispose has dropped its own listener, so the
    // dispatch must keep the running function alive.
    c.listen(c.leaf, "leaf", [&](Event&) {
        c.parent->dispose(); // removes and disposes child and leaf, drops listeners
        c.child.reset();
        c.leaf.reset(); // the dispatch still holds the path
    });
    c.listen(c.parent, "parent");
    // The temporary pointer from lock() lasts until the end of this statement, so the leaf can
    // expire only after the dispatch has returned.
    weakLeaf.lock()->dispatchEventWith(Event::TRIGGERED, true);
    // The rise was fixed when dispatch began, but the parent's listeners are gone.
    EXPECT_EQ(c.log, (std::vector<std::string>{"leaf"}));
    EXPECT_TRUE(weakLeaf.expired());
    // The chain still holds the disposed parent, which can be asked for its children and has none.
    EXPECT_EQ(c.parent->numChildren(), 0);
}

TEST(Events, DisposedObjectIsReusable) {
    auto parent = make<Sprite>();
    auto item = make<Sprite>();
    parent->addChild(item);
    item->addEventListener("x", [](Event&) {});
    parent->removeChild(item, true);
    EXPECT_TRUE(item->isDisposed());
    EXPECT_FALSE(item->hasEventListener("x"));
    // Adding the object to a parent again clears its disposed mark.
    parent->addChildAt(item, 0);
    EXPECT_FALSE(item->isDisposed());
    EXPECT_EQ(parent->getChildIndex(item.get()), 0);
}

TEST(Events, AddedToStageReachesTheSubtree) {
    auto stage = make<Stage>(100, 100);
    auto a = make<Sprite>(), b = make<Sprite>();
    // Built before the stage is involved, so b has to hear of it through its parent: adding a must
    // notify the descendants as well, once each way.
    a->addChild(b);
    int added = 0, removed = 0;
    b->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++added; });
    b->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { ++removed; });
    stage->addChild(a);
    a->removeFromParent();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
}
