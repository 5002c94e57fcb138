#pragma once
// The play field's sizes: cells, balls, paddles, and the clean background.
#include "core/game_state.h"

// A ball put this low is below the field: it is lost at its next turn (End Game, a bonus that
// takes the balls).
inline constexpr int kBelowTheField = 9999;
// A ball's walk along its line stops at this step, past any speed: its move for the frame ends
// (at a bounce, a brick or the paddle).
inline constexpr int kMoveEnds = 9999;

// Sizes the play field's rules are written in: the brick cell, and the current ball and paddle pictures.
inline int cellW() { return gs.H / 12; }
inline int cellH() { return gs.H / 24; }
inline int ballW() { return gs.ballBitmap[static_cast<size_t>(gs.ballKind)].width(); }
inline int ballH() { return gs.ballBitmap[static_cast<size_t>(gs.ballKind)].height(); }
inline int padW(int k) { return gs.paddleBitmap[static_cast<size_t>(k)].width(); }
inline int padH(int k) { return gs.paddleBitmap[static_cast<size_t>(k)].height(); }

// The brick kind in a cell of the 13 x 25 grid; anything outside the grid counts as empty.
inline int cellKind(int c, int r) {
    return (c >= 0 && c <= 12 && r >= 0 && r <= 24) ? gs.levelData.brickKind[c][r] : 0;
}

// Whether a cell of the 12 x 20 brick field holds a brick; cells beyond it are open space (the
// score digits, for one, exist only for the field's cells).
inline bool holdsBrick(int c, int r) { return c >= 0 && c <= 11 && r >= 0 && r <= 19 && cellKind(c, r) > 0; }

// The clean background picture of the current level.
inline const Bitmap& background() { return gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)]; }
