#pragma once

// Redraws the game's own cursor in the score panel and updates the button highlights.
void paintCursor();
// Restores the panel under the cursor where it was last drawn.
void removeCursor();
// Whether the hot point of the cursor, where it was last drawn, is over menu button n.
bool cursorOver(int n);
