/*
 * Checks Sound and SoundMixer in two set-ups: with the silent backend, through the calls the mixer
 * records, and with an SDL audio device, through timing and the samples it really mixes. The
 * sounds are generated in memory or written to a temporary directory, and MP3 and Ogg files are
 * encoded on the spot when the tools are there. Completion callbacks arrive when the Assets phase
 * runs, so tests turn frames with frame() or frameUntil() before they expect one. The mixer is
 * shared by the whole process, so both fixtures clear its record before a test and shut it down
 * afterwards.
 */
#include "platform/app/FrameHooks.h"
#include "platform/media/Sound.h"

#include "StorageDamage.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit sine tone.
std::vector<std::uint8_t> wav(double seconds, int rate = 22050) {
    // The count is cut to a whole number: 0.05 s at 22050 Hz is 1102.5, so 1102 samples, 2204 data
    // bytes and a file of 2248 bytes.
    auto samples = std::uint32_t(seconds * rate);
    std::vector<std::uint8_t> b;
    b.reserve(44 + samples * 2);
    // WAV numbers are little-endian, so the low byte goes first whatever the host's own order is.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(t[i]));
    };
    tag("RIFF");
    // The RIFF length leaves out its own tag and length field, 8 of the 44 header bytes, hence 36
    // plus the data.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    // The format chunk has 16 bytes: PCM (1), one channel, the rate, bytes per second, bytes per
    // sample frame, bits per sample. With 16-bit mono the last two are 2 and 16, and bytes per
    // second is twice the rate.
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * 2));
    u16(2);
    u16(16);
    tag("data");
    // This length sits at offset 40 and the samples start at 44. level() and the test with
    // overlong chunks patch the bytes by these offsets, so the header layout must not change
    // alone.
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(std::uint16_t(std::int16_t(8000 * std::sin(i * 440.0 * 2 * M_PI / rate))));
    return b;
}

// A mono 16-bit WAV at the device's rate holding one constant level: a play of it cut at any
// moment is a step from that level to silence.
std::vector<std::uint8_t> level(double seconds, std::int16_t value) {
    // Takes the header and size from wav() and overwrites the tone. A file at the device's rate
    // needs no resampling, so the exact value can be looked for in the output.
    auto b = wav(seconds, 44100);
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
        // Low byte first again: 12000 is 0x2EE0 and is stored as E0 2E.
        b[i] = std::uint8_t(value & 0xff);
        b[i + 1] = std::uint8_t((value >> 8) & 0xff);
    }
    return b;
}

// What the mixer sends to the device (its first channel), taken from SDL_mixer's post-mix hook.
struct MixerOutput {
    // The hook appends on SDL's audio thread while the test thread copies, so both take this lock.
    std::mutex lock;
    std::vector<int> left;
    using Hook = void (*)(void (*)(void*, Uint8*, int), void*);
    Hook setPostMix = nullptr;
    MixerOutput() {
        // The mixer's library, which the first sound opened.
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD gives a handle only if the library is in the process already. Made before
        // any sound has loaded, this object may find nothing and leave setPostMix null, which its
        // user has to check.
        if (lib) setPostMix = reinterpret_cast<Hook>(dlsym(lib, "Mix_SetPostMix"));
        if (setPostMix)
            setPostMix(
                [](void* self, Uint8* stream, int len) {
                    // A C callback cannot capture, so the object comes back through the user-data
                    // pointer. It must therefore stay at one address while hooked.
                    auto& out = *static_cast<MixerOutput*>(self);
                    std::lock_guard hold(out.lock);
                    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
                    // len is in bytes and the samples are interleaved 16-bit stereo, so every
                    // second value is the left one: 8 bytes hold 4 values, of which s[0] and s[2]
                    // are kept.
                    for (int i = 0; i + 1 < len / 2; i += 2)
                        out.left.push_back(s[i]);
                },
                this);
    }
    ~MixerOutput() {
        // Unhooks before the mutex and the vector are destroyed; the audio thread would otherwise
        // go on writing into them.
        if (setPostMix) setPostMix(nullptr, nullptr);
    }
    // Returns a copy of everything since construction. Nothing is ever removed, so an index taken
    // from one copy means the same sample in a later one.
    std::vector<int> taken() {
        std::lock_guard hold(lock);
        return left;
    }
};

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test programs that run side by side from deleting each other's
        // files.
        path = fs::temp_directory_path() / ("dravik_sound_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is handed out.
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path / name;
    }
};

