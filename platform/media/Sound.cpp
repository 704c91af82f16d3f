#include "platform/media/Sound.h"

#include "platform/app/FrameHooks.h"
#include "platform/app/SystemLibrary.h"
#include "platform/app/Trace.h"
#include "platform/io/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace platform {

namespace {

// SDL_mixer is opened with the first sound, not linked: it brings a dozen libraries
// (synthesisers, codecs) that every start would otherwise map and bind before the window
// exists. Its functions are reached through this table; only a device backend calls them.
struct MixerApi {
// clang-format off
#define DRAVIK_MIX_FUNCTIONS(X)                                                                   \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(QuerySpec)                    \
    X(LoadWAV_RW) X(LoadMUS_RW) X(FreeChunk) X(FreeMusic) X(QuickLoad_RAW) X(PlayChannelTimed)    \
    X(HaltChannel) X(HaltMusic) X(Playing) X(PlayingMusic) X(Volume) X(VolumeMusic)                \
    X(FadeInMusicPos) X(MusicDuration) X(FadeOutMusic) X(RegisterEffect)
// clang-format on
#define DRAVIK_MIX_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    DRAVIK_MIX_FUNCTIONS(DRAVIK_MIX_MEMBER)
#undef DRAVIK_MIX_MEMBER
    bool loaded = false;
    std::string error; // why it could not be opened
    std::mutex loading;
    std::atomic<bool> tried{false};

