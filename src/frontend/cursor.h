#pragma once
// The game window's mouse handlers and the cursor the game draws on the title menu.
#include "platform/forms.h"

// The game window's mouse handlers: the cursor on the title menu, the paddle in play, the glyph
// choice during the name entry, and the right press that pauses.
void mouseMove(unsigned shift, int x, int y);
void mouseDown(plat::MouseButton button, unsigned shift, int x, int y);
void mouseUp(plat::MouseButton button, unsigned shift, int x, int y);

// Redraws the game's own cursor in the score panel and updates the button highlights.
void paintCursor();
// Restores the panel under the cursor where it was last drawn.
void removeCursor();
// Whether the hot point of the cursor, where it was last drawn, is over menu button n.
bool cursorOver(int n);

// Keys and controllers on the title menu: the drawn hand steps to the next button shown (step 1)
// or the one before (-1), in reading order, lighting it as the mouse would.
void stepMenuHand(int step);
// A button is lit under the hand: a press would act on it.
bool handOnButton();
