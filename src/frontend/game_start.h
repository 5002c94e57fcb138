#pragma once

// Starts a new game from the title menu.
void startGame();

// A game's start on level `level` of levels.dat (three lives, score 0), with the intro video or
// without it; the screen it is played on is already on top.
void beginGame(int level, bool intro);
