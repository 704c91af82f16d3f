#pragma once

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/event/TouchEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Texture;
}

namespace com::component {

// Base of the modal dialogs: a full-stage dimmer that swallows every touch, and one panel that
// opens from scale 0.1 and closes back to it. The owner places the popup in a layer; the
// subclass or the owner (through easeOutCompleteF) removes and disposes it.
//
// A subclass constructor calls initAlphaBg first, builds its panel, registers it with setPanel,
// places it (as a rule at the stage centre) and adds it.
class PopupBase : public platform::Sprite {
public:
    PopupBase() = default;
    ~PopupBase() override;

    // The dimmer picture (an Image with a texture, a Quad without one).
    std::shared_ptr<platform::DisplayObject> alphaBg;
    std::function<void()> easeInCompleteF;
    std::function<void()> easeOutCompleteF;

    // Tap on the dimmer: does nothing here.
    virtual void bgSpriteDispatchTouched(platform::TouchEvent* event);
    // The dimmer's touch listener: an ended touch calls the hook; the touch never rises further.
    virtual void bgSpriteTriggered(platform::TouchEvent& event);
    // Removes the popup from its parent and disposes it, without animation or hooks.
    virtual void closePanel();
    void setPanel(std::shared_ptr<platform::Sprite> value);
    const std::shared_ptr<platform::Sprite>& getPanel() const { return panel; }
    virtual void easeInPanel(double time = 0.4);
    virtual void easeInComplete();
    virtual void easeOutPanel(double time = 0.4);
    virtual void easeOutComplete();
    void dispose() override;

    const std::shared_ptr<platform::Sprite>& dimmerLayer() const { return alphaBgSprite; }

protected:
    // texture with grid: nine-slice stretched over the stage; texture alone: its own size at the
    // origin; no texture: a rectangle of the colour over the stage.
    virtual void initAlphaBg(std::shared_ptr<platform::Texture> texture = nullptr, std::uint32_t colour = 0,
                             float alpha = 0.7f, float layerAlpha = 0,
                             std::optional<platform::Rect> grid = std::nullopt);
    // Makes the layer and its listener once.
    void ensureDimmerLayer();
    void killPanelTweens();

    std::shared_ptr<platform::Sprite> alphaBgSprite;
    std::shared_ptr<platform::Sprite> panel;

private:
    void bgSpriteDispatchTouch();
    void hideSelf();
    int bgListener_ = 0;
};

} // namespace com::component
