#pragma once
// The games behind the high scores: one record per entry of a table, kept in replays/ beside the
// table's file as <table>-<rank>.zrun, following the table through every save.
#include <optional>
#include <string>

#include "core/game_state.h"
#include "core/run_record.h"

// The record of the game an entry just made stands for, kept for that entry at the next save.
void keepReplayFor(const HighScoreEntry& made, run::Record record);
// After `table` was written to `tableFile`: each entry gets the record that claims its name and
// score (its own, or one kept for an entry just made), files of ranks with none are removed, and
// nothing else is written. `pendingSaved`: the kept records were for this table and go now.
void followTable(const std::string& tableFile, const HighScoreRecord& table, bool pendingSaved);
// Where the record of entry `rank` of the table in `tableFile` is kept.
std::string replayFile(const std::string& tableFile, int rank);
// The shown table's record of entry `rank`, when it has one that reads; why not otherwise.
std::optional<run::Record> replayOf(int rank, std::string& why);

// Held for the whole of a save of the table and its records, so two copies of the game saving at
// once take turns with both.
class ReplaysLock {
public:
    explicit ReplaysLock(const std::string& tableFile);
    ~ReplaysLock();
    ReplaysLock(const ReplaysLock&) = delete;
    ReplaysLock& operator=(const ReplaysLock&) = delete;

private:
    int fd_ = -1;
};
