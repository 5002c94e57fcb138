#pragma once

// Reads highscores.dat into the table at start-up (the default table when there is none).
void readHighScores();
// The eight names and scores centred in the score panel, `offset` reference units below the
// title menu's places, the newest entry highlighted.
void drawHighScoreList(int offset);
