// The high-score table: reading highscores.dat and drawing the list in the title panel.
#include "frontend/highscores.h"

#include <algorithm>
#include <cstring>

#include "core/bitmap_text.h"
#include "core/window_parts.h"
#include "platform/files.h"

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

void readHighScores() {
    const char* name = "highscores.dat";
    // A FIFO, a device or a directory at the name is left as it is and gives the default table.
    std::string bytes;
    if (plat::readFileStart(name, sizeof(HighScoreRecord), &bytes, nullptr) == plat::FileState::Missing)
        plat::createEmptyFile(name);  // so that the first save finds it
    gs.highScoreTable = tableFromFile(bytes);
}

void drawHighScoreList(int offset) {
    for (int i = 1; i <= 8; ++i) {
        const bool hi = (i == gs.newEntryRank);
        paintstring(gs.highScoreTable.names[i - 1], gs.centreX, gs.panelTextTop + 60 * i + offset, gs.panelArea, hi);
        paintstring(gs.highScoreTable.scores[i - 1], gs.centreX, gs.panelTextTop + 60 * i + 30 + offset, gs.panelArea,
                    hi);
    }
}