// Completion callbacks are delivered from this phase, so a test that never calls it sees none.
void frame() {
    FrameHooks::run(FramePhase::Assets);
}

// Turns a frame before each check, up to 5000 times with 2 ms between them, so it gives up after
// 10 seconds or a little more.
bool frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        frame();
        if (done()) return true;
        SDL_Delay(2); // the dummy device consumes samples in real time
    }
    return false;
}

int count(SoundCall::Op op) {
    int n = 0;
    for (auto& c : SoundMixer::calls())
        n += c.op == op;
    return n;
}

// Forcing silence is not undone in TearDown; DeviceSound switches it off in its own SetUp.
class SilentSound : public ::testing::Test {
protected:
    void SetUp() override {
        SoundMixer::forceSilent(true);
        SoundMixer::clearCalls();
    }
    void TearDown() override { SoundMixer::shutdown(); }
    TempDir dir;
};

class DeviceSound : public ::testing::Test {
protected:
    void SetUp() override {
        SoundMixer::forceSilent(false);
        // Drops any backend still open, so that the test's first load chooses one afresh.
        // NoDeviceFallsBackToSilent depends on this.
        SoundMixer::shutdown();
        SoundMixer::clearCalls();
    }
    void TearDown() override { SoundMixer::shutdown(); }
    // As a member of the fixture, the directory is removed after TearDown has shut the mixer down.
    TempDir dir;
};

} // namespace

TEST_F(SilentSound, LoadsRefusesAndRecordsEveryCall) {
    // A bare ten-byte ID3 header is enough for the silent backend to accept an MP3. The sound's
    // name is the file name without its extension.
    auto sound = Sound::load(dir.write("bgplay.mp3", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}).string());
    ASSERT_TRUE(sound);
    EXPECT_EQ(SoundMixer::backend(), SoundMixer::Backend::Silent);
    EXPECT_EQ(sound->name(), "bgplay");
    EXPECT_FALSE(Sound::load(dir.write("junk.mp3", {'h', 'e', 'l', 'l', 'o'}).string()));
    EXPECT_FALSE(Sound::load((dir.path / "missing.mp3").string()));
    EXPECT_FALSE(Sound::load(dir.write("empty.wav", {}).string()));
    // No regular file: refused without waiting and without throwing.
    std::filesystem::create_directories(dir.path / "folder.mp3" / "inside");
    EXPECT_FALSE(Sound::load((dir.path / "folder.mp3").string()));
    {
        storage_damage::FifoWatch fifo(dir.path / "fifo.mp3");
        EXPECT_FALSE(Sound::load(fifo.path().string()));
        EXPECT_FALSE(fifo.rescued());
    }

    // The arguments are the start in milliseconds, the loops and the volume, as the recorded calls
    // show further down.
    auto music = sound->play(0, 10000000, 0.4);
    music->setVolume(1.5);
    EXPECT_DOUBLE_EQ(music->volume(), 1.0);
    auto& calls = SoundMixer::calls();
    // Six loads were tried and five refused, yet just one entry comes before Play and Volume:
    // refused loads leave no record.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].op, SoundCall::Op::Play);
    EXPECT_EQ(calls[1].sound, "bgplay");
    EXPECT_EQ(calls[1].loops, 10000000);
    EXPECT_DOUBLE_EQ(calls[1].volume, 0.4);
    EXPECT_EQ(calls[2].op, SoundCall::Op::Volume);
    EXPECT_EQ(calls[2].play, calls[1].play);

    // Volumes are clamped at both ends, 1.5 to 1 and -3 to 0. A play at volume 0 still counts as
    // playing.
    auto effect = sound->play(250, 0, -3);
    EXPECT_DOUBLE_EQ(effect->volume(), 0.0);
    EXPECT_DOUBLE_EQ(SoundMixer::calls().back().startMs, 250);
    EXPECT_EQ(SoundMixer::playingCount(), 2);
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());
    SoundMixer::stopAll();
    EXPECT_EQ(SoundMixer::playingCount(), 0);
    EXPECT_EQ(count(SoundCall::Op::StopAll), 1);
}

