#pragma once
// The game's random numbers.
#include <cstdint>

namespace plat {

// The game's one pseudo-random generator (a 32-bit linear congruential generator).
void randomize();  // seed from the clock
void setRandSeed(std::uint32_t seed);
std::uint32_t randSeed();
int Random(int n);  // 0 <= r < n; 0 when n <= 0

}  // namespace plat
