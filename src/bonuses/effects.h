#pragma once

// Applies the effect of a caught bonus of a kind 1..24; any other kind does nothing.
void processBonus(int kind);
// The end of the ghost-ball period (its timer's handler): the ball turns ordinary again.
void resetBall6();
