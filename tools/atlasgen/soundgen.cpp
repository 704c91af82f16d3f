// soundgen: synthesises the game's music and sound effects and encodes them as MP3.
//
//   soundgen <outdir> <name>...     writes <outdir>/<name>.mp3 for every name it knows
//   soundgen --list                 the names it knows
//
// Every file carries an Info (LAME) header with the encoder's delay and padding, so a decoder gives
// back exactly the samples synthesised: the music loops without a gap and effects start at once.
// Levels follow loudness, not peaks: each sound is brought to its target in LUFS under a peak
// ceiling, so that what the table plays together stays under full scale.
#include "tools/atlasgen/Loudness.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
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

size_t samples(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

Buffer silence(double seconds) {
    return Buffer(samples(seconds), 0.0f);
}

void addAt(Buffer& out, const Buffer& in, double at, double gain = 1.0) {
    size_t off = samples(at);
    if (out.size() < off + in.size()) out.resize(off + in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i)
        out[off + i] += static_cast<float>(in[i] * gain);
}

// A raised-cosine fade over the last `seconds`: every voice ends at zero instead of being cut.
void release(Buffer& b, double seconds) {
    size_t n = std::min(b.size(), samples(seconds));
    for (size_t i = 0; i < n; ++i)
        b[b.size() - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(M_PI * (i + 1) / double(n)));
}

// A tone with a few partials, an attack, an exponential decay and a release at its end.
Buffer tone(double freq, double seconds, double decay, std::vector<double> partials = {1.0},
            double attack = 0.005, double rel = 0.08) {
    Buffer b = silence(seconds);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / attack) * std::exp(-t * decay);
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k)
            v += partials[k] * std::sin(kTau * freq * double(k + 1) * t);
        b[i] = static_cast<float>(v * env);
    }
    release(b, rel);
    return b;
}

// Inharmonic metallic strike (chips, coins, bells): the attack is sharp, as a strike is.
Buffer clink(double base, double seconds, double decay, uint32_t seed) {
    Buffer b = silence(seconds);
    const double ratios[] = {1.0, 1.53, 2.31, 2.94, 3.76};
    Noise n{seed};
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int k = 0; k < 5; ++k)
            v += std::sin(kTau * base * ratios[k] * t) * std::exp(-t * decay * (1 + k * 0.6)) / (k + 1);
        v += n.next() * 0.3 * std::exp(-t * 400);
        b[i] = static_cast<float>(v * 0.6 * std::min(1.0, t / 0.0004));
    }
    release(b, 0.03);
    return b;
}

// Band-limited noise burst: a swish (card slide) or a snap. The band sweeps from lowHz to highHz;
// the level rises to its peak at peakAt and falls at `fall` per second.
Buffer swish(double seconds, double lowHz, double highHz, double peakAt, uint32_t seed, double fall = 18) {
    Buffer b = silence(seconds);
    Noise n{seed};
    double lp = 0, lp2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = lowHz + (highHz - lowHz) * (t / seconds);
        double a = 1 - std::exp(-kTau * f / kRate);
        lp += a * (n.next() - lp);
        lp2 += 0.02 * (lp - lp2);
        double env = t < peakAt ? t / peakAt : std::exp(-(t - peakAt) * fall);
        b[i] = static_cast<float>((lp - lp2) * env * 1.6);
    }
    release(b, std::min(0.03, seconds / 4));
    return b;
}

// Plucked string (Karplus-Strong): the melody voice and the drone of the music.
Buffer pluck(double freq, double seconds, uint32_t seed, double bright = 0.5, double sustain = 0.996) {
    Buffer b = silence(seconds);
    size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / freq));
    std::vector<double> ring(period);
    Noise n{seed};
    for (auto& v : ring)
        v = n.next() * 0.8;
    size_t idx = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double cur = ring[idx], nxt = ring[(idx + 1) % period];
        double v = (cur * (0.5 + bright * 0.5) + nxt * (0.5 - bright * 0.5)) * sustain;
        ring[idx] = v;
        idx = (idx + 1) % period;
        b[i] = static_cast<float>(cur * std::min(1.0, double(i) / 40));
    }
    release(b, 0.1);
    return b;
}

