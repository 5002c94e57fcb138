#include "playfield/paddle.h"

// The paddle arrives with the play field; until then a frame leaves it alone.
void movePaddle() {}
