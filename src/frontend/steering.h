#pragma once
// Steering without the mouse: held keys and a game controller's stick or d-pad.

// At the start of each frame of play: asks the paddle to move by what is held now, within the
// paddle's speed limit. Nothing held, nothing asked: the mouse steers as ever.
void steerPaddle();