// Drum: a sine whose pitch falls from f0 to f1, with a noise attack. `drive` folds the body into
// its overtones, which small speakers play where they cannot play the fundamental.
Buffer drum(double f0, double f1, double seconds, double decay, double noise, uint32_t seed,
            double drive = 0) {
    Buffer b = silence(seconds);
    Noise n{seed};
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f1 + (f0 - f1) * std::exp(-t * 30);
        phase += kTau * f / kRate;
        double body = std::sin(phase);
        if (drive > 0) body = std::tanh(body * (1 + drive)) / std::tanh(1 + drive);
        b[i] = static_cast<float>((body + n.next() * noise * std::exp(-t * 60)) * std::exp(-t * decay) *
                                  std::min(1.0, t / 0.001));
    }
    release(b, 0.04);
    return b;
}

// The treble drum of a tabla: a ringing membrane with near-harmonic modes.
Buffer tablaNa(double freq, double decay, uint32_t seed) {
    Buffer b = silence(0.5);
    Noise n{seed};
    const double modes[][2] = {{1.0, 1.0}, {2.0, 0.6}, {3.01, 0.4}, {4.03, 0.25}, {5.05, 0.12}};
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (const auto& m : modes)
            v += m[1] * std::sin(kTau * freq * m[0] * t) * std::exp(-t * decay * (0.6 + m[0] * 0.4));
        v += n.next() * 0.5 * std::exp(-t * 250);
        b[i] = static_cast<float>(v * std::min(1.0, t / 0.0005));
    }
    release(b, 0.05);
    return b;
}

// Equal temperament, where 12 steps double the frequency: 0 is 440 Hz, -9 about 261.6 Hz and 12 is
// 880 Hz.
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

Buffer arpeggio(const std::vector<int>& notes, double step, double len, double decay) {
    Buffer out;
    for (size_t i = 0; i < notes.size(); ++i)
        addAt(out, tone(note(notes[i]), len, decay, {1.0, 0.35, 0.15}), double(i) * step, 0.5);
    return out;
}

// ---------------------------------------------------------------- the sounds

constexpr double kBeat = 60.0 / 96;
constexpr int kBars = 8;
constexpr double kMusicSeconds = kBars * 4 * kBeat; // 20 s: 882,000 samples

Buffer bgplay() {
    // An eight-bar loop at 96 bpm: a tanpura-like drone, a soft pad and bass, a tabla pattern and a
    // plucked melody in a bright raga-like scale (Bilawal), four chords of four beats. Everything
    // sounds in the range small speakers play: the bass and the drums' low strokes lean on their
    // overtones. Notes still ringing at the end are wrapped onto the start, so the loop is seamless.
    const int root = -9; // C4
    const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    Buffer out = silence(kMusicSeconds + 4);
    for (int bar = 0; bar < kBars; ++bar) {
        const int* ch = chords[bar % 4];
        const double t0 = bar * 4 * kBeat;
        // tanpura: Pa Sa' Sa' Sa, one string a beat
        const int drone[] = {root - 5, root + 12, root + 12, root};
        for (int i = 0; i < 4; ++i)
            addAt(out, pluck(note(drone[i]), 3.0, 200 + bar * 4 + i, 0.85, 0.998), t0 + i * kBeat, 0.16);
        // pad: the chord an octave up from the root, swelling in and overlapping the next bar
        for (int k = 0; k < 3; ++k)
            addAt(out, tone(note(root + ch[k]), 4 * kBeat + 0.6, 0.35, {1.0, 0.45, 0.25, 0.12}, 0.3, 0.6), t0,
                  0.06);
        // bass: the chord's root in the low octave, carried by its harmonics
        addAt(out,
              tone(note(root + ch[0] - 12), 4 * kBeat + 0.3, 0.6, {0.6, 1.0, 0.7, 0.45, 0.25}, 0.02, 0.3), t0,
              0.07);
        // tabla: dha . na dha | na . dha na (dha: both drums; na: the treble drum)
        const double pat[] = {0, 1.5, 2, 3, 3.5};
        for (int i = 0; i < 5; ++i) {
            const double at = t0 + pat[i] * kBeat;
            if (i % 2 == 0) addAt(out, drum(190, 105, 0.5, 9, 0.2, 7 + i, 1.5), at, 0.2);
            addAt(out, tablaNa(note(root + 19), i % 2 ? 14 : 10, 31 + i + bar), at, i % 2 ? 0.16 : 0.12);
        }
        // melody: eighth notes from the chord and scale
        const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14};
        for (int e = 0; e < 8; ++e) {
            if ((bar * 8 + e) % 5 == 4) continue;
            int degree = (ch[e % 3] >= 0 ? 2 : 0) + ((bar * 3 + e * 5) % 7);
            int pitch = root + 12 + scale[degree % 9];
            addAt(out, pluck(note(pitch), kBeat * 1.6, 100 + bar * 8 + e, 0.6), t0 + e * kBeat / 2, 0.26);
        }
    }
    const size_t n = samples(kMusicSeconds);
    for (size_t i = n; i < out.size(); ++i)
        out[i % n] += out[i];
    out.resize(n);
    return out;
}

