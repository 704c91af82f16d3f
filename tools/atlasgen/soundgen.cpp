// soundgen: synthesises the game's music and sound effects and encodes them as MP3.
//
//   soundgen <outdir> <name>...     writes <outdir>/<name>.mp3 for every name it knows
//   soundgen --list                 the names it knows
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds sounds from mathematical voices and encodes them as mono MP3 files. Each catalogue entry
// is a function without arguments that returns float samples at kRate; it makes voices with tone,
// clink, swish, pluck or drum and layers them with addAt. main() looks a name up, toPcm() scales
// the result to a common peak and fades its ends, and writeMp3() encodes it. Levels inside a sound
// therefore matter only relative to each other, and sums above 1 are no problem. The noise seeds
// are fixed, so a sound has the same samples on every run.
constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

using Buffer = std::vector<float>;

// A linear congruential generator that relies on uint32_t wrapping round. It takes 15 bits from
// above the lowest nine, because the low bits of such a generator repeat quickly, and maps
// 0..32767 to -1..1.
struct Noise {
    uint32_t s = 22222;
    float next() {
        s = s * 1664525u + 1013904223u;
        return ((s >> 9) & 0x7fff) / 16383.5f - 1.0f;
    }
};

Buffer silence(double seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Mixes by adding and grows the target when needed, so sounds can start from an empty buffer. The
// offset must not be negative. Adding 0.25 s at 0.5 s writes samples 22050 to 33074 and leaves at
// least 33075 in the buffer.
void addAt(Buffer& out, const Buffer& in, double at, double gain = 1.0) {
    size_t off = static_cast<size_t>(at * kRate);
    if (out.size() < off + in.size()) out.resize(off + in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i)
        out[off + i] += static_cast<float>(in[i] * gain);
}

// A tone with a few partials, an attack and an exponential decay.
Buffer tone(double freq, double seconds, double decay, std::vector<double> partials = {1.0},
            double attack = 0.005) {
    Buffer b = silence(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // A linear rise over the attack, multiplied by a decay that already runs from the start.
        // The attack must be above 0, or the first sample would be 0 / 0. A decay of 4 leaves
        // about 2% after one second.
        double env = std::min(1.0, t / attack) * std::exp(-t * decay);
        double v = 0;
        // Entry k is the level of harmonic k + 1, so {1.0, 0.0, 0.25} means the base frequency
        // plus its third harmonic at a quarter.
        for (size_t k = 0; k < partials.size(); ++k)
            v += partials[k] * std::sin(kTau * freq * (k + 1) * t);
        b[i] = static_cast<float>(v * env);
    }
    return b;
}

// Inharmonic metallic strike (chips, coins, bells).
Buffer clink(double base, double seconds, double decay, uint32_t seed) {
    Buffer b = silence(seconds);
    const double ratios[] = {1.0, 1.53, 2.31, 2.94, 3.76};
    Noise n{seed};
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        // Higher partials start softer and die sooner: the fifth begins at 1/5 of the level and
        // decays 3.4 times as fast, so the strike starts bright and ends near the base pitch.
        for (int k = 0; k < 5; ++k)
            v += std::sin(kTau * base * ratios[k] * t) * std::exp(-t * decay * (1 + k * 0.6)) / (k + 1);
        // The noise is only the moment of impact; after 10 ms about 2% of it is left.
        v += n.next() * 0.3 * std::exp(-t * 400);
        b[i] = static_cast<float>(v * 0.6);
    }
    return b;
}

// Band-limited noise burst: a swish (card slide) or a snap.
Buffer swish(double seconds, double lowHz, double highHz, double peakAt, uint32_t seed) {
    Buffer b = silence(seconds);
    Noise n{seed};
    // Two one-pole low-pass filters in a row. Their difference is the band that gets past the
    // first but not the second, which follows slowly and so takes out the rumble below roughly 140
    // Hz.
    double lp = 0, lp2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The upper edge of the band slides from lowHz to highHz over the sound; highHz may be the
        // lower one, which gives a falling swish. The next line turns the frequency into a filter
        // coefficient: 1500 Hz gives about 0.19.
        double f = lowHz + (highHz - lowHz) * (t / seconds);
        double a = 1 - std::exp(-kTau * f / kRate);
        lp += a * (n.next() - lp);
        lp2 += 0.02 * (lp - lp2);
        double env = t < peakAt ? t / peakAt : std::exp(-(t - peakAt) * 18);
        b[i] = static_cast<float>((lp - lp2) * env * 1.6);
    }
    return b;
}

