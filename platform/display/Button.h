#pragma once

#include "platform/Export.h"

#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace PLATFORM_API platform {

enum class ButtonState { Up, Down, Over, Disabled };

// A picture button. "triggered" (bubbling) is dispatched when a touch that began on the
// button ends over it; it runs to the end inside the button's handling of the "ended"
// touch, before that touch event rises past the button. Hover shows the hover texture.
// With no down texture the pressed look is a slight shrink about the centre.
// Transparency does not disable a button; setEnabled(false) does.
class Button : public Sprite {
public:
    explicit Button(std::shared_ptr<Texture> up, std::shared_ptr<Texture> down = nullptr,
                    std::shared_ptr<Texture> hover = nullptr, std::shared_ptr<Texture> disabled = nullptr);

    const std::shared_ptr<Texture>& upState() const { return up_; }
    const std::shared_ptr<Texture>& downState() const { return down_; }
    const std::shared_ptr<Texture>& overState() const { return over_; }
    const std::shared_ptr<Texture>& disabledState() const { return disabled_; }
    void setUpState(std::shared_ptr<Texture> t);
    void setOverState(std::shared_ptr<Texture> t);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Content alpha while disabled: 1 with a disabled texture, else 0.5 unless set.
    float alphaWhenDisabled() const { return alphaWhenDisabled_; }
    void setAlphaWhenDisabled(float a);
    // The shrink factor when pressed without a down texture (1 turns it off).
    float scaleWhenDown() const { return scaleWhenDown_; }

    ButtonState state() const { return state_; }
    void setState(ButtonState s);
    Image& image() { return *image_; }

    void dispose() override;

private:
    void onTouch(Event& e);
    void refresh();
    bool inside(Point stagePoint) const;

    std::shared_ptr<Image> image_;
    std::shared_ptr<Texture> up_, down_, over_, disabled_;
    ButtonState state_ = ButtonState::Up;
    bool enabled_ = true;
    bool alphaSet_ = false;
    float alphaWhenDisabled_ = 0.5f;
    float scaleWhenDown_ = 0.9f;
    float w_ = 0, h_ = 0; // hit area: the up texture's size
};

} // namespace platform
