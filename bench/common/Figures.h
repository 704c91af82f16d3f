// Figures measured beside their floors. The machine is shared with other builds, so every
// figure is taken as pairs (the figure, then its floor, again and again) and the medians of
// both are compared. Each figure ends as one line a script can read:
//   RESULT name=solid_quad unit=ms value=0.412 floor=0.291 ratio=1.42 goal=2.00 pairs=31 met=yes
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p / 100.0 * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Milliseconds `fn` takes, averaged over `reps` calls.
inline double timeMs(const std::function<void()>& fn, int reps = 1) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i)
        fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// One figure beside its floor; goal is the ratio it should stay within (0: none).
inline void report(const std::string& name, const char* unit, double value, double floor, double goal,
                   int pairs, const char* note = nullptr) {
    const double ratio = floor > 0 ? value / floor : 0;
    const bool met = goal <= 0 || (floor > 0 && ratio <= goal) || (floor == 0 && value <= 0);
    std::printf("RESULT name=%s unit=%s value=%.4g floor=%.4g ratio=%.3g goal=%.3g pairs=%d met=%s%s%s\n",
                name.c_str(), unit, value, floor, ratio, goal, pairs, met ? "yes" : "no", note ? " # " : "",
                note ? note : "");
    std::fflush(stdout);
}

// Runs `figure` and `floor` alternately `pairs` times, each sample the milliseconds of `reps`
// calls averaged, and reports the medians.
inline void paired(const std::string& name, double goal, int pairs, int reps,
                   const std::function<void()>& figure, const std::function<void()>& floor,
                   const char* note = nullptr) {
    std::vector<double> a, b;
    figure(); // warm both up
    floor();
    for (int i = 0; i < pairs; ++i) {
        a.push_back(timeMs(figure, reps));
        b.push_back(timeMs(floor, reps));
    }
    report(name, "ms", median(a), median(b), goal, pairs, note);
}

} // namespace bench