// Plucked string (Karplus-Strong), the melody voice of the music.
Buffer pluck(double freq, double seconds, uint32_t seed, double bright = 0.5) {
    Buffer b = silence(seconds);
    // The ring length sets the pitch and is cut to whole samples: 440 Hz gives 100 samples, so it
    // sounds at 441 Hz. The minimum of 2 keeps the neighbour read below a different sample.
    size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
    std::vector<double> ring(period);
    Noise n{seed};
    for (auto& v : ring)
        v = n.next() * 0.8;
    size_t idx = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double cur = ring[idx], nxt = ring[(idx + 1) % period];
        // Averaging with the next sample dulls the string on each pass round the ring. A bright of
        // 0.6 weights them 0.8 and 0.2; at 1 there is no averaging and only the 0.996 loss
        // remains. High notes have shorter rings, so they fade faster.
        double v = (cur * (0.5 + bright * 0.5) + nxt * (0.5 - bright * 0.5)) * 0.996;
        ring[idx] = v;
        idx = (idx + 1) % period;
        b[i] = static_cast<float>(cur);
    }
    return b;
}

// Drum: a sine with a falling pitch ("dha") or a short bright hit ("na").
Buffer drum(double f0, double f1, double seconds, double decay, double noise, uint32_t seed) {
    Buffer b = silence(seconds);
    Noise n{seed};
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f1 + (f0 - f1) * std::exp(-t * 30);
        // The phase is summed step by step because the frequency changes; computing it as
        // frequency times time would bend the pitch wrongly. With 160 falling to 70 Hz, about 74
        // Hz is reached after 0.1 s.
        phase += kTau * f / kRate;
        b[i] = static_cast<float>((std::sin(phase) + n.next() * noise * std::exp(-t * 60)) *
                                  std::exp(-t * decay));
    }
    return b;
}

// Equal temperament, where 12 steps double the frequency: 0 is 440 Hz, -9 about 261.6 Hz and 12 is
// 880 Hz.
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Notes start step apart but last len, so they overlap when len is longer. Seven notes at 0.06 s
// with a length of 0.5 s make 0.86 s in all.
Buffer arpeggio(const std::vector<int>& notes, double step, double len, double decay) {
    Buffer out;
    for (size_t i = 0; i < notes.size(); ++i)
        addAt(out, tone(note(notes[i]), len, decay, {1.0, 0.35, 0.15}), i * step, 0.5);
    return out;
}

// ---------------------------------------------------------------- the sounds

Buffer bgplay() {
    // 16 bars-worth loop at 96 bpm: tanpura-like drone, a tabla pattern and a plucked melody in a
    // bright raga-like scale (Bilawal), four chords of four beats.
    const double beat = 60.0 / 96, bars = 8, len = bars * 4 * beat;
    // A beat is 0.625 s, so eight bars of four beats make 20 s.
    Buffer out = silence(len);
    const int root = -9; // C4
    // Semitones from the root: C, A minor, F and G, one chord a bar, so the sequence runs twice.
    const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    for (int bar = 0; bar < bars; ++bar) {
        const int* ch = chords[bar % 4];
        double t0 = bar * 4 * beat;
        // drone / pad
        for (int k = 0; k < 3; ++k) {
            Buffer pad = tone(note(root + ch[k] - 12), 4 * beat, 0.45, {1.0, 0.5, 0.25, 0.12}, 0.25);
            addAt(out, pad, t0, 0.09);
        }
        // Stays on the root two octaves down whatever the chord is, which makes it the drone.
        addAt(out, tone(note(root - 24), 4 * beat, 0.3, {1.0, 0.6, 0.3}, 0.1), t0, 0.12);
        // tabla: dha . na dha | na . dha na
        const double pat[] = {0, 1.5, 2, 3, 3.5};
        for (int i = 0; i < 5; ++i) {
            bool low = (i % 2) == 0;
            Buffer d = low ? drum(160, 70, 0.5, 9, 0.2, 7 + i) : drum(520, 380, 0.18, 26, 0.6, 31 + i);
            addAt(out, d, t0 + pat[i] * beat, low ? 0.35 : 0.22);
        }
        // melody: eighth notes from the chord and scale
        const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14};
        for (int e = 0; e < 8; ++e) {
            // Rests on every fifth eighth note, counted across bars, so the gap moves: the fifth
            // note in bar 0, the second and seventh in bar 1.
            if ((bar * 8 + e) % 5 == 4) continue;
            // The sum is 0 to 8, which fits the nine scale entries. In bar 0 at e = 1 the chord
            // tone 4 adds 2 to 5, so entry 7 gives 12 and the pitch is 15, about 1047 Hz.
            int degree = (ch[e % 3] >= 0 ? 2 : 0) + ((bar * 3 + e * 5) % 7);
            int pitch = root + 12 + scale[degree % 9];
            addAt(out, pluck(note(pitch), beat * 1.2, 100 + bar * 8 + e, 0.6), t0 + e * beat / 2, 0.28);
        }
    }
    // Cuts the tails of the last drum and plucks, which run past 20 s, so that the loop lasts
    // exactly its eight bars.
    out.resize(static_cast<size_t>(len * kRate));
    return out;
}

