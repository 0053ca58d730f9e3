#pragma once

#include <random>

namespace gx {

// The one process-wide Mersenne twister the game draws gameplay numbers from.
// Seeded once (thread-safely) from the system's random device; drawing from it
// is not synchronised.
class RandomHelper {
public:
    static std::mt19937& getEngine();

    // A uniformly distributed integer in [min, max].
    template <typename T>
    static T randomInt(T min, T max) {
        std::uniform_int_distribution<T> dist(min, max);
        return dist(getEngine());
    }
    // A uniformly distributed real in [min, max).
    template <typename T>
    static T randomReal(T min, T max) {
        std::uniform_real_distribution<T> dist(min, max);
        return dist(getEngine());
    }
};

} // namespace gx
