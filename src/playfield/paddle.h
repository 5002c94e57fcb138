#pragma once

// The frame's paddle step: clamp, limit, erase and draw.
void movePaddle();

// Where the paddle goes next when asked for `wanted` from where it stands (`from`): inside the
// field for a paddle `width` wide, then no further than its speed limit. The frame's move, the keys'
// and a stick's steering and the smooth motion's look ahead all go by it.
int paddleNext(int wanted, int from, int width);