TEST_F(SilentSound, FinishedPlaysCompleteOnTheNextFrameLoopsDoNot) {
    auto sound = Sound::fromBytes(wav(0.1), "card");
    ASSERT_TRUE(sound);
    int completions = 0;
    // Three plays of one sound part ways here: one ends by itself, one loops without end and one
    // is stopped by hand. Only the first may call back.
    auto once = sound->play();
    once->onComplete([&] { ++completions; });
    auto loop = sound->play(0, -1);
    loop->onComplete([&] { ++completions; });
    auto stopped = sound->play();
    stopped->onComplete([&] { ++completions; });
    stopped->stop();

    // Marks the unlooped play as completed at once but leaves its callback to the next frame, so
    // game code is never entered from inside this call.
    SoundMixer::finishSilentPlays();
    EXPECT_EQ(completions, 0); // not inside the call
    EXPECT_TRUE(once->completed());
    frame();
    EXPECT_EQ(completions, 1);
    // A second frame shows that a delivered completion is not delivered again.
    frame();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FALSE(stopped->completed());
}

TEST_F(DeviceSound, DecodesWavMp3AndOggOnTheDummyDevice) {
    auto wavPath = dir.write("tone.wav", wav(0.5));
    auto sound = Sound::load(wavPath.string());
    ASSERT_TRUE(sound);
    ASSERT_EQ(SoundMixer::backend(), SoundMixer::Backend::Device);
    EXPECT_NEAR(sound->lengthMs(), 500, 5);

    // The encoders come with the build's packages; without them only WAV is checked.
    auto encode = [&](const std::string& cmd, const std::string& out) -> std::shared_ptr<Sound> {
        std::string full = cmd + " >/dev/null 2>&1";
        // A command that reports success without leaving its file counts as a failure too. The
        // null result then fails the caller's ASSERT_TRUE.
        if (std::system(full.c_str()) != 0 || !fs::exists(dir.path / out)) return nullptr;
        return Sound::load((dir.path / out).string());
    };
    // The shell's "command -v" exits with 0 only when it finds the program.
    bool haveLame = std::system("command -v lame >/dev/null 2>&1") == 0;
    bool haveOggenc = std::system("command -v oggenc >/dev/null 2>&1") == 0;
    if (haveLame) {
        auto mp3 =
            encode("lame --quiet " + wavPath.string() + " " + (dir.path / "tone.mp3").string(), "tone.mp3");
        ASSERT_TRUE(mp3);
        EXPECT_EQ(mp3->name(), "tone");
        EXPECT_NEAR(mp3->lengthMs(), 500, 80); // encoder padding
        EXPECT_TRUE(mp3->play()->isPlaying());
    }
    if (haveOggenc) {
        auto ogg =
            encode("oggenc -Q -o " + (dir.path / "tone.ogg").string() + " " + wavPath.string(), "tone.ogg");
        ASSERT_TRUE(ogg);
        EXPECT_NEAR(ogg->lengthMs(), 500, 30);
    }
    // Sixty-four bytes of 7 hold neither an ID3 tag nor the 0xFF that begins an MPEG frame, so
    // there is nothing to decode.
    EXPECT_FALSE(Sound::load(dir.write("bad.mp3", std::vector<std::uint8_t>(64, 7)).string()));
    // Skipping comes last, so the WAV checks and those for an encoder that is present have run by
    // now.
    if (!haveLame || !haveOggenc) GTEST_SKIP() << "lame or oggenc missing: only WAV checked";
}

