#pragma once

// The frame's ball step: erase, repaint touched bricks, move every ball with its collisions.
void moveBalls();