// One card of a deal: it slides off the deck and taps onto the felt.
Buffer cardFlick(uint32_t seed) {
    Buffer out = swish(0.16, 2500, 7000, 0.006, seed, 45);
    addAt(out, swish(0.1, 900, 2200, 0.002, seed + 50, 70), 0.035, 0.7);
    return out;
}

Buffer card() {
    // A deal: a card leaves the deck every 0.1 s for up to 1.0 s and lands 0.3 s later, so the
    // flicks run for 1.3 s, the last ones softer as the deal thins out.
    Buffer out;
    for (int k = 0; k <= 13; ++k) {
        const double gain = k < 11 ? 1.0 : 1.0 - (k - 10) * 0.22;
        const double jitter = ((k * 37) % 7 - 3) * 0.002;
        addAt(out, cardFlick(300 + uint32_t(k)), std::max(0.0, k * 0.1 + jitter),
              gain * (k % 3 == 1 ? 0.85 : 1.0));
    }
    return out;
}

Buffer chips(int n, uint32_t seed) {
    // Chips dropped on a stack: a sharp first strike, a few smaller ones as they settle.
    Buffer out;
    const double at[] = {0, 0.045, 0.085, 0.14};
    for (int i = 0; i < n; ++i) {
        addAt(out, clink(2600 + i * 370, 0.32, 24, seed + uint32_t(i)), at[i % 4], 0.8 - i * 0.14);
        addAt(out, swish(0.03, 1200, 3500, 0.001, seed + 20 + uint32_t(i), 120), at[i % 4], 0.5 - i * 0.08);
    }
    return out;
}

Buffer coinsJingle() {
    Buffer out;
    for (int i = 0; i < 12; ++i)
        addAt(out, clink(3000 + (i * 733) % 1800, 0.4, 16, 40 + uint32_t(i)), i * 0.045, 0.5);
    return out;
}

Buffer fanfare() {
    Buffer out;
    const int notes[] = {-9, -5, -2, 3};
    for (int i = 0; i < 4; ++i)
        addAt(out, tone(note(notes[i]), 0.45, 5, {1.0, 0.7, 0.5, 0.3, 0.2}, 0.02, 0.1), i * 0.12, 0.35);
    for (int k : {3, 7, 10})
        addAt(out, tone(note(k), 1.6, 2.6, {1.0, 0.7, 0.5, 0.3, 0.2}, 0.03, 0.3), 0.5, 0.25);
    addAt(out, coinsJingle(), 0.5, 0.4);
    return out;
}

Buffer chime(std::vector<int> notes, double step, double len = 1.2) {
    Buffer out;
    for (size_t i = 0; i < notes.size(); ++i)
        addAt(out, tone(note(notes[i]), len, 4, {1.0, 0.0, 0.25, 0.0, 0.1}, 0.004, 0.25), double(i) * step,
              0.45);
    return out;
}

