#pragma once

// Ranks the score into the high-score table and shows the name entry screen.
void startNameEntry();
// The glyph under the mouse at window x during name entry.
void pickGlyph(int x);
// A click during name entry: type, rub out or finish.
void typeGlyph();
// Ranks the entries made since the last save into the table as highscores.dat holds it now and
// writes it; false when it could not be saved (the entries then wait for the next save).
bool saveHighScores();