// The largest single allocation SDL is asked for while `fn` runs.
std::size_t largestSdlAllocation(const std::function<void()>& fn) {
    // SDL takes plain function pointers, which cannot capture, so the wrappers reach the real
    // functions and the maximum through statics. Two measurements must therefore not overlap.
    static SDL_malloc_func malloc0;
    static SDL_calloc_func calloc0;
    static SDL_realloc_func realloc0;
    static SDL_free_func free0;
    static std::size_t largest;
    SDL_GetMemoryFunctions(&malloc0, &calloc0, &realloc0, &free0);
    largest = 0;
    // The wrappers pass each request on to the functions found before, so blocks can be freed
    // across the switch in either direction. The result is the biggest single request, not the
    // sum; a calloc counts as k * n.
    SDL_SetMemoryFunctions(
        [](size_t n) { return largest = std::max(largest, n), malloc0(n); },
        [](size_t k, size_t n) { return largest = std::max(largest, k * n), calloc0(k, n); },
        [](void* p, size_t n) { return largest = std::max(largest, n), realloc0(p, n); }, free0);
    fn();
    SDL_SetMemoryFunctions(malloc0, calloc0, realloc0, free0);
    return largest;
}

// A WAV download whose chunks declare more than it holds (a few bytes declaring gigabytes) takes no
// more memory than its bytes, and decodes what is there, as a file whose lengths are right does.
TEST_F(DeviceSound, AWavWhoseChunksDeclareMoreThanItHoldsDecodesWhatIsThere) {
    const auto right = wav(0.1);
    auto declared = [&](std::uint32_t riff, std::uint32_t data) {
        auto b = right;
        for (int i = 0; i < 4; ++i) {
            // Offset 4 is the RIFF length and offset 40 the data length. The samples stay as they
            // are, 4410 bytes of them for 0.1 s.
            b[4 + std::size_t(i)] = std::uint8_t(riff >> (8 * i));
            b[40 + std::size_t(i)] = std::uint8_t(data >> (8 * i));
        }
        return b;
    };
    // Loading once beforehand opens the device, so what that allocates is not counted in the
    // measurements below.
    ASSERT_TRUE(Sound::fromBytes(right, "right"));
    ASSERT_EQ(SoundMixer::backend(), SoundMixer::Backend::Device);
    const double length = Sound::fromBytes(right, "right")->lengthMs();
    // The lengths cover the largest 32-bit value, a small RIFF length beside a data length above 2
    // GiB, and a RIFF length of zero.
    for (auto [riff, data] : {std::pair{0xffffffffu, 0xffffffffu}, {0x34u, 0x90901000u}, {0u, 0xfffffff0u}}) {
        std::shared_ptr<Sound> sound;
        const auto bytes = declared(riff, data);
        EXPECT_LT(largestSdlAllocation([&] { sound = Sound::fromBytes(bytes, "over"); }), std::size_t(1)
                                                                                              << 20)
            << std::hex << riff << " " << data;
        ASSERT_TRUE(sound) << std::hex << riff << " " << data;
        EXPECT_NEAR(sound->lengthMs(), length, 1);
    }
}

