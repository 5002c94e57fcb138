#pragma once
// The line on the title menu that tells a newcomer how to begin, in the game's font. It is drawn
// over the canvas, never into it: the canvas stays the rules' picture.

// Shows it (two lines) at the foot of the field, naming the keyboard's keys or the controller's buttons as
// the player last used one or the other; again with the other's names when that changes.
void showTitleLine();
void hideTitleLine();
bool titleLineShown();
// What it says now.
const char* titleLineText();