Buffer card() {
    Buffer out = swish(0.16, 1500, 6000, 0.05, 3);
    addAt(out, swish(0.05, 5000, 9000, 0.004, 9), 0.1, 0.7);
    return out;
}

// Each chip is higher, later and softer than the one before: three give 2600, 2970 and 3340 Hz at
// gains 0.8, 0.7 and 0.6. The gain reaches 0 at the ninth, so n should stay at 8 or below.
Buffer chips(int n, uint32_t seed) {
    Buffer out;
    for (int i = 0; i < n; ++i)
        addAt(out, clink(2600 + i * 370, 0.25, 22, seed + i), i * 0.055, 0.8 - i * 0.1);
    return out;
}

Buffer coinsJingle() {
    Buffer out;
    // The remainder makes the pitch jump about between 3000 and 4800 Hz instead of climbing: 3000,
    // 3733, 4466, 3399 and so on.
    for (int i = 0; i < 12; ++i)
        addAt(out, clink(3000 + (i * 733) % 1800, 0.3, 16, 40 + i), i * 0.045, 0.5);
    return out;
}

Buffer fanfare() {
    Buffer out;
    const int notes[] = {-9, -5, -2, 3};
    for (int i = 0; i < 4; ++i)
        addAt(out, tone(note(notes[i]), 0.35, 5, {1.0, 0.7, 0.5, 0.3, 0.2}, 0.02), i * 0.12, 0.35);
    // The held chord enters at 0.5 s, while the last of the four rising notes, begun at 0.36 s, is
    // still sounding.
    for (int k : {3, 7, 10})
        addAt(out, tone(note(k), 1.0, 2.2, {1.0, 0.7, 0.5, 0.3, 0.2}, 0.03), 0.5, 0.25);
    addAt(out, coinsJingle(), 0.5, 0.4);
    return out;
}

Buffer chime(std::vector<int> notes, double step) {
    Buffer out;
    for (size_t i = 0; i < notes.size(); ++i)
        addAt(out, tone(note(notes[i]), 0.9, 4, {1.0, 0.0, 0.25, 0.0, 0.1}), i * step, 0.45);
    return out;
}

Buffer pkHit() {
    Buffer out = drum(120, 45, 0.9, 4, 0.5, 77);
    for (int k : {-21, -14, -9})
        addAt(out, tone(note(k), 0.6, 4, {1.0, 0.8, 0.6, 0.4, 0.3, 0.2}, 0.01), 0.02, 0.22);
    addAt(out, swish(0.4, 800, 5000, 0.02, 13), 0, 0.6);
    return out;
}

Buffer splat() {
    Buffer out = swish(0.25, 400, 150, 0.01, 21);
    addAt(out, drum(180, 60, 0.25, 14, 0.8, 5), 0, 0.6);
    return out;
}

Buffer sparkle(int dir) {
    std::vector<int> n = {3, 7, 10, 15, 19, 22, 27};
    if (dir < 0) std::reverse(n.begin(), n.end());
    return arpeggio(n, 0.06, 0.5, 6);
}

Buffer tick() {
    Buffer out = clink(1800, 0.08, 60, 61);
    addAt(out, swish(0.02, 6000, 8000, 0.002, 62), 0, 0.5);
    return out;
}

// Variant 0 sweeps upwards and has the higher strike, any other value sweeps downwards with the
// lower one. The strike comes at 0.17 s, just after the swish peaks at 0.15 s.
Buffer compare(int variant) {
    Buffer out = swish(0.35, variant ? 3000 : 800, variant ? 700 : 4000, 0.15, 70 + variant);
    addAt(out, clink(variant ? 900 : 1200, 0.4, 10, 90 + variant), 0.17, 0.5);
    return out;
}

