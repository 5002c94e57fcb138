// The ball table and ball motion: adding, copying, removing, moving and drawing balls.
#include "playfield/balls.h"

#include <algorithm>
#include <cstdlib>

#include "core/motion.h"
#include "core/sound_cues.h"
#include "core/window_parts.h"
#include "platform/rng.h"
#include "playfield/collision.h"
#include "playfield/field_geometry.h"
#include "playfield/level_end.h"
#include "playfield/scoring.h"

namespace {

int g_subSteps = 0;

void eraseRect(int x, int y, int w, int h) {
    const plat::Rect r{x, y, x + w, y + h};
    screen().copyRect(r, background(), r);
}

// Slants leave 27..73 only through the nudge; keep them where the sub-step walk can end.
void nudge(int i) {
    const int step = (plat::Random(2) * 2 - 1) * 3;
    const int slant = gs.ballSlant[i] + step;
    if (std::abs(slant) >= 1 && std::abs(slant) <= 99) gs.ballSlant[i] = slant;
}

void paddleBounce(int index, int& t, int& cx, int& cy) {
    t = kMoveEnds;
    playCue(Cue::Paddle);
    const std::int32_t one = 1;
    increaseScore(std::span<const std::int32_t>(&one, 1));
    const int half = ballW() / 2;
    int& slant = gs.ballSlant[index];
    if ((cx < gs.paddleX + half && slant > 0) || (cx > gs.paddleX + padW(gs.paddleKind) - half && slant < 0))
        slant = -slant + gs.paddleStep / 2;  // caught on an end while heading for the middle: sent back
    else slant = slant - gs.paddleStep * gs.paddleSpin / 100;
    clampSlant(slant);
    int& speed = gs.ballSpeed[index];
    if (speed > gs.maxBallSpeed) speed = gs.maxBallSpeed;
    else if (speed < gs.minBallSpeed) speed = gs.minBallSpeed;
    cy = gs.paddleY - ballH();
    gs.ballDirY[index] = -1;
}

}  // namespace

int lastSubStepCount() { return g_subSteps; }

void clampSlant(int& s) {
    const int m = gs.minSlant;
    if (s > 100 - m) s = 100 - m;
    else if (s < m - 100) s = m - 100;
    else if (s >= 0 && s <= m - 1) s = m;
    else if (s >= -m + 1 && s <= 0) s = -m;
}

void addBall() {
    if (gs.ballCount < 6) {
        const int n = ++gs.ballCount;
        gs.ballX[n] = (padW(gs.paddleKind) - ballW()) / 2 + gs.paddleX;
        gs.ballY[n] = gs.paddleY - ballH() - 1;
        gs.ballDirY[n] = -1;
        gs.ballSpeed[n] = gs.startBallSpeed;
        const int m = plat::Random(gs.maxStartSlant - gs.minSlant + 1) + gs.minSlant;
        const int s = plat::Random(2) * 2 - 1;
        gs.ballSlant[n] = m * s;
    }
    paintBall(gs.ballCount);
}

void removeBall(int index) {
    const int x = gs.ballX[index], y = gs.ballY[index];
    for (int s = index + 1; s <= gs.ballCount; ++s) {
        gs.ballX[s - 1] = gs.ballX[s];
        gs.ballY[s - 1] = gs.ballY[s];
        gs.ballSpeed[s - 1] = gs.ballSpeed[s];
        gs.ballSlant[s - 1] = gs.ballSlant[s];
        gs.ballDirY[s - 1] = gs.ballDirY[s];
    }
    --gs.ballCount;
    const Bitmap& drawn = gs.ballBitmap[static_cast<size_t>(gs.drawnBallKind)];
    keepUntilEnd(drawn, plat::Rect{0, 0, drawn.width(), drawn.height()}, MotionKind::Ball, x, y);
    eraseRect(x, y, ballW(), ballH());
}

void paintBall(int index) {
    const Bitmap& ball = gs.ballBitmap[static_cast<size_t>(gs.ballKind)];
    const int bx = gs.ballX[index], by = gs.ballY[index];
    const int cw = cellW(), ch = cellH();
    const bool bricksShown = !parts().invisibleTimer.enabled();
    const Bitmap& bg = background();
    Bitmap& out = screen();
    const MovingThingDrawn moving;
    // Straight onto the screen, only the part of the ball on it (where x and y are never negative),
    // a row at a time in runs that lie in one grid cell: the cell decides what the transparent
    // pixels show, a brick's pixels or the background's.
    const int i0 = std::max(0, -bx), i1 = std::min(ball.width(), out.width() - bx);
    const int j0 = std::max(0, -by), j1 = std::min(ball.height(), out.height() - by);
    if (i0 >= i1 || j0 >= j1) return;
    for (int j = j0; j < j1; ++j) {
        const int y = by + j, r = y / ch;
        const plat::Color* ink = ball.data() + static_cast<size_t>(j) * ball.width();
        plat::Color* line = out.data() + static_cast<size_t>(y) * out.width();
        for (int i = i0; i < i1;) {
            const int c = (bx + i) / cw, n = std::min(i1, (c + 1) * cw - bx) - i;
            const int k = cellKind(c, r);
            const bool brick = k >= 1 && bricksShown;
            const Bitmap& under = brick ? gs.brickBitmap[static_cast<size_t>(k)] : bg;
            // Where the run lies in `under`; beyond it a transparent pixel stays black.
            const int ux = brick ? bx + i - c * cw : bx + i, uy = brick ? y - r * ch : y;
            const int a = std::clamp(-ux, 0, n), b = std::clamp(under.width() - ux, a, n);
            const plat::Color* from = ink + i;
            plat::Color* to = line + (bx + i);
            std::copy(from, from + a, to);
            if (uy >= 0 && uy < under.height() && a < b)
                plat::composePixels(to + a, from + a, under.data() + static_cast<size_t>(uy) * under.width() + (ux + a),
                                    b - a);
            else std::copy(from + a, from + b, to + a);
            std::copy(from + b, from + n, to + b);
            i += n;
        }
    }
    out.markDirty(plat::Rect{bx + i0, by + j0, bx + i1, by + j1});
}

