#pragma once

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace platform {
class Event;
}

namespace com::component {

// A horizontal slider: track, fill up to the thumb's centre, and a thumb that follows the finger
// that went down on it. The callbacks get the thumb's place from 0 to 1; the slider keeps no
// value of its own besides the thumb's x.
class Slider : public platform::Sprite {
public:
    Slider() = default;

    std::shared_ptr<platform::Image> backgroundI, progressI, topI;
    std::shared_ptr<platform::Texture> backgroundTexture, progressTexture, topTexture;
    std::shared_ptr<platform::Quad> maskS;

    // `startValue` is a percentage of the track (0.5 is half of one percent); the thumb starts
    // there, kept on the track. Textures are required; init without them shows nothing.
    void init(std::shared_ptr<platform::Texture> track, std::shared_ptr<platform::Texture> fill,
              std::shared_ptr<platform::Texture> knob, double startValue = 0.5, double dy = 2);

    void touchBeganCallBack(std::function<void(double)> fn) { touchBeganCallback_ = std::move(fn); }
    void touchMoveCallBack(std::function<void(double)> fn) { touchMoveCallback_ = std::move(fn); }
    void touchEndCallBack(std::function<void(double)> fn) { touchEndCallback_ = std::move(fn); }

    // Thumb x / track width, 0 for a track of no width.
    double sliderPosition() const;
    int currentWidth() const;

    void dispose() override;

private:
    void onThumbTouch(platform::Event& e);
    void moveThumbTo(double x);

    std::shared_ptr<platform::Sprite> panelS_;
    double maxDragX_ = 0;
    std::function<void(double)> touchBeganCallback_, touchMoveCallback_, touchEndCallback_;
};

} // namespace com::component
