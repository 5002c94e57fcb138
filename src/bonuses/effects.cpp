// What each of the 24 bonuses does when the paddle catches it, and the end of the ghost ball.
#include "bonuses/effects.h"

#include "core/window_parts.h"
#include "platform/rng.h"
#include "playfield/balls.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"
#include "playfield/level_end.h"

namespace {

// Each ball gets up to two copies at its own place, with a slant spread as a corner hit would.
void multiBall() {
    const int parents = gs.ballCount;
    for (int p = 1; p <= parents; ++p)
        for (int copy = 0; copy < 2; ++copy) {
            if (gs.ballCount >= 6) continue;
            const int m = ++gs.ballCount;
            gs.ballX[m] = gs.ballX[p];
            gs.ballY[m] = gs.ballY[p];
            gs.ballDirY[m] = gs.ballDirY[p];
            gs.ballSpeed[m] = gs.ballSpeed[p];
            const int d = plat::Random(gs.cornerJitter);
            const int s = plat::Random(2) * 2 - 1;
            gs.ballSlant[m] = gs.ballSlant[p] + d * s;
            clampSlant(gs.ballSlant[m]);
        }
    if (gs.ballCount >= 1) paintBall(gs.ballCount);
}

// A brick taken out by an effect: counted if it had to be destroyed, no points and no sound.
void wipeBrick(int c, int r) {
    if (gs.levelData.brickHits[c][r] > 0) --gs.bricksLeft;
    removeBrick(c, r);
}

void raisePaddle() {
    if (gs.paddleY <= gs.paddleMinY) return;
    gs.paddleY -= padH(1);
    const int r = gs.paddleY / cellH();
    if (r < 0 || r > 19) return;  // still below the bricks
    for (int c = 0; c <= 11; ++c)
        if (gs.levelData.brickKind[c][r] > 0) wipeBrick(c, r);
}

void lowerPaddle() {
    if (gs.paddleY < gs.paddleMaxY) gs.paddleY += padH(1);
}

void scaleBallSpeeds(int num, int den) {
    for (int b = 1; b <= gs.ballCount; ++b) {
        int& v = gs.ballSpeed[b];
        v = v * num / den;
        if (num > den && v > gs.maxBallSpeed) v = gs.maxBallSpeed;
        if (num < den && v < gs.minBallSpeed) v = gs.minBallSpeed;
    }
}

void extraLife() {
    if (gs.demoMode) return;
    ++gs.lives;
    drawLifeIcon(gs.lives);
}

// The balls are sent below the field; the next moveBalls loses them, costing one life at most.
void loseAllBalls() {
    for (int b = 1; b <= gs.ballCount; ++b) gs.ballY[b] = kBelowTheField;
    screen().draw(0, 0, background());
    layBricks(false);
}

void removeKindNine() {
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r)
            if (gs.levelData.brickKind[c][r] == 9) wipeBrick(c, r);
}

void invisibleBricks() {
    screen().draw(0, 0, background());
    // A running period keeps its schedule: a second bonus does not lengthen it.
    parts().invisibleTimer.setEnabled(true);
}

// Every brick, unbreakable ones included, becomes an ordinary one that counts toward the level end.
void convertBricks(int kind, int hits, int points) {
    LevelRecord& L = gs.levelData;
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r) {
            if (L.brickKind[c][r] <= 0) continue;
            if (L.brickHits[c][r] <= 0) ++gs.bricksLeft;
            L.brickKind[c][r] = kind;
            L.brickHits[c][r] = hits;
            for (int d = 7, p = points; d >= 0; --d, p /= 10) L.brickScore[c][r][d] = p % 10;
            screen().draw(c * gs.H / 12, r * gs.H / 24, gs.brickBitmap[static_cast<size_t>(kind)]);
        }
}

void ballSixFor20s() {
    gs.ballKind = 6;
    parts().ball6Timer.setEnabled(true);
}

}  // namespace

void processBonus(int kind) {
    switch (kind) {
        case 1: multiBall(); break;
        case 2: raisePaddle(); break;
        case 3: lowerPaddle(); break;
        case 4: gs.ballKind = 2; break;
        case 5: gs.ballKind = 3; break;
        case 6: gs.ballKind = 1; break;
        case 7: gs.paddleKind = gs.paddleKind == 3 ? 1 : 2; break;
        case 8: gs.paddleKind = gs.paddleKind == 2 ? 1 : 3; break;
        case 9: scaleBallSpeeds(150, 100); break;
        case 10: scaleBallSpeeds(100, 150); break;
        case 11: extraLife(); break;
        case 12: loseAllBalls(); break;
        case 13: gs.bricksLeft = 0; break;  // the next ball turn ends the level
        case 14: gs.ballKind = 4; break;
        case 15: gs.ballKind = 5; break;
        case 16: removeKindNine(); break;
        case 17: invisibleBricks(); break;
        case 18: gs.paddleKind = 4; break;
        case 19: gs.paddleKind = 5; break;
        case 20: gs.paddleKind = 6; break;
        case 21: convertBricks(3, 1, 10); break;
        case 22: convertBricks(1, 4, 200); break;
        case 23: layBricks(true); break;
        case 24: ballSixFor20s(); break;
        default: break;
    }
}

void resetBall6() {
    if (gs.ballKind == 6) gs.ballKind = 1;
    parts().ball6Timer.setEnabled(false);
}
