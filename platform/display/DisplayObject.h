#pragma once

#include "platform/Export.h"

#include "platform/app/Weak.h"
#include "platform/event/Event.h"
#include "platform/render/Geometry.h"

#include <memory>
#include <string>
#include <utility>

namespace PLATFORM_API platform {

class Renderer;
class Sprite;
class Stage;

// Every display object lives in a shared_ptr; make them with make<T>(...).
template <class T, class... A> std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}

enum class BlendMode { Auto, Normal, Add, None };

// A node of the retained scene graph. Coordinates: x/y place the pivot in the parent;
// rotation is in radians; alpha multiplies down the tree.
//
// Subclasses that draw something (a text field drawing its cached texture, say) override
// hasContent() to return true, contentBounds() (their own content in local space,
// children excluded), render() (usually one Renderer::drawTexture call) and, if their
// shape is not their bounds, hitTestContent(). Resizable ones override setWidth/setHeight.
class DisplayObject : public EventDispatcher, public Disposable {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { x_ = v; }
    void setY(float v) { y_ = v; }
    void setPosition(float x, float y) { x_ = x, y_ = y; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    void setPivotX(float v) { pivotX_ = v; }
    void setPivotY(float v) { pivotY_ = v; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float v) { scaleX_ = v; }
    void setScaleY(float v) { scaleY_ = v; }
    void setScale(float v) { scaleX_ = scaleY_ = v; }
    float rotation() const { return rotation_; }
    void setRotation(float radians);
    float alpha() const { return alpha_; }
    void setAlpha(float v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    // Size of the bounds in the parent's space. Setting scales the object; quads and
    // nine-slice images resize instead.
    virtual float width() const;
    virtual float height() const;
    virtual void setWidth(float v);
    virtual void setHeight(float v);

    Sprite* parent() const { return parent_; }
    // The topmost ancestor (this object when it has no parent).
    DisplayObject* base();
    const DisplayObject* base() const;
    // The stage this object is on, or null.
    Stage* stage() const;

    // Clips drawing and touches to the mask's bounds. A mask inside the display list
    // clips by its own place on the stage and is neither drawn nor touchable; a mask
    // outside it is placed in this object's coordinates.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    bool isMask() const { return maskee_ != nullptr; }

    // Parent-space transform (pivot, scale, rotation, position).
    Matrix transformationMatrix() const;
    // From this object's space to `targetSpace` (null: the stage, or the topmost
    // ancestor's parent space when not on a stage).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // Bounds in `targetSpace` (null as above). Hidden children count.
    virtual Rect getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // The topmost visible, touchable object at `local` (this object's space), honouring
    // masks; alpha does not matter. Null when nothing is hit.
    virtual std::shared_ptr<DisplayObject> hitTest(Point local);

    void removeFromParent(bool dispose = false);

    // Draws the object's content with the renderer's current transform and alpha.
    virtual void render(Renderer& renderer) {}

    // Releases listeners, tweens and what the object draws with, and marks it disposed.
    // The object stays valid: it may be given new content and added again (which
    // clears the disposed mark).
    virtual void dispose();

    template <class T = DisplayObject> std::shared_ptr<T> self() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

protected:
    // The object's own content in local space; children are not included.
    virtual Rect contentBounds() const { return {}; }
    virtual bool hasContent() const { return false; }
    virtual bool hitTestContent(Point local) const { return hasContent() && contentBounds().contains(local); }
    // A rectangle of local space that the object's own content paints fully opaque (at full
    // alpha, normal blending); false when there is none. The renderer skips what it hides.
    virtual bool opaqueRect(Rect& out) const { return false; }
    // Whether `local` lies inside the mask (if any).
    bool hitTestMask(Point local) const;
    EventDispatcher* bubbleParent() const override;
    void revive() { clearDisposed(); }

private:
    friend class Sprite;
    friend class Renderer;
    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, touchable_ = true;
    BlendMode blendMode_ = BlendMode::Auto;
    std::string name_;
    Sprite* parent_ = nullptr;
    std::shared_ptr<DisplayObject> mask_;
    DisplayObject* maskee_ = nullptr;
};

} // namespace platform