Buffer pkDuel() {
    // The duel: the portraits sweep in (0-0.5 s), the word drops (0.5-0.9 s) and lands with a hit
    // that rings out.
    constexpr double kLand = 0.9;
    Buffer out = swish(0.95, 500, 4000, 0.45, 13, 10);
    Buffer rise = silence(0.42);
    double phase = 0;
    for (size_t i = 0; i < rise.size(); ++i) {
        double t = double(i) / kRate, f = 220 * std::pow(3.0, t / 0.4);
        phase += kTau * f / kRate;
        rise[i] =
            static_cast<float>((std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase)) *
                               (t / 0.4) * (t / 0.4));
    }
    release(rise, 0.02);
    addAt(out, rise, kLand - 0.4, 0.18);
    addAt(out, drum(260, 120, 0.8, 6, 0.7, 77, 2.5), kLand, 0.55);
    addAt(out, swish(0.12, 5000, 1500, 0.002, 14, 30), kLand, 0.5);
    for (int k : {-21, -14, -9, -2})
        addAt(out, tone(note(k), 0.9, 3.5, {0.5, 1.0, 0.7, 0.5, 0.35, 0.2}, 0.004, 0.3), kLand, 0.12);
    addAt(out, clink(520, 1.0, 4.5, 15), kLand, 0.25);
    return out;
}

Buffer showdown() {
    // The hand's end: the cards turn over one after another, and an open fifth rings as they lie
    // face up; neither a win nor a loss, since it sounds whoever wins.
    Buffer out;
    for (int i = 0; i < 3; ++i)
        addAt(out, swish(0.06, 1800, 6500, 0.003, 5 + uint32_t(i), 55), i * 0.08, 0.9);
    for (int k : {3, 10, 15})
        addAt(out, tone(note(k), 1.4, 3.2, {1.0, 0.0, 0.3, 0.0, 0.12}, 0.006, 0.3), 0.22,
              k == 3 ? 0.25 : 0.3);
    return out;
}

Buffer splat() {
    Buffer out = swish(0.4, 900, 400, 0.01, 21, 14);
    addAt(out, drum(360, 210, 0.35, 14, 0.8, 5, 2), 0, 0.6);
    return out;
}

Buffer sparkle(int dir) {
    std::vector<int> n = {3, 7, 10, 15, 19, 22, 27};
    if (dir < 0) std::reverse(n.begin(), n.end());
    return arpeggio(n, 0.06, 0.6, 6);
}

Buffer tick() {
    Buffer out = clink(1800, 0.2, 60, 61);
    addAt(out, swish(0.08, 6000, 8000, 0.002, 62, 120), 0, 0.5);
    return out;
}

Buffer compare(int variant) {
    Buffer out = swish(0.4, variant ? 3000 : 800, variant ? 700 : 4000, 0.15, 70 + uint32_t(variant));
    addAt(out, clink(variant ? 900 : 1200, 0.55, 10, 90 + uint32_t(variant)), 0.17, 0.5);
    return out;
}

struct SoundSpec {
    std::function<Buffer()> make;
    double lufs;       // integrated loudness target
    double ceilingDb;  // the highest sample allowed, dBFS
    bool loop = false; // the music: joins onto its own start, not faded out
};

// The five effects the table plays share one level, the turn chime and the hand's end a little
// above the chips; their ceiling keeps all five together under full scale (the asset tests sum
// them). The music sits some 5 LU under them.
const std::map<std::string, SoundSpec>& catalogue() {
    static const std::map<std::string, SoundSpec> m = {
        {"bgplay", {bgplay, -26.5, -8, true}},
        {"card", {card, -22, -10.5}},
        {"jiazhuchouma", {[] { return chips(3, 10); }, -21.5, -10.5}},
        {"hhts",
         {[] {
              return chime({3, 10}, 0.14);
          },
          -20, -11.5}},
        {"jdpk", {pkDuel, -21, -10.5}},
        {"liangpai", {showdown, -20, -11.5}},
        {"dscj-jb", {coinsJingle, -20, -6}},
        {"dscj-win", {fanfare, -19, -6}},
        {"gift_xihongshi", {splat, -20, -6}},
        {"gift-castle", {[] { return sparkle(1); }, -20, -6}},
        {"gift-ring",
         {[] {
              return chime({15, 22, 27}, 0.1);
          },
          -20, -6}},
        {"gift-rose",
         {[] {
              return arpeggio({-2, 2, 5, 9, 12, 14, 17}, 0.05, 0.7, 4);
          },
          -20, -6}},
        {"jiesuantishi",
         {[] {
              return chime({10, 3}, 0.22);
          },
          -20, -6}},
        {"timeCount", {tick, -26, -6}},
        {"poker_chaal", {[] { return chips(2, 20); }, -20, -6}},
        {"poker_compare1", {[] { return compare(0); }, -20, -6}},
        {"poker_compare2", {[] { return compare(1); }, -20, -6}},
        {"poker_fold1", {[] { return swish(0.45, 600, 2500, 0.08, 81, 25); }, -20, -6}},
        {"poker_fold2", {[] { return swish(0.45, 900, 3500, 0.05, 82, 25); }, -20, -6}},
        {"poker_see1", {[] { return swish(0.25, 3000, 8000, 0.01, 83, 30); }, -20, -6}},
        {"poker_see2",
         {[] {
              Buffer b = swish(0.2, 2500, 7000, 0.01, 84, 40);
              addAt(b, swish(0.2, 2500, 7000, 0.01, 85, 40), 0.09, 0.8);
              return b;
          },
          -20, -6}},
    };
    return m;
}

