#pragma once
// The high-score table: reading it, ranking new entries into it, saving it and drawing it in the panel.
#include <cstdint>
#include <span>
#include <string>

#include "core/game_state.h"

// Reads highscores.dat into the table at start-up (the default table when there is none).
void readHighScores();
// When another level set was chosen since, reads its table in place of the one in memory.
void followChosenTable();
// The table that the bytes at the start of highscores.dat stand for: the default table when
// there are none, zeros after the bytes of a short file.
HighScoreRecord tableFromFile(const std::string& bytes);
// Where a score ranks: above the first entry with a smaller score (an equal score stays above
// the new one); 9 when it is not above entry 8.
int rankOf(const HighScoreRecord& t, const std::int32_t* score);
// Moves the entries from `rank` on one place down, the last dropping out, and puts the new one there.
void insertEntry(HighScoreRecord& t, int rank, const std::int32_t* name, const std::int32_t* score);
// What a save writes: the entries made here ranked, one after the other, into the table that the
// bytes of highscores.dat stand for now (another copy of the game may have saved since). `rank`
// gets the last entry's place, 0 when it ranked nowhere.
HighScoreRecord mergeHighScores(const std::string& onDisk, std::span<const HighScoreEntry> entries, int* rank);
// Keeps an entry just made for the next save, into the chosen level set's table.
void keepNewEntry(const HighScoreEntry& made);
// Ranks the entries made since the last save into the table as highscores.dat holds it now and
// writes it; false when it could not be saved (the entries then wait for the next save).
bool saveHighScores();
// The eight names and scores centred in the score panel, `offset` reference units below the
// title menu's places, the newest entry highlighted: those of the chosen level set's table.
void drawHighScoreList(int offset);
