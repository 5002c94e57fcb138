// The high-score table: reading highscores.dat, ranking new entries into it, the panel's list.
#include "frontend/highscores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
#include "frontend/play.h"
#include "frontend/score_replays.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "playfield/scoring.h"

HighScoreRecord tableFromFile(const std::string& bytes) {
    HighScoreRecord t{};
    if (bytes.empty()) {
        for (int e = 0; e < 8; ++e)
            for (int k = 0; k < 8; ++k) t.names[e][k] = gs.letterTable[27];  // full stops
        return t;
    }
    std::memcpy(&t, bytes.data(), std::min(bytes.size(), sizeof t));
    return t;
}

int rankOf(const HighScoreRecord& t, const std::int32_t* score) {
    int rank = 1;
    while (rank <= 8 && compareScores(t.scores[rank - 1], score) >= 0) ++rank;
    return rank;
}

void insertEntry(HighScoreRecord& t, int rank, const std::int32_t* name, const std::int32_t* score) {
    for (int e = 8; e > rank; --e) {
        std::copy_n(t.names[e - 2], 8, t.names[e - 1]);
        std::copy_n(t.scores[e - 2], 8, t.scores[e - 1]);
    }
    std::copy_n(name, 8, t.names[rank - 1]);
    std::copy_n(score, 8, t.scores[rank - 1]);
}

HighScoreRecord mergeHighScores(const std::string& onDisk, std::span<const HighScoreEntry> entries, int* rank) {
    HighScoreRecord table = tableFromFile(onDisk);
    *rank = 0;
    for (const HighScoreEntry& e : entries) {
        *rank = rankOf(table, e.score);
        if (*rank <= 8) insertEntry(table, *rank, e.name, e.score);
        else *rank = 0;
    }
    return table;
}

namespace {

// The file the table in memory was read from: the chosen level set's.
std::string g_tableFile;

}  // namespace

void readHighScores() {
    const char* name = "highscores.dat";
    g_tableFile = plat::resolvePath(name);
    // A FIFO, a device or a directory at the name is left as it is and gives the default table.
    std::string bytes;
    if (plat::readFileStart(name, sizeof(HighScoreRecord), &bytes, nullptr) == plat::FileState::Missing)
        plat::createEmptyFile(name);  // so that the first save finds it
    gs.highScoreTable = tableFromFile(bytes);
}

void followChosenTable() {
    if (plat::resolvePath("highscores.dat") == g_tableFile) return;
    readHighScores();
    gs.newEntryRank = 0;  // the lit entry was another set's
}

void drawHighScoreList(int offset) {
    followChosenTable();
    for (int i = 1; i <= 8; ++i) {
        const bool hi = (i == gs.newEntryRank);
        paintstring(gs.highScoreTable.names[i - 1], gs.centreX, gs.panelTextTop + 60 * i + offset, gs.panelArea, hi);
        paintstring(gs.highScoreTable.scores[i - 1], gs.centreX, gs.panelTextTop + 60 * i + 30 + offset, gs.panelArea,
                    hi);
    }
}

namespace {

// The table the entries not yet saved belong to: the level set played when they were made, even
// when another one has been chosen since.
std::string g_unsavedTable;

}  // namespace

void keepNewEntry(const HighScoreEntry& made) {
    const std::string table = plat::resolvePath("highscores.dat");
    // Entries of a set played before wait no longer: they go to their own table first, and when
    // that still fails they cannot share a save with this one.
    if (!gs.unsavedEntries.empty() && g_unsavedTable != table && !saveHighScores()) {
        std::fprintf(stderr, "zorblix: %zu high score%s of another level set given up: %s cannot be written\n",
                     gs.unsavedEntries.size(), gs.unsavedEntries.size() == 1 ? "" : "s", g_unsavedTable.c_str());
        gs.unsavedEntries.clear();
    }
    if (gs.unsavedEntries.empty()) g_unsavedTable = table;
    gs.unsavedEntries.push_back(made);
    // The game that made it, when it was recorded (the last game from START).
    run::Record& game = lastGameRecord();
    if (!game.events.empty() && std::equal(game.score, game.score + 8, made.score))
        keepReplayFor(made, std::move(game));
    game = run::Record{};
}

bool saveHighScores() {
    // The entries made here are ranked into the table as the file holds it now, read under the
    // file's lock: another copy of the game may have saved since this one started, and neither
    // may lose the other's entries. A file that cannot be read is never overwritten; the entries
    // then wait in memory for the next save.
    HighScoreRecord table{};
    int rank = 0;
    auto rankIn = [&](const std::string& current) {
        table = mergeHighScores(current, gs.unsavedEntries, &rank);
        return std::string(reinterpret_cast<const char*>(&table), sizeof table);
    };
    std::string err;
    const std::string shown = plat::resolvePath("highscores.dat");
    const std::string file = gs.unsavedEntries.empty() || g_unsavedTable.empty() ? shown : g_unsavedTable;
    // The table and the records beside it change together, one copy of the game at a time.
    const ReplaysLock lock(file);
    if (!plat::updateFileAtomicallyAt(file, sizeof table, rankIn, &err)) {
        std::fprintf(stderr, "zorblix: high scores not saved: %s\n", err.c_str());
        return false;
    }
    followTable(file, table, true);
    if (file != shown) {
        gs.unsavedEntries.clear();  // saved into their own set's table; the one shown is another's
        return true;
    }
    gs.highScoreTable = table;
    if (!gs.unsavedEntries.empty()) gs.newEntryRank = rank;
    gs.unsavedEntries.clear();
    return true;
}
