/*
 * Runs a modal popup: a dimmer layer that stops touches, and a panel that scales and fades in and
 * out above it. initAlphaBg builds the layer and setPanel puts the panel in its closed state, so
 * both come before easeInPanel. Panel and layer are tweened side by side, and the layer's tween
 * carries the completion that leads to the hooks. Closing by easeOutPanel only hides the popup;
 * dispose is what releases its children, listener and hooks.
 */
#include "com/component/PopupBase.h"

#include "com/core/BaseConfig.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Weak.h"
#include "platform/display/Quad.h"

namespace com::component {

using com::core::BaseConfig;
using platform::Juggler;

PopupBase::~PopupBase() {
    // The layer's listener points at this popup; the layer must not call it once we are gone.
    if (alphaBgSprite && bgListener_) alphaBgSprite->removeEventListener(bgListener_);
}

void PopupBase::ensureDimmerLayer() {
    if (!alphaBgSprite) {
        alphaBgSprite = platform::make<platform::Sprite>();
        addChild(alphaBgSprite);
    }
    if (!bgListener_) {
        // Raw this: the layer belongs to this popup and the destructor removes the listener.
        bgListener_ = alphaBgSprite->addEventListener(platform::Event::TOUCH, [this](platform::Event& e) {
            if (auto* te = dynamic_cast<platform::TouchEvent*>(&e)) bgSpriteTriggered(*te);
        });
    }
}

void PopupBase::initAlphaBg(std::shared_ptr<platform::Texture> texture, std::uint32_t colour, float alpha,
                            float layerAlpha, std::optional<platform::Rect> grid) {
    ensureDimmerLayer();
    // The picture is made once; a later call changes only the two alpha values.
    if (!alphaBg) {
        if (texture && grid) {
            auto img = platform::make<platform::Image>(texture);
            img->setScale9Grid(grid);
            img->setWidth(float(BaseConfig::stageWidth));
            img->setHeight(float(BaseConfig::stageHeight));
            alphaBg = img;
        } else if (texture) {
            alphaBg = platform::make<platform::Image>(texture);
        } else {
            alphaBg = platform::make<platform::Quad>(float(BaseConfig::stageWidth),
                                                     float(BaseConfig::stageHeight), colour);
        }
    }
    alphaBg->setAlpha(alpha);
    alphaBgSprite->addChild(alphaBg);
    // The layer and picture alphas multiply: with the defaults the picture stays at 0.7 while the
    // layer goes from 0 to 1, so the dimmer darkens from 0 to 0.7.
    alphaBgSprite->setAlpha(layerAlpha);
}

void PopupBase::bgSpriteDispatchTouch() {
    bgSpriteDispatchTouched(nullptr);
}

void PopupBase::bgSpriteDispatchTouched(platform::TouchEvent*) {}

void PopupBase::bgSpriteTriggered(platform::TouchEvent& event) {
    if (event.getTouch(this, platform::TouchPhase::Ended)) bgSpriteDispatchTouch();
    // Stopped in every touch phase, not only when the touch ends.
    event.stopPropagation();
}

void PopupBase::closePanel() {
    // Leaving the parent may drop the last reference, so this one keeps the popup alive until
    // dispose returns.
    auto keep = self();
    removeFromParent();
    dispose();
}

void PopupBase::setPanel(std::shared_ptr<platform::Sprite> value) {
    panel = std::move(value);
    if (!panel) return;
    // Measured in the panel's own coordinates, so its content must be built by now. A panel of 600
    // by 400 gets the pivot 300, 200 and scales about its middle, which also means its position
    // names its centre.
    auto b = panel->getBounds(panel.get());
    panel->setPivotX(b.width / 2);
    panel->setPivotY(b.height / 2);
    panel->setScale(0.1f);
    panel->setAlpha(0);
}

void PopupBase::killPanelTweens() {
    if (panel) Juggler::killTweensEverywhere(panel.get());
    if (alphaBgSprite) Juggler::killTweensEverywhere(alphaBgSprite.get());
}

void PopupBase::easeInPanel(double time) {
    if (!panel) return;
    // Opening during a close must cancel the closing tweens, or hideSelf would still hide the
    // popup at their end.
    killPanelTweens();
    setVisible(true);
    Juggler::main().tween(panel, time, platform::Easing::BackInOut)->scaleTo(1).fadeTo(1);
    // The completion hangs on the layer's tween, so easeInComplete is reached only when there is a
    // layer.
    if (alphaBgSprite) {
        Juggler::main()
            .tween(alphaBgSprite, time)
            ->fadeTo(1)
            .onComplete(platform::weakCall(self<PopupBase>(), [](PopupBase& p) { p.easeInComplete(); }));
    }
}

void PopupBase::easeInComplete() {
    if (alphaBgSprite) Juggler::killTweensEverywhere(alphaBgSprite.get());
    if (easeInCompleteF) {
        auto fn = easeInCompleteF; // the hook may dispose this popup
        fn();
    }
}

void PopupBase::easeOutPanel(double time) {
    if (!panel) return;
    killPanelTweens();
    Juggler::main().tween(panel, time, platform::Easing::BackInOut)->scaleTo(0.1f).fadeTo(0);
    if (alphaBgSprite) {
        Juggler::main()
            .tween(alphaBgSprite, time)
            ->fadeTo(0)
            .onComplete(platform::weakCall(self<PopupBase>(), [](PopupBase& p) { p.hideSelf(); }));
    }
}

void PopupBase::hideSelf() {
    if (alphaBgSprite) Juggler::killTweensEverywhere(alphaBgSprite.get());
    // Hidden before the hook runs, so the hook may show the popup again or dispose it.
    setVisible(false);
    easeOutComplete();
}

void PopupBase::easeOutComplete() {
    if (easeOutCompleteF) {
        // dispose clears the member, so a hook that disposes the popup must run from a copy or it
        // would be destroyed during its own call.
        auto fn = easeOutCompleteF;
        fn();
    }
}

void PopupBase::dispose() {
    auto keep = self();
    if (alphaBg) alphaBg->removeFromParent(true);
    killPanelTweens();
    // Must come before the layer pointer is reset, because the destructor can no longer reach the
    // layer after that.
    if (alphaBgSprite && bgListener_) alphaBgSprite->removeEventListener(bgListener_);
    bgListener_ = 0;
    alphaBg.reset();
    alphaBgSprite.reset();
    // Clearing the hooks also releases whatever they captured.
    easeInCompleteF = nullptr;
    easeOutCompleteF = nullptr;
    while (numChildren() > 0)
        removeChildAt(-1, true);
    Sprite::dispose();
}

} // namespace com::component
