#include "playfield/balls.h"

// Ball motion and collisions arrive with the play field; until then a frame moves no ball.
void moveBalls() {}
