#pragma once
// Loudness and level measures of mono sound: soundgen levels its sounds by them and the asset tests
// check the decoded files with them. Integrated loudness with K-weighting and gating (the broadcast
// loudness measure, in LUFS), a biquad for other weightings, short-window RMS and peaks.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace loudness {

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::vector<double> run(const std::vector<double>& in) const {
        std::vector<double> out(in.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = in[i], y2 = y1, y1 = y;
            out[i] = y;
        }
        return out;
    }
};

// The two stages of the K-weighting at any sample rate: a high shelf (+4 dB above about 1.7 kHz,
// the head's effect) and a high-pass at about 38 Hz.
inline Biquad kShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416), a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
inline Biquad kHighPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(M_PI * f0 / rate), a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// A second-order Butterworth high-pass: what a small speaker leaves of the low end.
inline Biquad highPass(double rate, double hz) {
    const double k = std::tan(M_PI * hz / rate), q = M_SQRT1_2, a0 = 1.0 + k / q + k * k;
    return {1.0 / a0, -2.0 / a0, 1.0 / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Integrated loudness in LUFS of one channel: K-weighted, in 400 ms blocks every 100 ms, the blocks
// under -70 LUFS and then those 10 LU under the mean of the rest left out. A sound shorter than one
// block counts as that one block, padded with silence. -inf for silence.
inline double integrated(std::vector<double> x, double rate) {
    const auto block = std::size_t(std::lround(0.4 * rate)), hop = block / 4;
    if (x.size() < block) x.resize(block, 0.0);
    const auto w = kHighPass(rate).run(kShelf(rate).run(x));
    std::vector<double> z; // mean square of each block
    for (std::size_t at = 0; at + block <= w.size(); at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + block; ++i)
            sum += w[i] * w[i];
        z.push_back(sum / double(block));
    }
    auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double v : z)
            if (v > 0 && lufs(v) > gate) sum += v, ++n;
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -std::numeric_limits<double>::infinity();
    const double relative = gatedMean(lufs(absolute) - 10.0);
    return relative > 0 ? lufs(relative) : -std::numeric_limits<double>::infinity();
}

inline double dB(double amplitude) {
    return amplitude > 0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

inline double peak(const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

inline double rms(const std::vector<double>& x, std::size_t from, std::size_t to) {
    to = std::min(to, x.size());
    if (from >= to) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += x[i] * x[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace loudness
