#pragma once
// --reset-levels: the shipped levels in place of the player's.
#include <cstdio>
#include <string>

// --reset-levels: puts the shipped levels in place of `target`, keeping the old file beside it
// as <target>.bak. Asks nothing; says what it did on `out`, or why nothing changed on `err`.
// Returns the exit code.
int resetLevels(const std::string& target, const std::string& shipped, std::FILE* out, std::FILE* err);
