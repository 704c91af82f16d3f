#pragma once

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>

namespace platform {
class DelayedCall;
class Texture;
} // namespace platform

namespace LoadingModuleProgress {

// The loading screen on the overlay stage: the launcher's start picture with a bar and a
// "Loading...N%" text. Laid out in the start picture's pixels; the entry stretches it to the
// screen. While visible it takes every touch.
class LoadingModuleProgress : public platform::Sprite {
public:
    static constexpr double BAR_SECONDS = 1.5;
    static constexpr double HIDE_DELAY = 0.2;
    // Traced when the screen goes, what it covered now in view and touchable (start-up timings
    // wait for it).
    static constexpr const char* HIDDEN = "loading screen hidden";

    LoadingModuleProgress();

    // The start picture, from the launcher (null without one).
    std::shared_ptr<platform::Texture> loading_bg_start;

    // Stops the bar and any pending hide; the bar goes to `value` (-1: to 0).
    void resetProgress(double value = -1);
    // Tweens the bar from where it stands to value (clamped to 0..1) over 1.5 s; once a tween
    // to 1 ends the text reads "Loading...100%" and the screen hides 0.2 s later.
    void updateProgress(double value);
    // A new background for the player's loading kind (every kind shows the start picture).
    void updateLoadBg();

    std::uint32_t totalWidth() const { return totalWidth_; }
    double currentPross() const { return currentPross_; }
    float maskWidth() const { return shown_ * float(totalWidth_); }
    const std::string& text() const { return text_->text(); }
    bool hidePending() const;

    void dispose() override;

private:
    void showText();
    void setShown(float ratio);
    std::shared_ptr<platform::Texture> picture(const char* file);

    std::shared_ptr<platform::Quad> backdrop_; // takes touches and covers the screen without a start picture
    std::shared_ptr<platform::Image> bg_, box_, track_, fill_;
    std::shared_ptr<platform::Quad> mask_;
    std::shared_ptr<platform::TextField> text_;
    std::shared_ptr<platform::DelayedCall> hide_;
    std::uint32_t totalWidth_ = 0;
    double currentPross_ = 0;
    float shown_ = 0; // the bar's ratio as drawn
    float width_ = 1440, height_ = 900;
};

} // namespace LoadingModuleProgress
