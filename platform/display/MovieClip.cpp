/*
 * Plays a list of textures by time. Frames, durations and custom marks sit in parallel vectors
 * sharing one index; advanceTime spends the time passed on them and swaps the image's texture.
 */
#include "platform/display/MovieClip.h"

#include <algorithm>

namespace platform {

MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> frames, float fps)
    : Image(frames.empty() ? nullptr : frames.front()), fps_(fps > 0 ? fps : 12) {
    for (auto& f : frames)
        addFrame(f);
}

void MovieClip::addFrame(std::shared_ptr<Texture> t, double seconds) {
    frames_.push_back(std::move(t));
    // At 12 fps a frame without its own time lasts 1/12 second.
    durations_.push_back(seconds > 0 ? seconds : 1.0 / fps_);
    customDuration_.push_back(seconds > 0);
    if (frames_.size() == 1) setTexture(frames_[0]);
}

void MovieClip::setCurrentFrame(int f) {
    if (frames_.empty()) return;
    current_ = std::clamp(f, 0, numFrames() - 1);
    inFrame_ = 0;
    setTexture(frames_[current_]);
}

double MovieClip::frameDuration(int f) const {
    return f >= 0 && f < numFrames() ? durations_[f] : 0.0;
}

void MovieClip::setFrameDuration(int f, double seconds) {
    // Durations must stay positive, or the loop in advanceTime would use up no time.
    if (f < 0 || f >= numFrames() || seconds <= 0) return;
    durations_[f] = seconds;
    customDuration_[f] = true;
}

void MovieClip::stop() {
    playing_ = false;
    elapsed_ = 0;
    setCurrentFrame(0);
}

void MovieClip::advanceTime(double dt) {
    if (!playing_ || frames_.empty() || isDisposed()) return;
    auto keep = self(); // a "complete" handler may drop the clip
    elapsed_ += dt;
    inFrame_ += dt;
    // Several frames may pass in one step; bounded so a long step cannot spin.
    for (int guard = 0; guard < 10000 && inFrame_ + 1e-9 >= durations_[current_]; ++guard) {
        inFrame_ -= durations_[current_];
        if (current_ == numFrames() - 1) {
            if (!loop_) {
                // Cleared before dispatching, so a handler can restart the clip.
                playing_ = false;
                inFrame_ = 0;
                dispatchEventWith(Event::COMPLETE);
                return;
            }
            current_ = 0;
            setTexture(frames_[0]);
            dispatchEventWith(Event::COMPLETE);
            // The handler may have stopped or disposed the clip, leaving no duration to read.
            if (!playing_ || frames_.empty()) return;
        } else {
            ++current_;
            setTexture(frames_[current_]);
        }
    }
}

void MovieClip::dispose() {
    Juggler::removeEverywhere(this);
    frames_.clear();
    durations_.clear();
    customDuration_.clear();
    current_ = 0;
    playing_ = false;
    Image::dispose();
}

} // namespace platform
