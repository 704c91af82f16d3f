/*
 * A button is a sprite around one Image child. Touch phases become states in onTouch, and refresh
 * turns the state into the child's texture, alpha, scale and position. The hit area comes from the
 * up texture, not from the child, so it does not shrink with a pressed picture.
 */
#include "platform/display/Button.h"

#include "platform/event/TouchEvent.h"
#include "platform/render/Texture.h"

namespace platform {

Button::Button(std::shared_ptr<Texture> up, std::shared_ptr<Texture> down, std::shared_ptr<Texture> hover,
               std::shared_ptr<Texture> disabled)
    : up_(std::move(up)), down_(std::move(down)), over_(std::move(hover)), disabled_(std::move(disabled)) {
    image_ = std::make_shared<Image>(up_);
    addChild(image_);
    if (up_) {
        w_ = up_->width();
        h_ = up_->height();
    }
    addEventListener(Event::TOUCH, [this](Event& e) { onTouch(e); });
    refresh();
}

// A null texture leaves the previous hit area in place.
void Button::setUpState(std::shared_ptr<Texture> t) {
    up_ = std::move(t);
    if (up_) {
        w_ = up_->width();
        h_ = up_->height();
    }
    refresh();
}
void Button::setOverState(std::shared_ptr<Texture> t) {
    over_ = std::move(t);
    refresh();
}

void Button::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Enabling goes to Up even under the pointer; the next hover touch brings Over.
    setState(on ? ButtonState::Up : ButtonState::Disabled);
}

void Button::setAlphaWhenDisabled(float a) {
    alphaWhenDisabled_ = a;
    alphaSet_ = true;
    refresh();
}

void Button::setState(ButtonState s) {
    state_ = s;
    refresh();
}

void Button::refresh() {
    if (!image_) return;
    std::shared_ptr<Texture> t = up_;
    float alpha = 1, scale = 1;
    switch (state_) {
    case ButtonState::Up:
        break;
    case ButtonState::Over:
        if (over_) t = over_;
        break;
    case ButtonState::Down:
        if (down_)
            t = down_;
        else
            scale = scaleWhenDown_;
        break;
    case ButtonState::Disabled:
        if (disabled_) t = disabled_;
        alpha = alphaWhenDisabled_;
        break;
    }
    image_->setTexture(t);
    image_->setAlpha(alpha);
    image_->setScale(scale);
    // Shrink about the centre so the pressed button stays in place.
    image_->setPosition(w_ * (1 - scale) / 2, h_ * (1 - scale) / 2);
}

bool Button::inside(Point stagePoint) const {
    Point p = globalToLocal(stagePoint);
    return p.x >= 0 && p.y >= 0 && p.x < w_ && p.y < h_;
}

void Button::onTouch(Event& e) {
    // Disabling in mid-press also drops the touch's end, so nothing is triggered.
    if (!enabled_) return;
    // The cast holds because this handler is registered for TOUCH alone.
    auto& te = static_cast<TouchEvent&>(e);
    const Touch* t = te.getTouch(this);
    if (!t) {
        // The pointer left us (hover moved elsewhere).
        if (state_ != ButtonState::Down) setState(ButtonState::Up);
        return;
    }
    Point at{t->globalX, t->globalY};
    switch (t->phase) {
    case TouchPhase::Hover:
        setState(ButtonState::Over);
        break;
    case TouchPhase::Began:
        setState(ButtonState::Down);
        break;
    case TouchPhase::Moved:
        // Sliding off shows Up and sliding back shows Down again, as the press is still running.
        setState(inside(at) ? ButtonState::Down : ButtonState::Up);
        break;
    case TouchPhase::Stationary:
        break;
    case TouchPhase::Ended:
        if (inside(at)) {
            // Set before dispatching, so a state chosen by the handler, such as disabled, is not
            // overwritten.
            setState(ButtonState::Up);
            auto keep = self(); // a handler may remove and dispose us
            dispatchEventWith(Event::TRIGGERED, true);
        } else {
            setState(ButtonState::Up);
        }
        break;
    }
}

void Button::dispose() {
    up_.reset();
    down_.reset();
    over_.reset();
    disabled_.reset();
    // The base call releases the listeners, so the touch listener is added again below along with
    // a fresh image.
    Sprite::dispose();
    // Still a button: give it textures again and it works as before.
    image_ = std::make_shared<Image>();
    addChild(image_);
    addEventListener(Event::TOUCH, [this](Event& e) { onTouch(e); });
    // Assigned without a refresh: the new image stays bare until a setter such as setUpState runs
    // one.
    state_ = enabled_ ? ButtonState::Up : ButtonState::Disabled;
}

} // namespace platform
