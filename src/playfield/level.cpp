#include "playfield/level.h"

#include <string>

#include "bonuses/bonuses.h"
#include "platform/files.h"
#include "platform/rng.h"
#include "shell/bitmap_text.h"
#include "shell/unit1.h"

namespace {

constexpr int kLevelRecordSize = static_cast<int>(sizeof(LevelRecord));

bool isBrick(int kind) { return kind >= 1 && kind <= 9; }

}  // namespace

void drawLevelCaption() {
    const int y = gs.panelTextTop + 50;
    paintstring(glyphs("LEVEL:"), 30, y, gs.panelArea, false);
    // One call per digit, 30 units apart; the units digit carries three blanks that wipe the digits
    // of a longer number drawn before. Numbers past 999 simply get more digits.
    const std::string digits = std::to_string(gs.level);
    int x = 180;
    for (size_t i = 0; i + 1 < digits.size(); ++i, x += 30) {
        const std::int32_t d = digits[i] - '0';
        paintstring(std::span<const std::int32_t>(&d, 1), x, y, gs.panelArea, false);
    }
    const std::int32_t last[4] = {digits.back() - '0', 10, 10, 10};
    paintstring(last, x, y, gs.panelArea, false);
}

void layBricks(bool load) {
    gs.bricksLeft = 0;
    if (load) {
        // The game only reads levels.dat, so a read-only file plays as well.
        plat::RecordFile levelFile;
        levelFile.assign("levels.dat");
        levelFile.reset(kLevelRecordSize, /*readOnly=*/true);
        if (levelFile.fileSize() < gs.level) {
            gs.level = 1;
            gs.backgroundIndex = 1;
            screen().draw(0, 0, gs.backgroundBitmap[1]);
        }
        LevelRecord record;
        if (levelFile.seek(gs.level - 1) && levelFile.read(&record)) gs.levelData = record;
        levelFile.close();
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
