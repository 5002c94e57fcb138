#pragma once
// --check-replay FILE: the record played headless, what it reached said in one line.
#include <string>

// 0 when the game reaches the score the record claims, 1 when not, 2 when it cannot be read or
// played.
int checkReplay(const std::string& file);
