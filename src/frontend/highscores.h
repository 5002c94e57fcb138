#pragma once
// The high-score table: reading it and drawing it in the panel.
#include <string>

#include "core/game_state.h"

// Reads highscores.dat into the table at start-up (the default table when there is none).
void readHighScores();
// The table that the bytes at the start of highscores.dat stand for: the default table when
// there are none, zeros after the bytes of a short file.
HighScoreRecord tableFromFile(const std::string& bytes);
// The eight names and scores centred in the score panel, `offset` reference units below the
// title menu's places, the newest entry highlighted.
void drawHighScoreList(int offset);