// An effect ends where its ringing has died away (-80 dB under its peak), with a short fade.
void endEffect(Buffer& b) {
    float peak = 0;
    for (float v : b)
        peak = std::max(peak, std::fabs(v));
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < peak * 1e-4f)
        --end;
    b.resize(std::min(b.size(), end + samples(0.005)));
    release(b, 0.01);
}

// Peak limiter: the gain is the least any sample within 2 ms needs, recovering over 60 ms, then
// averaged over 4 ms, so it eases down ahead of a peak and is at or under what the peak needs when
// it comes. A loop is limited as a circle, so its join stays seamless.
void limit(Buffer& b, double ceiling, bool loop) {
    const long n = long(b.size()), reach = long(samples(0.002));
    if (n == 0) return;
    auto need = [&](long i) {
        if (loop) i = ((i % n) + n) % n;
        if (i < 0 || i >= n) return 1.0;
        const double v = std::fabs(b[size_t(i)]);
        return v > ceiling ? ceiling / v : 1.0;
    };
    // least[k]: the least need over [i - reach, i + reach] for i = k - reach, by a sliding minimum;
    // it covers reach samples either side of the sound, which the average below reads.
    std::vector<double> least(static_cast<size_t>(n + 2 * reach));
    std::deque<std::pair<long, double>> window;
    for (long j = -2 * reach; j < n + 2 * reach; ++j) {
        const double v = need(j);
        while (!window.empty() && window.back().second >= v)
            window.pop_back();
        window.emplace_back(j, v);
        while (window.front().first < j - 2 * reach)
            window.pop_front();
        if (j >= 0) least[size_t(j)] = window.front().second;
    }
    const double recover = std::exp(-1.0 / (0.06 * kRate));
    double g = 1.0;
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
        for (auto& v : least)
            v = g = std::min(v, 1.0 - (1.0 - g) * recover);
    std::vector<double> sum(least.size() + 1, 0.0);
    for (size_t k = 0; k < least.size(); ++k)
        sum[k + 1] = sum[k] + least[k];
    for (long i = 0; i < n; ++i) {
        const double mean = (sum[size_t(i + 2 * reach + 1)] - sum[size_t(i)]) / double(2 * reach + 1);
        b[size_t(i)] = static_cast<float>(b[size_t(i)] * mean);
    }
}

double lufs(const Buffer& b) {
    return loudness::integrated(std::vector<double>(b.begin(), b.end()), kRate);
}

// Brings a sound to its loudness under a ceiling (linear). Loudness and ceiling pull against each
// other: scale, limit, measure, again.
void level(Buffer& b, const SoundSpec& spec, double target, double ceiling) {
    for (int round = 0; round < 8; ++round) {
        const double gain = std::pow(10.0, (target - lufs(b)) / 20.0);
        for (float& v : b)
            v = static_cast<float>(v * gain);
        limit(b, ceiling, spec.loop);
        if (std::fabs(lufs(b) - target) < 0.05) break;
    }
}

std::vector<short> toPcm(const Buffer& b) {
    std::vector<short> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767));
    return pcm;
}