// Built on the first call and kept for the whole run, so references into it stay valid. The keys
// serve as command-line names and as file names, and the map's ordering makes --list come out
// sorted.
const std::map<std::string, std::function<Buffer()>>& catalogue() {
    static const std::map<std::string, std::function<Buffer()>> m = {
        {"bgplay", bgplay},
        {"card", card},
        {"jiazhuchouma", [] { return chips(3, 10); }},
        {"hhts",
         [] {
             return chime({3, 10}, 0.14);
         }},
        {"jdpk", pkHit},
        {"liangpai",
         [] {
             Buffer b = swish(0.2, 2000, 7000, 0.03, 5);
             addAt(b, fanfare(), 0.15, 0.8);
             return b;
         }},
        {"dscj-jb", coinsJingle},
        {"dscj-win", fanfare},
        {"gift_xihongshi", splat},
        {"gift-castle", [] { return sparkle(1); }},
        {"gift-ring",
         [] {
             return chime({15, 22, 27}, 0.1);
         }},
        {"gift-rose",
         [] {
             return arpeggio({-2, 2, 5, 9, 12, 14, 17}, 0.05, 0.6, 4);
         }},
        {"jiesuantishi",
         [] {
             return chime({10, 3}, 0.22);
         }},
        {"timeCount", tick},
        {"poker_chaal", [] { return chips(2, 20); }},
        {"poker_compare1", [] { return compare(0); }},
        {"poker_compare2", [] { return compare(1); }},
        {"poker_fold1", [] { return swish(0.3, 600, 2500, 0.08, 81); }},
        {"poker_fold2", [] { return swish(0.25, 900, 3500, 0.05, 82); }},
        {"poker_see1", [] { return swish(0.1, 3000, 8000, 0.01, 83); }},
        {"poker_see2",
         [] {
             Buffer b = swish(0.08, 2500, 7000, 0.01, 84);
             addAt(b, swish(0.08, 2500, 7000, 0.01, 85), 0.09, 0.8);
             return b;
         }},
    };
    return m;
}

std::vector<short> toPcm(Buffer b) {
    float peak = 0;
    for (float v : b)
        peak = std::max(peak, std::fabs(v));
    // Brings the loudest sample to 0.8, which becomes 25600 below. An all-zero buffer keeps a gain
    // of 1 to avoid dividing by 0.
    float gain = peak > 0 ? 0.8f / peak : 1.0f;
    // Normally 220 samples, but at most a quarter of a short buffer, so the two fades can't meet.
    // Below four samples it is 0 and neither branch in the loop runs, so nothing is divided by it.
    size_t fade = std::min<size_t>(b.size() / 4, kRate / 200); // 5 ms: no click at either end
    std::vector<short> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        float env = 1.0f;
        if (i < fade) env = static_cast<float>(i) / fade;
        if (b.size() - i <= fade) env = std::min(env, static_cast<float>(b.size() - i - 1) / fade);
        pcm[i] = static_cast<short>(std::clamp(b[i] * gain * env, -1.0f, 1.0f) * 32000);
    }
    return pcm;
}

bool writeMp3(const std::vector<short>& pcm, const fs::path& path) {
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 5);
    // Otherwise LAME would reserve a first frame for an info tag that has to be filled in after
    // encoding.
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    // LAME's worst case for one call is 1.25 bytes a sample plus 7200. The rest leaves room for
    // the flush, which writes behind the first n bytes into the same buffer.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(gf, const_cast<short*>(pcm.data()), nullptr, static_cast<int>(pcm.size()),
                               mp3.data(), static_cast<int>(mp3.size()));
    if (n < 0) {
        lame_close(gf);
        return false;
    }
    // The encoder holds back samples until a frame is full, so the end of the sound comes out only
    // here.
    int m = lame_encode_flush(gf, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(gf);
    if (m < 0) return false;
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(mp3.data()), n + m);
        if (!out) return false;
    }
    fs::rename(tmp, path);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--list") {
        for (const auto& [name, fn] : catalogue())
            std::cout << name << "\n";
        return 0;
    }
    if (argc < 3) {
        std::cerr << "usage: soundgen <outdir> <name>... | --list\n";
        return 2;
    }
    fs::path out = argv[1];
    std::error_code ec;
    // The error code form doesn't throw. If the directory can't be made, opening the file in
    // writeMp3() fails and is reported there.
    fs::create_directories(out, ec);
    // Stops at the first unknown name or failed sound; files finished before it stay in place.
    for (int i = 2; i < argc; ++i) {
        auto it = catalogue().find(argv[i]);
        if (it == catalogue().end()) {
            std::cerr << "soundgen: unknown sound " << argv[i] << "\n";
            return 1;
        }
        if (!writeMp3(toPcm(it->second()), out / (std::string(argv[i]) + ".mp3"))) {
            std::cerr << "soundgen: cannot encode " << argv[i] << "\n";
            return 1;
        }
    }
    return 0;
}
