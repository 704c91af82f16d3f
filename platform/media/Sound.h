#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PLATFORM_API platform {

class SoundChannel;

namespace detail {
struct SoundData;
struct ChannelState;
} // namespace detail

// A decoded sound (WAV, MP3 or OGG), shared by every play of it. Playing needs no
// set-up: the mixer opens on first use, and falls back to the silent backend when
// there is no audio device.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    // Larger sound files are not read.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Null when the file is missing, is no regular file (a folder, a FIFO: refused without
    // waiting) or cannot be decoded (traced). Never throws.
    static std::shared_ptr<Sound> load(const std::string& path);
    // `name` is what the asset manager looks the sound up by; it is also traced.
    static std::shared_ptr<Sound> fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& name);

    // The file name without folder and extension ("bgplay" for ".../bgplay.mp3").
    const std::string& name() const;
    // Length in milliseconds; 0 when the silent backend could not tell.
    double lengthMs() const;
    // Long sounds (music) are streamed rather than decoded whole; only one streamed play
    // sounds at a time, and a new one takes over from the one before (which just stops).
    bool streamed() const;

    // Plays from startMs. loops: 0 plays once, n plays n more times, a negative or
    // very large count loops until stopped. volume 0..1. Never null: a start past the
    // end gives a channel that has already finished.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, double volume = 1.0);

    explicit Sound(std::shared_ptr<detail::SoundData> data);

private:
    std::shared_ptr<SoundChannel> playStreamed(const std::shared_ptr<detail::ChannelState>& s,
                                               const std::shared_ptr<SoundChannel>& channel, double startMs,
                                               int loops);
    std::shared_ptr<detail::SoundData> data_;
};

// A sound decoded away from the frame thread (the asset manager's loads): made on the frame
// thread, which opens the mixer (load its library first with SoundMixer::preload, on any thread,
// or the open waits for it); run() once on any thread, which decodes; take() on the frame thread
// after it. Sound::fromBytes is the three at once.
class SoundDecode {
public:
    SoundDecode(std::vector<std::uint8_t> bytes, std::string name);
    ~SoundDecode();
    SoundDecode(const SoundDecode&) = delete;
    SoundDecode& operator=(const SoundDecode&) = delete;

    void run();
    // The sound, or null (the reason traced) when it cannot be decoded.
    std::shared_ptr<Sound> take();

private:
    std::shared_ptr<detail::SoundData> data_;
    std::vector<std::uint8_t> bytes_;
    std::string error_; // why it failed; traced by take()
    bool device_ = false, stream_ = false, ran_ = false;
};

// One play of a sound. Dropping the handle does not stop the sound.
class SoundChannel {
public:
    double volume() const;
    void setVolume(double volume); // clamped to 0..1
    // Stops the play; raises no completion.
    void stop();
    bool isPlaying() const;
    // True once the play has run to its end by itself (not after stop()).
    bool completed() const;
    // Called once, on the frame thread, when the play ends by itself. Hold the target weakly.
    void onComplete(std::function<void()> fn);

    explicit SoundChannel(std::shared_ptr<detail::ChannelState> state);

private:
    std::shared_ptr<detail::ChannelState> state_;
};

// The recorded calls: kept by both backends so tests can check what the game asked for.
struct SoundCall {
    enum class Op { Load, Play, Volume, Stop, StopAll, Complete };
    Op op;
    std::string sound; // the sound's name
    double startMs = 0;
    int loops = 0;
    double volume = 0;
    int play = 0; // the play's number, counting from 1 for the whole run
};

class SoundMixer {
public:
    enum class Backend { Unopened, Device, Silent };

    // Stops every play (raising no completion).
    static void stopAll();

    // The backend in use; opening happens on first load or play.
    static Backend backend();
    // Tests: use the silent backend from now on (stops what plays on the device).
    static void forceSilent(bool silent);
    // Closes the device (and stops everything); the next use opens it again.
    static void shutdown();
    // Loads the mixer's library (a dozen codecs and synthesisers to map and bind, tens of
    // milliseconds) on the calling thread, which may be any thread, so that the first sound's open
    // does not do it on the frame thread.
    static void preload();

    // Plays that have not ended yet.
    static int playingCount();

    // Silent backend: plays have no length, so a test ends the finite ones by hand;
    // their completions arrive on the next frame like real ones.
    static void finishSilentPlays();

    // Encoded files (other than WAV) of at least this many bytes are streamed; 1 MiB by
    // default.
    static void setStreamThreshold(std::size_t bytes);

    static const std::vector<SoundCall>& calls();
    static void clearCalls();
};

} // namespace platform
