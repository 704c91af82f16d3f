/*
 * Builds a draggable slider whose only state is the thumb's x. init must run first to create the
 * images and the touch listener; each handled touch then moves the thumb, resizes the fill's mask
 * to match and reports the resulting fraction to the callback for that phase.
 */
#include "com/component/Slider.h"

#include "com/component/BarTrack.h"
#include "platform/event/TouchEvent.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace com::component {

using platform::Event;
using platform::TouchPhase;

void Slider::init(std::shared_ptr<platform::Texture> track, std::shared_ptr<platform::Texture> fill,
                  std::shared_ptr<platform::Texture> knob, double startValue, double dy) {
    // A second init does nothing while panelS_ is still set.
    if (!track || !fill || !knob || panelS_) return;
    panelS_ = platform::make<platform::Sprite>();
    addChild(panelS_);
    backgroundTexture = track;
    progressTexture = fill;
    topTexture = knob;
    bar::build(*panelS_, track, fill, backgroundI, progressI, maskS);

    maxDragX_ = backgroundI->width();
    topI = platform::make<platform::Image>(knob);
    topI->setPivotX(topI->width() * 0.5f);
    topI->setPivotY(topI->height() * 0.5f - 2);
    // A NaN would pass through std::clamp unchanged and become the thumb's x.
    if (std::isnan(startValue)) startValue = 0;
    // On a track 400 wide, a start value of 50 gives x 200, while the default 0.5 gives 2.
    topI->setX(float(std::clamp(maxDragX_ * (startValue / 100), 0.0, maxDragX_)));
    topI->setY(float(backgroundI->height() * 0.5 + dy));
    panelS_->addChild(topI);

    panelS_->addChild(maskS);
    progressI->setMask(maskS);
    // The pivot is the knob's horizontal centre, so its x is also the width of fill to reveal.
    maskS->setWidth(topI->x());

    topI->addEventListener(
        Event::TOUCH, platform::weakCall(self<Slider>(), [](Slider& s, Event& e) { s.onThumbTouch(e); }));
}

double Slider::sliderPosition() const {
    if (!topI || maxDragX_ <= 0) return 0;
    return topI->x() / maxDragX_;
}

int Slider::currentWidth() const {
    return backgroundI ? int(backgroundI->width()) : 0;
}

// Needs the thumb and mask that init creates. Out-of-range places stop at the track's ends.
void Slider::moveThumbTo(double x) {
    topI->setX(float(std::clamp(x, 0.0, std::max(0.0, maxDragX_))));
    maskS->setWidth(topI->x());
}

void Slider::onThumbTouch(Event& e) {
    auto* te = dynamic_cast<platform::TouchEvent*>(&e);
    const platform::Touch* t = te ? te->getTouch(topI.get()) : nullptr;
    if (!t) return;
    std::function<void(double)>* cb = nullptr;
    switch (t->phase) {
    case TouchPhase::Began:
        cb = &touchBeganCallback_;
        break;
    case TouchPhase::Moved:
        cb = &touchMoveCallback_;
        break;
    case TouchPhase::Ended:
        cb = &touchEndCallback_;
        break;
    default:
        return;
    }
    // The move comes before the callback, so sliderPosition() already gives the new place, and a
    // release reports its final one.
    moveThumbTo(t->getLocation(this).x);
    if (*cb) {
        auto fn = *cb; // the callback may replace itself
        fn(sliderPosition());
    }
}

void Slider::dispose() {
    touchBeganCallback_ = nullptr;
    touchMoveCallback_ = nullptr;
    touchEndCallback_ = nullptr;
    bar::dispose(*this, panelS_, backgroundI, progressI, topI, maskS, backgroundTexture, progressTexture,
                 topTexture);
    maxDragX_ = 0;
}

} // namespace com::component