TEST_F(DeviceSound, PlaysCompleteOnceStopsRaiseNothing) {
    auto sound = Sound::fromBytes(wav(0.05), "hhts");
    ASSERT_TRUE(sound);
    int done = 0, stoppedDone = 0;
    auto a = sound->play(0, 0, 0.5);
    a->onComplete([&] { ++done; });
    auto loop = sound->play(0, -1);
    auto stopped = sound->play(0, 3);
    stopped->onComplete([&] { ++stoppedDone; });
    stopped->stop();
    // The stopped play leaves the count at once, without waiting for a frame: a and loop remain.
    EXPECT_EQ(SoundMixer::playingCount(), 2);
    ASSERT_TRUE(frameUntil([&] { return done > 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(a->completed());
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
    // Ten further frames would bring out a repeated completion, or a late one from the stopped
    // play.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(stoppedDone, 0);
    SoundMixer::stopAll();
    EXPECT_FALSE(loop->isPlaying());
}

// A stop fades the play out over a few tens of milliseconds instead of cutting it at full level (a
// click), and still stops it: at once for the game (no completion, not playing), and on the device
// once the fade is over, which frees its channel.
TEST_F(DeviceSound, AStopFadesThePlayOutThenFreesItsChannel) {
    // Looping a constant level leaves no step at the seam, so a jump in the output can only come
    // from the start or the stop.
    auto sound = Sound::fromBytes(level(1.0, 12000), "bgplay");
    ASSERT_TRUE(sound);
    ASSERT_EQ(SoundMixer::backend(), SoundMixer::Backend::Device);
    MixerOutput out;
    ASSERT_TRUE(out.setPostMix);
    bool completed = false;
    auto music = sound->play(0, -1);
    music->onComplete([&] { completed = true; });
    auto steady = [&] {
        auto x = out.taken();
        // More than 4096 samples at full level, about 93 ms at 44100 Hz, put the stop well inside
        // steady output.
        return std::count(x.begin(), x.end(), 12000) > 4096;
    };
    ASSERT_TRUE(frameUntil(steady));
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(SoundMixer::playingCount(), 0);
    const std::size_t stoppedAt = out.taken().size();
    auto silentAfter = [&] {
        auto x = out.taken();
        // The size test must come first, because it makes end() - 4096 valid. Together they wait
        // until the fade is over and the last 93 ms are silent.
        return x.size() > stoppedAt + 8192 &&
               std::all_of(x.end() - 4096, x.end(), [](int v) { return v == 0; });
    };
    ASSERT_TRUE(frameUntil(silentAfter));

    auto x = out.taken();
    // A play starts at full level without a fade-in. The scan begins one sample after the first
    // full one, so that this jump is not taken for a step.
    const auto first = std::size_t(std::find(x.begin(), x.end(), 12000) - x.begin());
    int largestStep = 0;
    std::size_t high = 0, low = 0; // the last sample at 90 % of the level, the first under 10 % after it
    for (std::size_t i = first + 1; i < x.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(x[i] - x[i - 1]));
        if (x[i] >= 10800) high = i;
    }
    for (low = high; low < x.size() && x[low] > 1200; ++low) {
    }
    // Spread over 20 ms, 882 samples, the fall would be about 14 a sample; a cut would be one step
    // of 12000.
    EXPECT_LT(largestStep, 120) << "a cut, not a fade";
    // Measures the fall from 90 to 10 percent of the level, not the whole fade: 1323 samples would
    // be 30 ms.
    const double fallMs = double(low - high) * 1000 / 44100;
    EXPECT_GT(fallMs, 15);
    EXPECT_LT(fallMs, 60);
    // The channel is free again, and a new play of it plays unfaded.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_FALSE(completed);
    auto again = sound->play(0, -1);
    const std::size_t restart = out.taken().size();
    ASSERT_TRUE(frameUntil([&] {
        auto y = out.taken();
        // Ending at exactly 12000 proves that no lowered volume from the earlier fade clings to
        // the reused channel.
        return y.size() > restart + 4096 && y.back() == 12000;
    }));
    again->stop();
}

TEST_F(DeviceSound, LateStartsManyPlaysAndDroppedHandles) {
    auto sound = Sound::fromBytes(wav(0.2), "jiazhuchouma");
    ASSERT_TRUE(sound);
    // A start at 5000 ms lies beyond the 200 ms sound, so the play is over before it begins. Its
    // completion still waits for a frame, which leaves time to set the callback.
    auto past = sound->play(5000);
    EXPECT_FALSE(past->isPlaying());
    bool pastDone = false;
    past->onComplete([&] { pastDone = true; });
    frame();
    EXPECT_TRUE(pastDone);

    std::vector<std::shared_ptr<SoundChannel>> many;
    // Forty plays at once exceed the eight channels SDL_mixer has by default, so the mixer has to
    // provide more.
    for (int i = 0; i < 40; ++i)
        many.push_back(sound->play(100, -1, 0.1));
    for (auto& c : many)
        EXPECT_TRUE(c->isPlaying());
    many.clear(); // a dropped handle keeps playing
    sound->play(150);
    // Forty loops plus the play from 150 ms, which has 50 ms left; the one started past the end
    // does not count.
    EXPECT_EQ(SoundMixer::playingCount(), 41);
    sound.reset(); // the plays keep the samples alive
    SoundMixer::stopAll();
    EXPECT_EQ(SoundMixer::playingCount(), 0);
}

TEST_F(DeviceSound, NoDeviceFallsBackToSilent) {
    std::string before = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
    // SDL reads the driver name when the audio opens, which the first load does. The bad name must
    // be set before that load and can be taken back right after it.
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto sound = Sound::fromBytes(wav(0.05), "jdpk");
    SDL_setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    ASSERT_TRUE(sound);
    EXPECT_EQ(SoundMixer::backend(), SoundMixer::Backend::Silent);
    auto c = sound->play(0, 0, 0.5);
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(SoundMixer::calls().back().op, SoundCall::Op::Play);
}

TEST_F(DeviceSound, LongSoundsStreamOnTheMusicStream) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame missing";
    auto wavPath = dir.write("bgplay.wav", wav(0.3));
    auto mp3Path = dir.path / "bgplay.mp3";
    ASSERT_EQ(std::system(("lame --quiet " + wavPath.string() + " " + mp3Path.string()).c_str()), 0);
    // With a threshold of 0 even this short MP3 is streamed. The choice is made at load time, so
    // restoring the threshold below does not change these two sounds.
    SoundMixer::setStreamThreshold(0);
    auto music = Sound::load(mp3Path.string());
    auto other = Sound::load(mp3Path.string());
    SoundMixer::setStreamThreshold(1u << 20);
    ASSERT_TRUE(music && other);
    EXPECT_TRUE(music->streamed());
    EXPECT_NEAR(music->lengthMs(), 300, 80);
    auto effect = Sound::fromBytes(wav(0.3), "card"); // WAV is never streamed
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->streamed());

    int firstDone = 0, secondDone = 0;
    // With this many loops the first play cannot end by itself here. If firstDone stays 0, losing
    // the stream counted as a stop and not as a completion.
    auto first = music->play(0, 10000000, 0.5);
    first->onComplete([&] { ++firstDone; });
    auto chunk = effect->play(0, -1);
    EXPECT_EQ(SoundMixer::playingCount(), 2);
    first->setVolume(0.25);
    EXPECT_DOUBLE_EQ(first->volume(), 0.25);

    auto second = other->play(); // takes the stream over
    second->onComplete([&] { ++secondDone; });
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(chunk->isPlaying()); // decoded sounds are not affected
    ASSERT_TRUE(frameUntil([&] { return secondDone > 0; }));
    EXPECT_EQ(firstDone, 0);
    EXPECT_TRUE(second->completed());

    auto late = music->play(100000);
    frame();
    EXPECT_TRUE(late->completed());
    // The stream has to obey stopAll() just as decoded sounds do.
    auto again = music->play(0, -1);
    SoundMixer::stopAll();
    EXPECT_FALSE(again->isPlaying());
    EXPECT_EQ(SoundMixer::playingCount(), 0);
}