    // Opens the library once, from any thread; false (with `error`) when it or one of its
    // functions is missing.
    bool load() {
        std::lock_guard lock(loading);
        if (loaded || !error.empty()) return loaded;
        struct Tried {
            std::atomic<bool>& flag;
            ~Tried() { flag = true; }
        } tried_{tried};
        // The soname of SDL_mixer 2, which this build is made against; 2.6 is the first with
        // Mix_MusicDuration.
        void* lib = detail::openSystemLibrary(
            "libSDL2_mixer-2.0.so.0", "SDL_mixer", {2, 6, 0},
            [](void* lib, detail::LibraryVersion& v) {
                auto linked =
                    detail::librarySymbol<decltype(&::Mix_Linked_Version)>(lib, "Mix_Linked_Version");
                const SDL_version* d = linked ? linked() : nullptr;
                if (!d) return false;
                v = {d->major, d->minor, d->patch};
                return true;
            },
            error);
        if (!lib) return false;
        bool all = true;
#define DRAVIK_MIX_LOAD(name)                                                                                \
    name = detail::librarySymbol<decltype(name)>(lib, "Mix_" #name);                                         \
    all = all && name;
        DRAVIK_MIX_FUNCTIONS(DRAVIK_MIX_LOAD)
#undef DRAVIK_MIX_LOAD
#undef DRAVIK_MIX_FUNCTIONS
        if (!all) {
            error = "SDL_mixer lacks a function";
            return false; // the library stays loaded; nothing of it is called
        }
        return loaded = true;
    }
};

MixerApi& mix() {
    static MixerApi api;
    return api;
}

// Held by decodes away from the frame thread and by the device's closing: a decode reads the
// open device's format.
std::mutex& decodeLock() {
    static std::mutex m;
    return m;
}
bool gDeviceOpen = false; // under decodeLock

} // namespace

namespace detail {

// Short sounds are decoded whole (any number may play at once); long ones (music) are
// streamed from their encoded bytes on the mixer's one music stream.
struct SoundData {
    std::string name;
    Mix_Chunk* chunk = nullptr; // decoded samples
    Mix_Music* music = nullptr; // streamed; reads from `bytes`
    std::vector<std::uint8_t> bytes;
    double lengthMs = 0;
    ~SoundData() {
        if (chunk) mix().FreeChunk(chunk);
        if (music) mix().FreeMusic(music); // before the bytes it reads from
    }
};

// The fade-out of one play on a mixer channel, shared by the mixer thread's effect (which fades once
// told to, counting the frames it has faded) and the frame thread (which tells it, and halts the
// channel once they are all done). The effect is set with the play, so it lives and ends with it.
struct FadeOut {
    int frames = 0;
    int channels = 2;
    std::atomic<bool> fading{false};
    std::atomic<int> done{0};
};

struct ChannelState {
    std::shared_ptr<SoundData> sound;
    std::shared_ptr<FadeOut> fade; // set with a play on a device channel
    Mix_Chunk* part = nullptr;     // a view into sound->chunk when the play starts late
    int slot = -1;                 // the mixer channel while playing on the device
    bool streamed = false;         // on the music stream
    bool silent = false;
    bool endless = false;
    bool playing = false;
    bool completed = false;
    bool fired = false;
    double volume = 1.0;
    int id = 0;
    std::function<void()> onComplete;
    ~ChannelState() { releasePart(); }
    void releasePart() {
        if (part) mix().FreeChunk(part); // the view does not own the samples
        part = nullptr;
    }
};

} // namespace detail

namespace {

using detail::ChannelState;
using detail::FadeOut;
using detail::SoundData;

constexpr std::size_t kMaxCalls = 10000;
constexpr int kMaxChannels = 256;
constexpr std::size_t kDefaultStreamThreshold = 1u << 20;
// A play stopped at full level ends in a click: a stop fades the play out over this long, then
// halts it.
constexpr int kStopFadeMs = 40;

// A stopped play still fading out on its mixer channel (or on the music stream). It keeps the
// play's state, and so the samples the mixer reads, alive until the mixer is done with it.
struct Fading {
    std::shared_ptr<ChannelState> play;
    int slot = -1; // -1: the music stream
    std::shared_ptr<FadeOut> fade;
};

// The effect SDL_mixer runs on the channel's samples before mixing them (16-bit, interleaved):
// nothing until the play is stopped, then a raised-cosine fade to silence, then silence.
void fadeEffect(int, void* stream, int len, void* arg) {
    FadeOut& f = **static_cast<std::shared_ptr<FadeOut>*>(arg);
    if (!f.fading.load(std::memory_order_acquire)) return;
    auto* s = static_cast<Sint16*>(stream);
    const int frames = len / int(sizeof(Sint16)) / f.channels;
    int done = f.done.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i, done = std::min(done + 1, f.frames)) {
        const double gain = done >= f.frames ? 0.0 : 0.5 + 0.5 * std::cos(M_PI * done / f.frames);
        for (int c = 0; c < f.channels; ++c) {
            Sint16& v = s[i * f.channels + c];
            v = Sint16(std::lround(v * gain));
        }
    }
    f.done.store(done, std::memory_order_release);
}
void fadeEffectDone(int, void* arg) {
    delete static_cast<std::shared_ptr<FadeOut>*>(arg);
}

struct MixerState {
    SoundMixer::Backend backend = SoundMixer::Backend::Unopened;
    bool forcedSilent = false;
    bool sdlAudio = false;
    std::vector<std::shared_ptr<ChannelState>> slots; // by mixer channel
    std::shared_ptr<ChannelState> stream;             // what plays on the music stream
    std::size_t streamThreshold = kDefaultStreamThreshold;
    std::vector<std::shared_ptr<ChannelState>> silentPlays;
    std::vector<Fading> fading;                       // stopped plays on their way out
    std::vector<std::shared_ptr<ChannelState>> ended; // completions for the next frame
    std::vector<SoundCall> calls;
    int nextId = 1;
};

MixerState& mixer() {
    static MixerState m;
    return m;
}

void record(SoundCall call) {
    auto& calls = mixer().calls;
    if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
    calls.push_back(std::move(call));
}

void poll();

void ensureHook() {
    // Registered once for the run and never removed: the hook table may be gone before
    // this state at exit.
    static bool registered = false;
    if (!registered) {
        FrameHooks::add(FramePhase::Assets, [] { poll(); });
        registered = true;
    }
}

void closeDevice() {
    auto& m = mixer();
    std::lock_guard lock(decodeLock());
    gDeviceOpen = false;
    if (m.backend == SoundMixer::Backend::Device) {
        mix().HaltChannel(-1);
        mix().HaltMusic();
        if (auto s = std::exchange(m.stream, nullptr)) {
            s->playing = false;
            s->onComplete = nullptr;
        }
        for (auto& s : m.slots)
            if (s) {
                s->playing = false;
                s->slot = -1;
                s->releasePart();
                s->onComplete = nullptr;
            }
        m.slots.clear();
        for (auto& f : m.fading)
            f.play->releasePart();
        m.fading.clear();
        mix().CloseAudio();
        mix().Quit();
    }
    if (m.sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.sdlAudio = false;
    m.backend = SoundMixer::Backend::Unopened;
}

SoundMixer::Backend open() {
    auto& m = mixer();
    if (m.backend != SoundMixer::Backend::Unopened) return m.backend;
    ensureHook();
    if (m.forcedSilent) return m.backend = SoundMixer::Backend::Silent;
    if (!mix().load()) {
        trace("sound: no SDL_mixer (" + mix().error + "), playing silently");
        return m.backend = SoundMixer::Backend::Silent;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        trace(std::string("sound: no audio (") + SDL_GetError() + "), playing silently");
        return m.backend = SoundMixer::Backend::Silent;
    }
    m.sdlAudio = true;
    mix().Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        trace(std::string("sound: no audio device (") + Mix_GetError() + "), playing silently");
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.sdlAudio = false;
        return m.backend = SoundMixer::Backend::Silent;
    }
    m.slots.assign(static_cast<std::size_t>(mix().AllocateChannels(16)), nullptr);
    std::lock_guard lock(decodeLock());
    gDeviceOpen = true;
    return m.backend = SoundMixer::Backend::Device;
}

double chunkLengthMs(const Mix_Chunk* chunk) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !mix().QuerySpec(&freq, &format, &channels) || freq <= 0) return 0;
    double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    return chunk->alen / frameBytes * 1000.0 / freq;
}

