#pragma once

#include "platform/Export.h"

#include "platform/anim/Juggler.h"
#include "platform/display/Image.h"

#include <vector>

namespace PLATFORM_API platform {

// Frame animation: an image whose texture steps through `frames` at `fps`. Put it on
// the shared clip clock with Juggler::clips().add(clip); it advances only while it
// plays. A clip that does not loop stops on its last frame and sends "complete"; a
// looping one sends "complete" at the end of every round.
class MovieClip : public Image, public Animatable {
public:
    MovieClip(std::vector<std::shared_ptr<Texture>> frames, float fps = 12);

    int numFrames() const { return int(frames_.size()); }
    int currentFrame() const { return current_; }
    void setCurrentFrame(int frame);
    float fps() const { return fps_; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    // How long one frame shows (default 1 / fps), e.g. a first frame held 5 s.
    double frameDuration(int frame) const;
    void setFrameDuration(int frame, double seconds);
    void addFrame(std::shared_ptr<Texture> texture, double seconds = -1);

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Pauses and rewinds to frame 0.
    void stop();
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return !loop_ && !playing_ && current_ == numFrames() - 1 && elapsed_ > 0; }

    void advanceTime(double seconds) override;
    // Takes the clip off every clock and lets go of its frames.
    void dispose() override;

private:
    std::vector<std::shared_ptr<Texture>> frames_;
    std::vector<double> durations_;
    std::vector<bool> customDuration_;
    float fps_;
    int current_ = 0;
    double inFrame_ = 0; // time spent on the current frame
    double elapsed_ = 0;
    bool loop_ = true, playing_ = true;
};

} // namespace platform
