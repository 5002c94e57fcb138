#pragma once

// Starts a new game from the title menu.
void startGame();

// A test game of one level, from the level editor: the game window takes the editor's place and
// plays level `level` of levels.dat from a game's start (three lives, score 0), without the
// intro video. It ends back in the editor (endTestGame) when the game is over, when End Game is
// chosen, or when the level is cleared; the title picture under it is kept for putTitleBack.
void startTestGame(int level);
// The rules' way out of a test game: the frames stop, the game window goes and the editor comes
// back. Nothing enters the high-score table and the idle countdown stays off.
void endTestGame();
// The title menu as it was before the first test game since the editor opened, for the editor's
// close. Does nothing when no test game ran.
void putTitleBack();