// Without a device nothing decodes, so at least refuse what is plainly not a sound.
bool looksLikeSound(const std::vector<std::uint8_t>& b) {
    auto starts = [&](const char* magic, std::size_t at = 0) {
        std::size_t n = std::strlen(magic);
        return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
    };
    if (starts("RIFF") && starts("WAVE", 8)) return true;
    if (starts("OggS") || starts("ID3")) return true;
    return b.size() >= 4 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0; // an MPEG audio frame
}

// SDL's WAVE reader allocates each chunk at the length its header declares before it reads it, so a
// download of a few bytes that declares 4 GiB takes 4 GiB. Lengths past the end of the bytes are
// cut to what is there (the reader stops at the end of the data all the same, so what decodes is
// unchanged); null when nothing had to be cut.
std::optional<std::vector<std::uint8_t>> waveWithinBytes(const std::vector<std::uint8_t>& b) {
    auto read32 = [&](std::size_t at) {
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
               std::uint32_t(b[at + 3]) << 24;
    };
    std::optional<std::vector<std::uint8_t>> out;
    auto cut = [&](std::size_t at, std::size_t length) {
        if (!out) out = b;
        for (int i = 0; i < 4; ++i)
            (*out)[at + std::size_t(i)] = std::uint8_t(length >> (8 * i));
    };
    if (b.size() < 12) return out;
    if (read32(4) > b.size() - 8) cut(4, b.size() - 8);
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t room = b.size() - at - 8, length = read32(at + 4);
        if (length > room) {
            cut(at + 4, room);
            break;
        }
        at += 8 + length + (length & 1); // chunks are padded to even lengths
    }
    return out;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void finish(const std::shared_ptr<ChannelState>& s) {
    s->playing = false;
    s->completed = true;
    s->releasePart();
    mixer().ended.push_back(s);
}

void poll() {
    auto& m = mixer();
    if (m.backend == SoundMixer::Backend::Device) {
        for (std::size_t i = 0; i < m.slots.size(); ++i) {
            auto& s = m.slots[i];
            if (s && !mix().Playing(int(i))) {
                auto done = std::move(s);
                s = nullptr;
                done->slot = -1;
                finish(done);
            }
        }
        if (m.stream && !mix().PlayingMusic()) finish(std::exchange(m.stream, nullptr));
        // A fade that has run its course is halted (what follows it is silence); a play that
        // ended by itself meanwhile is merely let go.
        std::erase_if(m.fading, [](Fading& f) {
            const bool over = f.slot < 0 ? !mix().PlayingMusic() : !mix().Playing(f.slot);
            if (!over && f.slot >= 0 && f.fade->done.load(std::memory_order_acquire) >= f.fade->frames)
                mix().HaltChannel(f.slot);
            else if (!over)
                return false;
            f.play->releasePart();
            return true;
        });
    }
    // Completions found on the previous frame (or by finishSilentPlays) go out now.
    auto ended = std::exchange(m.ended, {});
    for (auto& s : ended) {
        record({SoundCall::Op::Complete, s->sound->name, 0, 0, s->volume, s->id});
        s->fired = true;
        if (auto fn = std::exchange(s->onComplete, nullptr)) fn();
    }
}

