// The level file and the brick field: reading a level, laying its bricks, removing one.
#include "playfield/level.h"

#include <cstdio>
#include <string>

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "core/bitmap_text.h"
#include "core/run_record.h"
#include "core/window_parts.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/rng.h"

namespace {

constexpr int kLevelRecordSize = static_cast<int>(sizeof(LevelRecord));

bool isBrick(int kind) { return kind >= 1 && kind <= 9; }

// What the level file's reading has said once this run, not to say again at every level.
// Each is the file it was said of: another level set chosen since is told of afresh.
struct Told {
    std::string tooManyLevels;
    std::string shippedInstead;
} g_told;

// The levels a file holds for play: its whole records, but no more than kMaxLevels.
std::int64_t levelCount(plat::RecordFile& file) {
    const std::int64_t count = file.fileSize();
    if (count <= kMaxLevels) return count;
    if (g_told.tooManyLevels != file.path()) {
        std::fprintf(stderr, "zorblix: %s holds %lld levels; only the first %lld are played\n", file.path().c_str(),
                     static_cast<long long>(count), static_cast<long long>(kMaxLevels));
        g_told.tooManyLevels = file.path();
    }
    return kMaxLevels;
}

// Opens the player's levels.dat, or the shipped levels when the player's file cannot be read
// (a FIFO, a device or a directory at its name counts as unreadable) or has no level with a
// brick to destroy: such a file would otherwise end a level every frame, forever. Returns the
// number of levels to play.
std::int64_t openLevels(plat::RecordFile& file) {
    file.assign("levels.dat");
    std::string why;
    if (file.reset(kLevelRecordSize, /*readOnly=*/true)) {
        LevelRecord rec;
        const std::int64_t count = levelCount(file);
        for (std::int64_t n = 0; n < count && file.seek(n) && file.read(&rec); ++n) {
            clearDamagedCells(rec);
            if (hasBrickToDestroy(rec)) return count;
        }
        why = file.path() + " has no level with a brick to destroy";
    } else {
        why = file.lastError();
    }
    if (g_told.shippedInstead != file.path()) {
        std::fprintf(stderr, "zorblix: %s; playing the shipped levels\n", why.c_str());
        g_told.shippedInstead = file.path();
    }
    file.assignPath(plat::dataDir() + "/levels.dat");
    file.reset(kLevelRecordSize, /*readOnly=*/true);
    return levelCount(file);
}

}  // namespace

void drawLevelCaption() {
    const int y = gs.panelTextTop + 50;
    const std::string digits = std::to_string(gs.level);
    const int n = static_cast<int>(digits.size());
    if (n >= 4) {
        // Past 999 the number does not fit behind "LEVEL:" where it belongs: the caption moves to
        // the panel's left edge and the digits close up so that the whole number shows.
        paintstring(glyphs("LEVEL:"), 0, y, gs.panelArea, false);
        GlyphString g;
        for (char ch : digits) g.push_back(ch - '0');
        paintstring(g, (gs.W / 4) * gs.scale / 100 - 25 * n - 3, y, gs.panelArea, false);
        gs.levelCaptionMoved = true;
        return;
    }
    if (gs.levelCaptionMoved) {
        paintstring(glyphs(" "), 0, y, gs.panelArea, false);  // wipe the moved caption's first letter
        gs.levelCaptionMoved = false;
    }
    paintstring(glyphs("LEVEL:"), 30, y, gs.panelArea, false);
    // One call per digit, 30 units apart; the units digit carries three blanks that wipe the
    // digits of a longer number drawn there before.
    int x = 180;
    for (int i = 0; i + 1 < n; ++i, x += 30) {
        const std::int32_t d = digits[static_cast<size_t>(i)] - '0';
        paintstring(std::span<const std::int32_t>(&d, 1), x, y, gs.panelArea, false);
    }
    const std::int32_t last[4] = {digits.back() - '0', 10, 10, 10};
    paintstring(last, x, y, gs.panelArea, false);
}

void layBricks(bool load) {
    gs.bricksLeft = 0;
    if (load && run::playback()) {
        // A recorded game plays the levels it was played with, whatever the file holds now.
        const run::Event* e = run::playback()->pull(run::Kind::Level);
        if (!e) {
            run::playback()->broken = true;
        } else {
            if (e->b) {
                gs.level = 1;
                gs.backgroundIndex = 1;
                screen().draw(0, 0, gs.backgroundBitmap[1]);
            }
            gs.levelData = run::playback()->record().levels[static_cast<size_t>(e->a)];
        }
    } else if (load) {
        bool wrapped = false;
        // The game only reads levels.dat, so a read-only file plays as well.
        plat::RecordFile levelFile;
        if (openLevels(levelFile) < gs.level) {
            wrapped = true;
            gs.level = 1;
            gs.backgroundIndex = 1;
            screen().draw(0, 0, gs.backgroundBitmap[1]);
        }
        LevelRecord record;
        if (levelFile.seek(gs.level - 1) && levelFile.read(&record)) {
            clearDamagedCells(record);
            gs.levelData = record;
        }
        levelFile.close();
        run::recorder().noteLevel(gs.levelData, wrapped);
    }
    Bitmap& out = screen();
    for (int c = 0; c <= 11; ++c) {
        for (int r = 0; r <= 19; ++r) {
            const int k = gs.levelData.brickKind[c][r];
            if (!isBrick(k)) continue;  // kinds outside 0..9 come only from a damaged file: empty
            if (gs.levelData.brickHits[c][r] > 0) ++gs.bricksLeft;
            const Bitmap& b = gs.brickBitmap[static_cast<size_t>(k)];
            out.draw(c * b.width(), r * b.height(), b);
        }
    }
    drawLevelCaption();
}

void removeBrick(int col, int row) {
    const int H = gs.H;
    const plat::Rect cell{col * H / 12, row * H / 24, (col + 1) * H / 12, (row + 1) * H / 24};
    screen().copyRect(cell, gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)], cell);
    const int r = plat::Random(100);
    if (r < gs.bonusChance && isBrick(gs.levelData.brickKind[col][row])) addBonus(col, row);
    gs.levelData.brickKind[col][row] = 0;
    gs.levelData.brickHits[col][row] = 0;
}

void rebuildScreen() {
    eraseMissile();
    layBricks(false);
    parts().invisibleTimer.setEnabled(false);
}

void resetLevelNotices() { g_told = Told{}; }
