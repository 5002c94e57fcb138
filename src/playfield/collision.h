#pragma once

// The brick test of one sub-step of a ball's move: the four corners against the grid, bricks
// worn down or broken, and the ball turned. May end the move (t := 9999) and move the point.
void brickTest(int index, int& t, int& cx, int& cy);
