#pragma once
// The level file and the brick field.
#include "core/game_state.h"

// Lays out the current level: with load, reads record `level` of levels.dat first (wrapping to
// level 1 past the end of the file). Draws the bricks, counts bricksLeft, draws the level caption.
void layBricks(bool load);
// Erases the brick in a cell, may release a bonus, and clears the cell's kind and hits.
void removeBrick(int col, int row);
// The level caption with its number, in the score panel.
void drawLevelCaption();
// The end of the invisible-bricks period (its timer's handler, and a lost life during it): the
// missile goes, the standing bricks are drawn again, and the timer stops.
void rebuildScreen();

// A new run as far as the level file's notices go: each is said once again (tests start many runs
// in one process).
void resetLevelNotices();
