#pragma once
// The score in eight digits.
#include <cstdint>
#include <span>
#include <vector>

// Adds a row of decimal digits (most significant first, aligned on the units) to the score and
// repaints exactly the score digits that changed.
void increaseScore(std::span<const std::int32_t> digits);
// Compares two eight-digit scores digit by digit: <0, 0, >0.
int compareScores(const std::int32_t* a, const std::int32_t* b);

// When set, every repainted score digit position is appended here, in order (tests look at it).
extern std::vector<int>* scoreRepaintLog;
