#pragma once
// Smooth motion: the play field's moving things shown on their way between two rule frames. The
// canvas stays the rules' own picture; what the window shows over it is an overlay of small
// rectangles.

// Shows the last rule frame's balls, paddle, bonuses and missile `permille` thousandths of the way
// from where they stood when the frame began to where it drew them. At 1000 (or when the frame
// did something no straight path shows, or something was drawn since) the window shows the
// canvas exactly.
void presentMotion(int permille);

// How far along to show the last frame at a refresh: the last refresh before the next frame shows
// it whole, and the first one after a frame already shows a refresh's worth of way.
int motionPermille(long long msToNextFrame, int frameMs, int refreshMs);
