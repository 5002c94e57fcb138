#pragma once
#include "core/run_record.h"

// Starts a new game from the title menu.
void startGame();

// A game's start on level `level` of levels.dat (three lives, score 0), with the intro video or
// without it; the screen it is played on is already on top.
void beginGame(int level, bool intro);

// What a game about to begin starts from, as its record keeps it.
run::Record recordedStart();