std::vector<unsigned char> encodeMp3(const std::vector<short>& pcm) {
    lame_global_flags* gf = lame_init();
    if (!gf) return {};
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 2);
    // The Info header tells the decoder how many samples of delay and padding to drop.
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(gf, const_cast<short*>(pcm.data()), nullptr, static_cast<int>(pcm.size()),
                               mp3.data(), static_cast<int>(mp3.size()));
    int m = n < 0 ? -1 : lame_encode_flush(gf, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    // The header frame was written first as a placeholder; now that the counts are known, it is
    // written again over it.
    unsigned char tag[2880];
    size_t t = m < 0 ? 0 : lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    if (t == 0 || t > sizeof tag || t > size_t(n + m)) return {};
    std::copy(tag, tag + t, mp3.begin());
    mp3.resize(size_t(n + m));
    return mp3;
}

// What a decoder makes of the file: `length` samples after the encoder's and the decoder's delay.
Buffer decodeMp3(std::vector<unsigned char> mp3, size_t length) {
    Buffer out;
    hip_t hip = hip_decode_init();
    if (!hip) return out;
    std::vector<short> left(1152 * 2), right(1152 * 2);
    mp3data_struct info{};
    int delay = -1, padding = -1;
    // Fed a frame's worth at a time; a call that returns nothing may still have taken a frame (the
    // header's), so each feed is drained until two calls in a row give nothing.
    for (size_t at = 0; at < mp3.size();) {
        const size_t len = std::min<size_t>(256, mp3.size() - at);
        int got = hip_decode1_headersB(hip, mp3.data() + at, len, left.data(), right.data(), &info, &delay,
                                       &padding);
        at += len;
        for (int idle = 0; got >= 0 && idle < 2;) {
            for (int i = 0; i < got; ++i)
                out.push_back(left[size_t(i)] / 32768.0f);
            idle = got > 0 ? 0 : idle + 1;
            got = hip_decode1_headersB(hip, nullptr, 0, left.data(), right.data(), &info, &delay, &padding);
        }
    }
    hip_decode_exit(hip);
    const size_t skip = size_t(std::max(delay, 0)) + 529; // the decoder's own delay
    if (out.empty()) return out;
    out.resize(std::max(out.size(), skip + length), 0.0f); // it keeps back its last half frame
    return Buffer(out.begin() + long(skip), out.begin() + long(skip + length));
}

// The encoding takes a few tenths of a dB off the loudness and lets transients overshoot by a dB
// or two: the file is measured as decoded, and levelled again until it meets both targets.
std::vector<unsigned char> makeSound(Buffer b, const SoundSpec& spec) {
    if (!spec.loop) endEffect(b);
    const Buffer dry = b;
    double target = spec.lufs, ceiling = std::pow(10.0, spec.ceilingDb / 20.0);
    std::vector<unsigned char> mp3;
    for (int round = 0; round < 4; ++round) {
        b = dry;
        level(b, spec, target, ceiling);
        mp3 = encodeMp3(toPcm(b));
        const Buffer decoded = decodeMp3(mp3, b.size());
        if (mp3.empty() || decoded.empty()) return {};
        float peak = 0;
        for (float v : decoded)
            peak = std::max(peak, std::fabs(v));
        const double loudnessOff = lufs(decoded) - spec.lufs,
                     peakOver = 20 * std::log10(peak) - spec.ceilingDb;
        if (std::fabs(loudnessOff) < 0.1 && peakOver < 0.05) break;
        target -= loudnessOff;
        if (peakOver > 0) ceiling *= std::pow(10.0, -(peakOver + 0.1) / 20.0);
    }
    return mp3;
}

bool writeFile(const std::vector<unsigned char>& bytes, const fs::path& path) {
    if (bytes.empty()) return false;
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    fs::rename(tmp, path);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--list") {
        for (const auto& [name, spec] : catalogue())
            std::cout << name << "\n";
        return 0;
    }
    if (argc < 3) {
        std::cerr << "usage: soundgen <outdir> <name>... | --list\n";
        return 2;
    }
    fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    for (int i = 2; i < argc; ++i) {
        auto it = catalogue().find(argv[i]);
        if (it == catalogue().end()) {
            std::cerr << "soundgen: unknown sound " << argv[i] << "\n";
            return 1;
        }
        if (!writeFile(makeSound(it->second.make(), it->second), out / (std::string(argv[i]) + ".mp3"))) {
            std::cerr << "soundgen: cannot encode " << argv[i] << "\n";
            return 1;
        }
    }
    return 0;
}
