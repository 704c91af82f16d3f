#pragma once

#include <cstdint>

namespace com::core::util {

// The run's one source of random numbers for placeholder values. Seeded from the system at
// first use; tests seed it so the drawn values repeat.
class Random {
public:
    // A fraction in [0, 1).
    static double random();
    // floor(random() * bound): a whole number from 0 to bound - 1 (0 for a bound below 1).
    static std::int64_t below(std::int64_t bound);
    static void seed(std::uint64_t value);
};

} // namespace com::core::util