// Sets the fade-out effect on the channel a play has just started on; without it a stop halts.
void attachFade(ChannelState& s) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!mix().QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) return;
    auto fade = std::make_shared<FadeOut>();
    fade->frames = std::max(1, freq * kStopFadeMs / 1000);
    fade->channels = channels;
    auto* arg = new std::shared_ptr<FadeOut>(fade);
    if (!mix().RegisterEffect(s.slot, fadeEffect, fadeEffectDone, arg)) {
        delete arg;
        return;
    }
    s.fade = std::move(fade);
}

void halt(ChannelState& s) {
    auto& m = mixer();
    if (!s.playing) return;
    s.playing = false;
    s.onComplete = nullptr;
    bool fading = false;
    if (s.streamed && m.stream.get() == &s) {
        auto play = std::exchange(m.stream, nullptr);
        // The music stream fades in steps of one mixer period, not per sample; still no click.
        fading = mix().FadeOutMusic(kStopFadeMs) != 0;
        if (fading)
            m.fading.push_back({play, -1, nullptr});
        else
            mix().HaltMusic();
    } else if (s.slot >= 0 && m.backend == SoundMixer::Backend::Device) {
        std::shared_ptr<ChannelState> play;
        if (std::size_t(s.slot) < m.slots.size()) play = std::exchange(m.slots[std::size_t(s.slot)], nullptr);
        fading = play && s.fade;
        if (fading) {
            s.fade->fading.store(true, std::memory_order_release);
            m.fading.push_back({play, s.slot, s.fade});
        } else {
            mix().HaltChannel(s.slot);
        }
    }
    s.slot = -1;
    if (!fading) s.releasePart(); // a fading play still reads its samples
    std::erase_if(m.silentPlays, [&](const auto& p) { return p.get() == &s; });
}

} // namespace

// ---- Sound

Sound::Sound(std::shared_ptr<detail::SoundData> data) : data_(std::move(data)) {}

std::shared_ptr<Sound> Sound::fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    SoundDecode d(bytes, name);
    d.run();
    return d.take();
}

// ---- SoundDecode

SoundDecode::SoundDecode(std::vector<std::uint8_t> bytes, std::string name)
    : data_(std::make_shared<SoundData>()), bytes_(std::move(bytes)) {
    data_->name = std::move(name);
    if (bytes_.size() > std::size_t(INT32_MAX)) {
        error_ = "sound: too large: " + data_->name;
        return;
    }
    const bool wav = bytes_.size() >= 12 && std::memcmp(bytes_.data(), "RIFF", 4) == 0;
    device_ = open() == SoundMixer::Backend::Device;
    stream_ = device_ && !wav && bytes_.size() >= mixer().streamThreshold;
}

SoundDecode::~SoundDecode() = default;

void SoundDecode::run() {
    if (std::exchange(ran_, true) || !error_.empty()) return;
    const std::string& name = data_->name;
    if (!device_) {
        if (!looksLikeSound(bytes_)) error_ = "sound: not a sound file: " + name;
        bytes_.clear();
        return;
    }
    std::lock_guard lock(decodeLock());
    if (!gDeviceOpen) {
        error_ = "sound: the mixer closed before " + name + " was decoded";
        return;
    }
    if (stream_) {
        data_->bytes = std::move(bytes_); // the music reads from them while it plays
        SDL_RWops* rw = SDL_RWFromConstMem(data_->bytes.data(), int(data_->bytes.size()));
        data_->music = rw ? mix().LoadMUS_RW(rw, 1) : nullptr;
        if (!data_->music) {
            error_ = "sound: cannot decode " + name + ": " + Mix_GetError();
            return;
        }
        const double seconds = mix().MusicDuration(data_->music);
        data_->lengthMs = seconds > 0 ? seconds * 1000.0 : 0;
        return;
    }
    const bool wav = bytes_.size() >= 12 && std::memcmp(bytes_.data(), "RIFF", 4) == 0;
    const auto bounded = wav ? waveWithinBytes(bytes_) : std::nullopt;
    const auto& in = bounded ? *bounded : bytes_;
    SDL_RWops* rw = SDL_RWFromConstMem(in.data(), int(in.size()));
    data_->chunk = rw ? mix().LoadWAV_RW(rw, 1) : nullptr;
    bytes_.clear();
    if (!data_->chunk) {
        error_ = "sound: cannot decode " + name + ": " + Mix_GetError();
        return;
    }
    data_->lengthMs = chunkLengthMs(data_->chunk);
}

