#pragma once

#include "platform/Export.h"

#include "platform/display/DisplayObject.h"

#include <vector>

namespace PLATFORM_API platform {

// A container: children drawn in order, the last on top. Negative indices count from
// the end (-1 is the last child). Adding a child that has a parent moves it.
class Sprite : public DisplayObject {
public:
    Sprite() = default;
    ~Sprite() override;

    int numChildren() const { return int(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Typed add: returns the child as given.
    template <class T> std::shared_ptr<T> add(std::shared_ptr<T> child) {
        addChild(child);
        return child;
    }
    // Null when `child` is not a child of this sprite.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child,
                                               bool dispose = false) {
        return removeChild(child.get(), dispose);
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    // Children [begin, end]; end -1 is the last child.
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);

    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // First child with that name (children only, not deeper).
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    // This sprite itself or any descendant.
    bool contains(const DisplayObject* obj) const;

    Rect getBounds(const DisplayObject* targetSpace) const override;
    std::shared_ptr<DisplayObject> hitTest(Point local) override;
    void render(Renderer& renderer) override;
    // Disposes and removes every child, then the sprite's own listeners and tweens.
    void dispose() override;

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// Sends `type` (not bubbling) to `root` and every object below it.
void broadcastEvent(DisplayObject& root, const std::string& type);

} // namespace platform
