#pragma once
// --reset-levels: the shipped levels in place of the player's.
#include <cstdio>
#include <string>

// --reset-levels: puts the shipped levels in place of `target` (where it points, for a symlink),
// keeping the old file beside it as <file>.bak, or <file>.bak.1, .2 … when earlier backups hold
// other levels or are links (never taken for a kept copy); no backup is ever overwritten. Asks
// nothing; says what it did and where on `out`, or why nothing changed on `err`. Returns the exit
// code.
int resetLevels(const std::string& target, const std::string& shipped, std::FILE* out, std::FILE* err);
// --reset-levels on the chosen level set (or --levels FILE): the game's own set has nothing to reset.
int resetChosenLevels(std::FILE* out, std::FILE* err);
