// The random generator: a 32-bit linear congruential generator.
#include "platform/rng.h"

#include <chrono>

namespace plat {

namespace {
std::uint32_t g_seed = 0;
}

void randomize() {
    const auto t = std::chrono::system_clock::now().time_since_epoch();
    g_seed = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
}

void setRandSeed(std::uint32_t seed) { g_seed = seed; }
std::uint32_t randSeed() { return g_seed; }

int Random(int n) {
    if (n <= 0) return 0;
    g_seed = g_seed * 134775813u + 1u;
    // The upper half of the 64-bit product is g_seed * n / 2^32 rounded down, so it stays below n:
    // a g_seed of 0x80000000 with n = 6 gives 3.
    return static_cast<int>((static_cast<std::uint64_t>(g_seed) * static_cast<std::uint32_t>(n)) >> 32);
}

}  // namespace plat
