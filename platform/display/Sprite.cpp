/*
 * Keeps the parent links and child lists of the display tree in step and sends the added, removed
 * and stage events as they change. Adding ends in addChildAt and removing in removeChildAt, so
 * link, list entry and events are handled together. Event handlers run in the middle of these
 * calls and may change the tree themselves, so the code holds shared pointers, copies lists and
 * checks again afterwards. Bounds, hit tests and drawing recurse through the children.
 */
#include "platform/display/Sprite.h"

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace platform {

namespace {
// Parents come before their children. An object for which self() gives null is left out, but its
// children are still gathered.
void collect(DisplayObject& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto s = o.self()) out.push_back(s);
    if (auto* sp = dynamic_cast<Sprite*>(&o))
        for (auto& c : sp->children())
            collect(*c, out);
}
} // namespace

void broadcastEvent(DisplayObject& root, const std::string& type) {
    // The whole list is gathered before the first handler runs. Its strong references keep the
    // objects alive, and an object that an earlier handler takes out of the tree still gets the
    // event.
    std::vector<std::shared_ptr<DisplayObject>> all;
    collect(root, all);
    for (auto& o : all)
        if (o->hasEventListener(type)) o->dispatchEventWith(type);
}

Sprite::~Sprite() {
    // Children held elsewhere outlive the sprite, and their raw parent pointer would dangle.
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

std::shared_ptr<DisplayObject> Sprite::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> Sprite::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this || dynamic_cast<Stage*>(child.get())) return child;
    // A container cannot hold one of its own ancestors.
    if (auto* sp = dynamic_cast<Sprite*>(child.get()); sp && sp->contains(this)) return child;
    // Already a child here: it only changes places, without events. With 3 children, index 3 (as
    // addChild passes) becomes 2, the top.
    if (child->parent_ == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped only now, because handlers run by the removal above may have changed this list.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    // Set before ADDED is sent, so that the event can bubble up through this sprite. An ADDED
    // handler may take the child away again, hence the second parent check before the stage event.
    child->parent_ = this;
    child->revive();
    child->dispatchEventWith(Event::ADDED, true);
    if (stage() && child->parent_ == this) broadcastEvent(*child, Event::ADDED_TO_STAGE);
    return child;
}

std::shared_ptr<DisplayObject> Sprite::removeChild(const DisplayObject* child, bool dispose) {
    int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i, dispose);
}

std::shared_ptr<DisplayObject> Sprite::removeChildAt(int index, bool dispose) {
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    auto child = children_[index];
    auto keep = self(); // a handler below may drop the last reference to us
    // Both events go out while the child is still linked, so REMOVED can bubble through the old
    // parents.
    child->dispatchEventWith(Event::REMOVED, true);
    if (stage()) broadcastEvent(*child, Event::REMOVED_FROM_STAGE);
    // Handlers may have moved things around: look the child up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a handler has already removed the child, its parent is left alone, as it may be a new
    // one.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
    }
    if (dispose) child->dispose();
    return child;
}

void Sprite::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Later children move down after each removal, so the index stays at `begin`: with 5 children,
    // 1 to 3 removes index 1 three times.
    for (int i = begin; i <= end && begin < numChildren(); ++i)
        removeChildAt(begin, dispose);
}

std::shared_ptr<DisplayObject> Sprite::getChildAt(int index) const {
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> Sprite::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int Sprite::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void Sprite::setChildIndex(const DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) return;
    auto c = children_[old];
    children_.erase(children_.begin() + old);
    // The list is one shorter here, so `index` is the final position: with 4 children, 9 becomes
    // 3, the last place.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, c);
}

bool Sprite::contains(const DisplayObject* obj) const {
    for (const DisplayObject* o = obj; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rect Sprite::getBounds(const DisplayObject* target) const {
    if (children_.empty()) return DisplayObject::getBounds(target);
    bool first = true;
    Rect r;
    for (auto& c : children_) {
        Rect cb = c->getBounds(target);
        // The first box is taken as it is, so the default Rect never enters the union.
        r = first ? cb : r.united(cb);
        first = false;
    }
    return r;
}

std::shared_ptr<DisplayObject> Sprite::hitTest(Point local) {
    if (!visible() || !touchable() || isMask()) return nullptr;
    if (mask() && !hitTestMask(local)) return nullptr;
    // Topmost first; copy so a child list change cannot invalidate the walk.
    auto kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto& c = *it;
        // The inverse matrix takes the point into the child's space: for an unscaled child at x
        // 100, 130 becomes 30.
        Point p = c->transformationMatrix().inverted().apply(local);
        if (auto hit = c->hitTest(p)) return hit;
    }
    return nullptr;
}

void Sprite::render(Renderer& r) {
    for (auto& c : children_)
        r.drawObject(*c);
}

void Sprite::dispose() {
    // Last child first, each removed before it is disposed.
    while (!children_.empty())
        removeChildAt(numChildren() - 1, true);
    DisplayObject::dispose();
}

std::shared_ptr<DisplayObject> Stage::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (auto hit = Sprite::hitTest(local)) return hit;
    return self();
}

} // namespace platform
