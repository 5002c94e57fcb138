#pragma once

// Every ball and falling bonus taken off the field, each erased.
void clearField();
// What a ball's turn in moveBalls can lead to: the level end, a lost ball, the game over.
void levelEnd();
// The ball of slot i has dropped out of the field.
void lostBall(int i);
void gameOver();
// The life icons in the score panel, life 1 the lowest.
void drawLifeIcon(int n);
void eraseLifeIcon(int n);
