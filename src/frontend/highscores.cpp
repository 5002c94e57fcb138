// The high-score table: reading highscores.dat, ranking new entries into it, the panel's list.
#include "frontend/highscores.h"

#include <algorithm>
#include <cstring>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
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
