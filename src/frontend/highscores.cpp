#include "frontend/highscores.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"
#include "shell/bitmap_text.h"
#include "shell/unit1.h"

namespace {

void defaultTable() {
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) {
            gs.highScoreTable.names[e][k] = gs.letterTable[27];  // full stops
            gs.highScoreTable.scores[e][k] = 0;
        }
}

}  // namespace

void readHighScores() {
    const char* name = "highscores.dat";
    const std::string path = plat::resolvePath(name);
    if (!plat::fileExists(name)) {
        // Created empty so that the first save finds it.
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    }
    // A short file gives the bytes it has; the rest of the table keeps its zeros.
    unsigned char buf[sizeof(HighScoreRecord)] = {};
    size_t got = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
    }
    if (got == 0) {
        defaultTable();
        return;
    }
    std::memcpy(&gs.highScoreTable, buf, sizeof buf);
}

void drawHighScoreList(int offset) {
    for (int i = 1; i <= 8; ++i) {
        const bool hi = (i == gs.newEntryRank);
        paintstring(gs.highScoreTable.names[i - 1], gs.centreX, gs.panelTextTop + 60 * i + offset, gs.panelArea, hi);
        paintstring(gs.highScoreTable.scores[i - 1], gs.centreX, gs.panelTextTop + 60 * i + 30 + offset,
                    gs.panelArea, hi);
    }
}
