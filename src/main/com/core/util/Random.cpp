#include "com/core/util/Random.h"

#include <cmath>
#include <random>

namespace com::core::util {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
} // namespace

double Random::random() {
    // 53 random bits make every double in [0, 1) a multiple of 2^-53, never 1.
    return double(engine()() >> 11) * 0x1.0p-53;
}

std::int64_t Random::below(std::int64_t bound) {
    if (bound < 1) return 0;
    auto v = std::int64_t(std::floor(random() * double(bound)));
    return v < bound ? v : bound - 1;
}

void Random::seed(std::uint64_t value) {
    engine().seed(value);
}

} // namespace com::core::util
