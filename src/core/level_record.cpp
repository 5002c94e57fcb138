// What the game's rules make of a level record, whatever file it came from.
#include "core/level_record.h"

namespace {

bool isBrick(int kind) { return kind >= 1 && kind <= 9; }

}  // namespace

bool hasBrickToDestroy(const LevelRecord& rec) {
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r)
            if (isBrick(rec.brickKind[c][r]) && rec.brickHits[c][r] > 0) return true;
    return false;
}

void clearDamagedCells(LevelRecord& rec) {
    for (int c = 0; c < 13; ++c)
        for (int r = 0; r < 25; ++r)
            if (c > 11 || r > 19 || rec.brickKind[c][r] < 0 || rec.brickKind[c][r] > 9) {
                rec.brickKind[c][r] = 0;
                rec.brickHits[c][r] = 0;
            }
}
