#pragma once

// Ranks the score into the high-score table and shows the name entry screen.
void startNameEntry();
// The glyph under the mouse at window x during name entry.
void pickGlyph(int x);
// A click during name entry: type, rub out or finish.
void typeGlyph();
// Writes the high-score table to highscores.dat; false when it could not be saved.
bool saveHighScores();
