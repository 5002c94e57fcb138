#pragma once

// Puts a new ball on the paddle when fewer than six are in play, then draws the last slot.
void addBall();
// Takes the ball of a slot out of the table, closes the gap and erases its picture.
void removeBall(int index);
// Draws the ball of a slot, its black pixels showing the brick or background under them.
void paintBall(int index);
// The frame's ball step: erase, repaint touched bricks, move every ball with its collisions.
void moveBalls();
// One ball's move for this frame from (moveStartX, moveStartY), with every bounce.
void testBall(int index);
// The slant clamps of a paddle hit: into 27..73 either way, 0 becoming +27.
void clampSlant(int& slant);
// Sub-steps the last collision pass took (the cost of a move; tests and benchmarks read it).
int lastSubStepCount();