std::shared_ptr<Sound> SoundDecode::take() {
    if (!data_) return nullptr;
    if (!ran_ && error_.empty()) error_ = "sound: " + data_->name + " was never decoded";
    if (!error_.empty()) {
        trace(error_);
        data_.reset();
        return nullptr;
    }
    record({SoundCall::Op::Load, data_->name});
    return std::make_shared<Sound>(std::exchange(data_, nullptr));
}

std::shared_ptr<Sound> Sound::load(const std::string& path) {
    Files::ReadFailure why = Files::ReadFailure::None;
    auto text = Files::readAll(path, kMaxFileBytes, &why);
    if (!text) {
        trace("sound: cannot read " + path + " (" + Files::toString(why) + ")");
        return nullptr;
    }
    if (text->empty()) {
        trace("sound: empty file " + path);
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes(text->begin(), text->end());
    return fromBytes(bytes, baseName(path));
}

const std::string& Sound::name() const {
    return data_->name;
}
double Sound::lengthMs() const {
    return data_->lengthMs;
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, double volume) {
    auto& m = mixer();
    auto backend = open();
    auto s = std::make_shared<ChannelState>();
    s->sound = data_;
    s->volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    s->endless = loops < 0 || loops > 100000;
    s->id = m.nextId++;
    if (!std::isfinite(startMs) || startMs < 0) startMs = 0;
    record({SoundCall::Op::Play, data_->name, startMs, loops, s->volume, s->id});
    auto channel = std::make_shared<SoundChannel>(s);

    if (backend == SoundMixer::Backend::Device && data_->music)
        return playStreamed(s, channel, startMs, loops);
    if (backend != SoundMixer::Backend::Device || !data_->chunk) {
        s->silent = true;
        s->playing = true;
        m.silentPlays.push_back(s);
        return channel;
    }

    Mix_Chunk* chunk = data_->chunk;
    if (startMs > 0) {
        int freq = 0, chans = 0;
        Uint16 format = 0;
        mix().QuerySpec(&freq, &format, &chans);
        Uint32 frameBytes = Uint32(SDL_AUDIO_BITSIZE(format) / 8 * chans);
        double frames = std::floor(startMs * freq / 1000.0);
        Uint32 frameCount = frameBytes ? chunk->alen / frameBytes : 0;
        if (frames >= double(frameCount)) {
            // Starting at or past the end: nothing to hear, the play is over at once.
            finish(s);
            return channel;
        }
        Uint32 offset = Uint32(frames) * frameBytes;
        s->part = mix().QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
        if (!s->part) {
            trace(std::string("sound: cannot start ") + data_->name + " late: " + Mix_GetError());
            finish(s);
            return channel;
        }
        chunk = s->part;
    }

    int slot = mix().PlayChannelTimed(-1, chunk, s->endless ? -1 : loops, -1);
    if (slot < 0 && int(m.slots.size()) < kMaxChannels) {
        m.slots.resize(std::size_t(mix().AllocateChannels(int(m.slots.size()) * 2)), nullptr);
        slot = mix().PlayChannelTimed(-1, chunk, s->endless ? -1 : loops, -1);
    }
    if (slot < 0) {
        trace(std::string("sound: cannot play ") + data_->name + ": " + Mix_GetError());
        finish(s);
        return channel;
    }
    mix().Volume(slot, int(std::lround(s->volume * MIX_MAX_VOLUME)));
    // A channel that ended since the last poll may be taken again at once: its old play
    // is complete.
    if (std::size_t(slot) >= m.slots.size()) m.slots.resize(std::size_t(slot) + 1, nullptr);
    if (auto old = std::exchange(m.slots[std::size_t(slot)], nullptr)) {
        old->slot = -1;
        finish(old);
    }
    std::erase_if(m.fading, [&](Fading& f) {
        if (f.slot != slot) return false;
        f.play->releasePart(); // its fade had ended with it
        return true;
    });
    s->slot = slot;
    s->playing = true;
    m.slots[std::size_t(slot)] = s;
    attachFade(*s);
    return channel;
}

std::shared_ptr<SoundChannel> Sound::playStreamed(const std::shared_ptr<detail::ChannelState>& s,
                                                  const std::shared_ptr<SoundChannel>& channel,
                                                  double startMs, int loops) {
    auto& m = mixer();
    s->streamed = true;
    if (data_->lengthMs > 0 && startMs >= data_->lengthMs) {
        finish(s);
        return channel;
    }
    // One music stream: a new music play takes over from the one before, which just stops.
    if (auto old = std::exchange(m.stream, nullptr)) {
        trace("sound: " + old->sound->name + " gives the music stream to " + data_->name);
        old->playing = false;
        old->onComplete = nullptr;
    }
    mix().HaltMusic(); // also ends the fade of a music stopped just before
    std::erase_if(m.fading, [](const Fading& f) { return f.slot < 0; });
    mix().VolumeMusic(int(std::lround(s->volume * MIX_MAX_VOLUME)));
    // The stream counts plays, not repeats; a start position applies to the first play.
    int plays = s->endless ? -1 : loops + 1;
    if (mix().FadeInMusicPos(data_->music, plays, 0, startMs / 1000.0) != 0) {
        trace(std::string("sound: cannot play ") + data_->name + ": " + Mix_GetError());
        finish(s);
        return channel;
    }
    s->playing = true;
    m.stream = s;
    return channel;
}

// ---- SoundChannel

SoundChannel::SoundChannel(std::shared_ptr<detail::ChannelState> state) : state_(std::move(state)) {}

double SoundChannel::volume() const {
    return state_->volume;
}

void SoundChannel::setVolume(double volume) {
    state_->volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    record({SoundCall::Op::Volume, state_->sound->name, 0, 0, state_->volume, state_->id});
    if (state_->playing && state_->streamed && mixer().stream == state_)
        mix().VolumeMusic(int(std::lround(state_->volume * MIX_MAX_VOLUME)));
    else if (state_->playing && state_->slot >= 0 && mixer().backend == SoundMixer::Backend::Device)
        mix().Volume(state_->slot, int(std::lround(state_->volume * MIX_MAX_VOLUME)));
}

void SoundChannel::stop() {
    record({SoundCall::Op::Stop, state_->sound->name, 0, 0, state_->volume, state_->id});
    halt(*state_);
}

bool SoundChannel::isPlaying() const {
    return state_->playing;
}
bool SoundChannel::completed() const {
    return state_->completed;
}
void SoundChannel::onComplete(std::function<void()> fn) {
    if (!state_->fired) state_->onComplete = std::move(fn);
}

// ---- SoundMixer

void SoundMixer::stopAll() {
    auto& m = mixer();
    record({SoundCall::Op::StopAll, {}});
    auto slots = m.slots;
    for (auto& s : slots)
        if (s) halt(*s);
    if (auto s = m.stream) halt(*s);
    auto silent = m.silentPlays;
    for (auto& s : silent)
        halt(*s);
}

SoundMixer::Backend SoundMixer::backend() {
    return mixer().backend;
}

void SoundMixer::forceSilent(bool silent) {
    auto& m = mixer();
    if (m.forcedSilent == silent) return;
    stopAll();
    closeDevice();
    m.forcedSilent = silent;
}

void SoundMixer::shutdown() {
    stopAll();
    closeDevice();
    mixer().ended.clear();
}

void SoundMixer::preload() {
    mix().load();
}

int SoundMixer::playingCount() {
    auto& m = mixer();
    int n = int(m.silentPlays.size());
    for (auto& s : m.slots)
        if (s && s->playing) ++n;
    if (m.stream && m.stream->playing) ++n;
    return n;
}

void SoundMixer::finishSilentPlays() {
    auto& m = mixer();
    auto plays = m.silentPlays;
    for (auto& s : plays)
        if (!s->endless) {
            std::erase(m.silentPlays, s);
            finish(s);
        }
}

void SoundMixer::setStreamThreshold(std::size_t bytes) {
    mixer().streamThreshold = bytes;
}

bool Sound::streamed() const {
    return data_->music != nullptr;
}

const std::vector<SoundCall>& SoundMixer::calls() {
    return mixer().calls;
}
void SoundMixer::clearCalls() {
    mixer().calls.clear();
}

} // namespace platform
