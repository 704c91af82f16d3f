/*
 * Fades a message panel in, holds it and fades it out, by tweening the inner sprite panelS.
 * initView must run first, since startIn and startOut return at once while panelS is null.
 * easeInPanel then starts a chain: the end of the fade in calls easeInComplete, that calls
 * easeOutPanel, and the end of the fade out hides the whole object. The subclass changes only the
 * lift it passes to the shared steps.
 */
#include "com/component/FlutterPanel.h"

#include "platform/anim/Juggler.h"
#include "platform/app/Weak.h"

#include <cmath>

namespace com::component {

using platform::Juggler;

FlutterStillPanel::FlutterStillPanel(std::shared_ptr<platform::Texture> bgTexture, std::uint32_t width,
                                     std::uint32_t height)
    : bgTexture_(std::move(bgTexture)), width_(width), height_(height) {
    setTouchable(false);
}

void FlutterStillPanel::initView() {
    if (!panelS) {
        panelS = platform::make<platform::Sprite>();
        panelS->setTouchable(false);
    }
    addChild(panelS);
    // Built once: a texture set after bgI exists does not change the picture.
    if (!bgI && bgTexture_) {
        bgI = platform::make<platform::Image>(bgTexture_);
        bgI->setScale9Grid(platform::Rect{20, 20, 10, 10});
        bgI->setWidth(float(width_));
        bgI->setHeight(float(height_));
        bgI->setTouchable(false);
        panelS->addChild(bgI);
    }
    if (!textfieldT) {
        platform::TextFormat f("Verdana", 36, 0xFFFFFF);
        // The sizes are unsigned, so the test comes before the subtraction; a width of 40 would
        // otherwise wrap to a huge number.
        float w = width_ > 50 ? float(width_ - 50) : 0.0f;
        float h = height_ > 10 ? float(height_ - 10) : 0.0f;
        textfieldT = platform::make<platform::TextField>(w, h, text_, f);
        textfieldT->setTouchable(false);
        textfieldT->setName("toastText");
    }
    // Centres the text: a background of 808 by 60 with a text field of 758 by 50 gives x 25 and y
    // 5.
    if (bgI) {
        textfieldT->setX(std::floor((bgI->width() - textfieldT->width()) / 2));
        textfieldT->setY(std::floor((bgI->height() - textfieldT->height()) / 2));
    }
    panelS->addChild(textfieldT);
}

void FlutterStillPanel::setText(const std::string& text) {
    text_ = text;
    if (textfieldT) textfieldT->setText(text);
}

void FlutterStillPanel::startIn(double time, float rise) {
    if (!panelS) return;
    // A restart must drop the old fade out, or it would go on pulling the alpha to 0 and then hide
    // the new message.
    Juggler::killTweensEverywhere(panelS.get());
    panelS->setY(0);
    panelS->setAlpha(0);
    setVisible(true);
    auto t = Juggler::main().tween(panelS, time);
    t->fadeTo(1);
    if (rise != 0) t->to(platform::TweenProperty::Y, -rise);
    t->onComplete(
        platform::weakCall(self<FlutterStillPanel>(), [](FlutterStillPanel& p) { p.easeInComplete(); }));
}

void FlutterStillPanel::startOut(double time, float rise) {
    if (!panelS) return;
    auto t = Juggler::main().tween(panelS, time);
    // The hold is the delay of this tween, so time_ is read when the fade in ends.
    t->fadeTo(0).delay(time_);
    // The target is absolute: with rise 10 the fade in ended at -10, and this one goes on to -20.
    if (rise != 0) t->to(platform::TweenProperty::Y, -2 * rise);
    t->onComplete(
        platform::weakCall(self<FlutterStillPanel>(), [](FlutterStillPanel& p) { p.easeOutComplete(); }));
}

void FlutterStillPanel::easeInPanel(double time) {
    startIn(time, 0);
}

void FlutterStillPanel::easeOutPanel(double time) {
    startOut(time, 0);
}

void FlutterStillPanel::easeInComplete() {
    // The virtual call picks the subclass's lift, but the duration is the default 0.4, whatever
    // time the fade in was given.
    easeOutPanel();
}

void FlutterStillPanel::easeOutComplete() {
    setVisible(false);
}

void FlutterStillPanel::dispose() {
    if (panelS) Juggler::killTweensEverywhere(panelS.get());
    while (numChildren() > 0)
        removeChildAt(-1, true);
    panelS.reset();
    bgI.reset();
    textfieldT.reset();
    bgTexture_.reset();
    Sprite::dispose();
}

FlutterPanel::FlutterPanel(std::shared_ptr<platform::Texture> bgTexture, std::uint32_t width,
                           std::uint32_t height)
    : FlutterStillPanel(std::move(bgTexture), width, height) {}

void FlutterPanel::easeInPanel(double time) {
    startIn(time, 10);
}

void FlutterPanel::easeOutPanel(double time) {
    startOut(time, 10);
}

} // namespace com::component
