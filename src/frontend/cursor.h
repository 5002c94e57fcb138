#pragma once
// The game window's mouse handlers and the cursor the game draws on the title menu.
#include <span>

#include "platform/forms.h"

// What every screen of the game window does with the mouse before its own part: the cursor's place
// follows the mouse in every mode (the hand is the mouse's again), and its picture shows a press.
// Returns the mouse's x as the cursor takes it (a drag held left of the window counts as its edge).
// `direct`: the hand's hot point goes exactly under the pointer (held to the panel), not the
// rules' quarter of the window's width.
int trackMouse(int x, int y, bool direct = false);
void cursorPressed(plat::MouseButton button);
void cursorReleased();

// Redraws the game's own cursor in the score panel and updates the button highlights.
void paintCursor();
// Restores the panel under the cursor where it was last drawn.
void removeCursor();
// Whether the hot point of the cursor, where it was last drawn, is over menu button n.
bool cursorOver(int n);

// A place the hand may step to besides the buttons: the panel's rows top..bottom (window pixels),
// the hand at their middle.
struct HandStop {
    int top, bottom;
};
// Keys and controllers on the title menu: the drawn hand steps to the next button shown (step 1)
// or the one before (-1), in reading order with `rows`, lighting it as the mouse would.
void stepMenuHand(int step, std::span<const HandStop> rows = {});
// A button is lit under the hand: a press would act on it.
bool handOnButton();
