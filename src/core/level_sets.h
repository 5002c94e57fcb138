#pragma once
// Level sets as the game plays them: the game's own "Zorblix" and the player's sets, which one is
// chosen (set= in settings.ini), and what a set from elsewhere must be to be taken in. The rules
// still read "levels.dat" and "highscores.dat"; the chosen set decides which files those are.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/level_record.h"

struct LevelSet {
    std::string name;
    std::int64_t levels = 0;  // whole levels in its file; -1 when it cannot be read
    bool readOnly = false;    // the game's own, never written
    bool chosen = false;
    std::int64_t best = 0;  // the best score of its table; 0 with no score yet
    std::string problem;    // why its file cannot be read
};

// At start-up, before the windows: a levels.dat of an earlier version becomes the set "My levels"
// (one line on `messages`), and the chosen set (settings.ini's set=, else "My levels" when there is
// one, else "Zorblix") gives "levels.dat" and "highscores.dat" their files. `levelsFile` is
// --levels FILE, which plays instead for the run, with the game's own table (a set's own, when
// FILE is one of the sets).
void startLevelSets(const std::string& levelsFile, std::FILE* messages = stderr);

// The game's own set first, then the player's in the order of their names.
std::vector<LevelSet> levelSets();
// The set played now ("" while --levels plays a file that is no set), and whether it is the
// game's own, which a change must copy first.
std::string chosenLevelSet();
bool chosenSetIsReadOnly();

// Each of these says in `message`, in one line, what it did or why it did nothing. Those that
// change which set is chosen save the choice in settings.ini.
bool chooseLevelSet(const std::string& name, std::string* message);
bool newLevelSet(const std::string& name, std::string* message);
bool copyLevelSet(const std::string& from, const std::string& to, std::string* message);
bool renameLevelSet(const std::string& from, const std::string& to, std::string* message);
// Moves the set aside to a backup; the chosen set goes back to the one a start would choose.
bool deleteLevelSet(const std::string& name, std::string* message);
// Takes in a set file from elsewhere, named after the file without its extension (a number after
// a name taken already), once every level of it passes: whole records, at most kMaxLevels, no
// damaged cell, and at least one level that can be cleared; the levels that cannot be are named
// in the message. Returns the new set's name. A dropped file comes here too.
std::optional<std::string> importLevelSet(const std::string& file, std::string* message);
// Writes a set, byte for byte, to a new file; an existing file is never overwritten.
bool exportLevelSet(const std::string& name, const std::string& file, std::string* message);
// Before the first change to a read-only set: a copy of it ("Zorblix (copy)", or with a number)
// becomes the chosen set, which the change then goes into. True, with no message, when the chosen
// set can be changed already.
bool copyChosenSetToChange(std::string* message);

// What keeps a level out of a set from elsewhere, in words naming the cell ("" when nothing):
// a kind outside 0..9, anything in the grids' cells outside the field, or a brick's points digit
// outside 0..100 (the editor sets none of these).
std::string levelProblem(const LevelRecord& rec);