void moveBalls() {
    const Bitmap& drawn = gs.ballBitmap[static_cast<size_t>(gs.drawnBallKind)];
    {
        // Taken away as the frame begins, with the holes that cuts into bricks mended at once.
        const MovingThingErased erasing;
        for (int i = 1; i <= gs.ballCount; ++i) eraseRect(gs.ballX[i], gs.ballY[i], drawn.width(), drawn.height());
        if (!parts().invisibleTimer.enabled()) {
            // The erase above cut holes into the bricks the balls touched last frame.
            for (int c = 0; c <= 11; ++c)
                for (int r = 0; r <= 19; ++r) {
                    const int k = gs.levelData.brickKind[c][r];
                    if (gs.touchedCells[c][r] && k > 0)
                        screen().draw(c * gs.H / 12, r * gs.H / 24, gs.brickBitmap[static_cast<size_t>(k)]);
                }
        }
    }

    const int n = gs.ballCount;
    int removed = 0;
    for (int j = 1; j <= n; ++j) {
        const int i = j - removed;
        gs.drawnBallKind = gs.ballKind;
        gs.moveStartX = gs.ballX[i];
        gs.moveStartY = gs.ballY[i];
        if (++gs.nudgeCount == gs.nudgePeriod) {
            nudge(i);
            gs.nudgeCount = 0;
        }
        if (gs.ballLaunched) testBall(i);
        const Bitmap& ball = gs.ballBitmap[static_cast<size_t>(gs.ballKind)];
        const plat::Rect whole{0, 0, ball.width(), ball.height()};
        // The end-level bonus can take the count below zero before this test sees it.
        if (gs.bricksLeft <= 0) {
            recordVanishing(ball, whole, MotionKind::Ball, gs.moveStartX, gs.moveStartY, gs.ballX[i], gs.ballY[i]);
            levelEnd();
            return;
        }
        if (gs.ballY[i] >= gs.H) {
            recordVanishing(ball, whole, MotionKind::Ball, gs.moveStartX, gs.moveStartY, gs.ballX[i], gs.ballY[i]);
            lostBall(i);
            if (gs.ballCount > 0) ++removed;
        } else if (!gs.ballLaunched) {
            const int last = gs.ballCount;
            gs.ballX[last] = (padW(gs.paddleKind) - ballW()) / 2 + gs.drawnPaddleX;
            gs.ballY[last] = gs.paddleY - ballH() - 1;
        }
        const int p = j - removed;
        if (p >= 1 && p <= gs.ballCount) {
            // Only the ball that just moved: after a lost ball the one before is painted again.
            if (p == i)
                recordMotion(ball, whole, gs.ballLaunched ? MotionKind::Ball : MotionKind::RestingBall, gs.moveStartX,
                             gs.moveStartY, gs.ballX[p], gs.ballY[p]);
            paintBall(p);
        }
    }
}

void testBall(int index) {
    for (auto& col : gs.touchedCells)
        for (bool& cell : col) cell = false;
    const int x0 = gs.moveStartX, y0 = gs.moveStartY, scale = gs.scale;
    auto xAt = [&](int t) { return x0 + (gs.ballSlant[index] * t * scale) / 10000; };
    auto yAt = [&](int t) {
        return y0 + ((100 - std::abs(gs.ballSlant[index])) * t * scale / 10000) * gs.ballDirY[index];
    };
    int t = 0;
    int cx = x0, cy = y0;
    g_subSteps = 0;
    const int H = gs.H;
    while (t <= gs.ballSpeed[index]) {
        // One sub-step: on to the first t at which both coordinates have changed.
        while (xAt(t) == cx || yAt(t) == cy) ++t;
        ++g_subSteps;
        cx = xAt(t);
        cy = yAt(t);
        bool leftBounce = false;
        if (cx <= 0 && gs.ballSlant[index] < 0) {
            t = kMoveEnds;
            playCue(Cue::Wall);
            cx = 0;
            gs.ballSlant[index] = -gs.ballSlant[index];
            leftBounce = true;
        }
        if (!leftBounce && cx >= H - ballW() - 1 && gs.ballSlant[index] > 0) {
            t = kMoveEnds;
            playCue(Cue::Wall);
            cx = H - ballW() - 1;
            gs.ballSlant[index] = -gs.ballSlant[index];
        }
        if (cy <= 0 && gs.ballDirY[index] == -1) {
            t = kMoveEnds;
            playCue(Cue::Wall);
            cy = 0;
            gs.ballDirY[index] = 1;
        }
        // The vertical window uses paddle 1's height whatever the kind; the horizontal one the kind's width.
        if (gs.ballDirY[index] == 1 && gs.paddleY - ballH() <= cy && cy <= gs.paddleY + padH(1) - ballH()) {
            notePaddleReach(gs.paddleX);  // where the picture must have the paddle as the ball arrives
            if (gs.paddleX - ballW() <= cx && cx <= gs.paddleX + padW(gs.paddleKind)) paddleBounce(index, t, cx, cy);
        }
        brickTest(index, t, cx, cy);
    }
    gs.ballX[index] = cx;
    gs.ballY[index] = cy;
}
