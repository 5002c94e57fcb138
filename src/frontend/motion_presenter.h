#pragma once
// Smooth motion: the play field's moving things shown on their way between two rule frames. The
// canvas stays the rules' own picture; what the window shows over it is an overlay of small
// rectangles.

// Shows the last rule frame's balls, paddle, bonuses and missile `permille` thousandths of the way
// from where they stood when the frame began to where it drew them. At 1000 (or when the frame
// did something no straight path shows, or something was drawn since) the window shows the
// canvas exactly, but for the paddle when `paddleAhead`: it heads from where it was last shown
// to where the next frame will put it, as the player steers it now, arriving with that frame.
void presentMotion(int permille, bool paddleAhead = true);

// How many pictures show one frame's way at `fps` pictures a second, the last of them the frame's
// own picture; and how far along the picture `elapsedMs` after the frame is. The pictures are
// evenly spaced, the first at the frame itself, so every step is as long and the paddle moves
// as soon as the frame has run.
int motionSteps(int frameMs, int fps);
int motionPermille(long long elapsedMs, int frameMs, int steps);
