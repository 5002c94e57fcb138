// A ball against the bricks: the corners it touches, the bounce, the hit and the brick's end.
#include "playfield/collision.h"

#include <cstdlib>
#include <limits>

#include "core/sound_cues.h"
#include "core/window_parts.h"
#include "platform/rng.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"
#include "playfield/scoring.h"

namespace {

void deflectLeft(int& slant) {
    const int J = gs.cornerJitter;
    const int R = plat::Random(2 * J + 1);
    slant = R - std::abs(slant) - J;
    if (slant > -gs.minSlant) slant = -gs.minSlant;
    else if (slant < gs.minSlant - 100) slant = gs.minSlant - 100;
}

void deflectRight(int& slant) {
    const int J = gs.cornerJitter;
    const int R = plat::Random(2 * J + 1);
    slant = R + std::abs(slant) - J;
    if (slant < gs.minSlant) slant = gs.minSlant;
    else if (slant > 100 - gs.minSlant) slant = 100 - gs.minSlant;
}

}  // namespace

void brickTest(int index, int& t, int& cx, int& cy) {
    const int col0 = cx / cellW(), row0 = cy / cellH();
    if (col0 < 0 || col0 > 11 || row0 < 0 || row0 > 19) return;
    const int col1 = (cx + ballW()) / cellW();
    const int row1 = (cy + ballW()) / cellH();  // the vertical extent also uses the ball's width

    bool flag[4] = {};  // TL, TR, BR, BL
    const int cols[4] = {col0, col1, col1, col0};
    const int rows[4] = {row0, row0, row1, row1};
    for (int k = 0; k < 4; ++k) {
        if (cellKind(cols[k], rows[k]) <= 0) continue;
        gs.touchedCells[cols[k]][rows[k]] = true;
        // A kind-6 ball passes through bricks that can be destroyed.
        if (!(gs.ballKind == 6 && gs.levelData.brickHits[cols[k]][rows[k]] > 0)) flag[k] = true;
    }
    const bool TL = flag[0], TR = flag[1], BR = flag[2], BL = flag[3];
    if (!TL && !TR && !BR && !BL) return;
    if (BL && !TL && !TR && !BR && t > gs.ballSpeed[index]) return;

    t = kMoveEnds;
    bool D = false;
    for (int c = 0; c <= 11; ++c) {
        for (int r = 0; r <= 19; ++r) {
            if (!gs.touchedCells[c][r]) continue;
            const int k = gs.levelData.brickKind[c][r];
            int& h = gs.levelData.brickHits[c][r];
            playCue(brickCue(k));
            D = false;
            if (gs.ballKind == 2 || (gs.ballKind == 3 && h > 0)) {
                if (h < 1) ++gs.bricksLeft;  // not counted, and about to go
                h = 0;
            } else if (gs.ballKind != 6) {
                D = true;
                // An unbreakable brick wears further, but a damaged file's lowest value stays.
                if (h > std::numeric_limits<int>::min()) --h;
            }
            if (h == 0 && gs.ballKind != 6) {
                increaseScore(gs.levelData.brickScore[c][r]);
                removeBrick(c, r);
                --gs.bricksLeft;
            }
        }
    }
    // A kind-3 ball that has just broken bricks flies on.
    if (gs.ballKind == 3 && !D) return;

    int& slant = gs.ballSlant[index];
    int& dirY = gs.ballDirY[index];
    const int n = TL + TR + BR + BL;
    if (n == 4) return;
    if (n == 3) {
        if (!BL) dirY = 1, deflectLeft(slant);
        else if (!BR) dirY = 1, deflectRight(slant);
        else if (!TR) dirY = -1, deflectRight(slant);
        else dirY = -1, deflectLeft(slant);
        return;
    }
    if (n == 1) {
        if (TL) dirY = 1, deflectRight(slant);
        else if (TR) dirY = 1, deflectLeft(slant);
        else if (BL) dirY = -1, deflectRight(slant);
        else dirY = -1, deflectLeft(slant);
        return;
    }
    if (TL && TR) {
        ++cy;
        dirY = 1;
    } else if (BL && BR) {
        dirY = -1;
    } else if (TR && BR) {
        slant = -std::abs(slant);
    } else if (TL && BL) {
        slant = std::abs(slant);
    } else {  // diagonal
        dirY = -dirY;
        slant = -slant;
    }
}
