// The paddle: its steps toward the mouse, its drawing and its height.
#include "playfield/paddle.h"

#include "core/motion.h"
#include "core/window_parts.h"
#include "playfield/field_geometry.h"

int paddleNext(int wanted, int from, int width) {
    // Clamp to the field first, then limit the speed: a paddle inside the field stays inside.
    int x = wanted;
    if (x < 0) x = 0;
    else if (x > gs.H - width) x = gs.H - width;
    if (x - from > gs.maxPaddleStep) x = from + gs.maxPaddleStep;
    else if (x - from < -gs.maxPaddleStep) x = from - gs.maxPaddleStep;
    return x;
}

void movePaddle() {
    const int kind = gs.paddleKind;
    const Bitmap& pic = gs.paddleBitmap[static_cast<size_t>(kind)];

    // A mouse that has stopped still asks for where it last was: the paddle goes on until it is there.
    if (gs.paddleAsked && !gs.demoMode) gs.paddleX = gs.askedPaddleX;
    if (gs.demoMode) {
        // Under the lowest falling ball that has not yet passed the paddle; the earlier slot wins a tie.
        int best = 0;
        for (int b = 1; b <= gs.ballCount; ++b) {
            if (gs.ballDirY[b] == 1 && gs.ballY[b] > best && gs.ballY[b] < gs.paddleY + padH(kind) + gs.ballSpeed[b]) {
                gs.paddleX = gs.ballX[b] - (padW(kind) - ballW()) / 2;
                best = gs.ballY[b];
            }
        }
    }

    gs.paddleX = paddleNext(gs.paddleX, gs.drawnPaddleX, padW(kind));
    gs.paddleStep = gs.paddleX - gs.drawnPaddleX;

    const bool unchanged = gs.paddleX == gs.drawnPaddleX && gs.paddleY == gs.drawnPaddleY && gs.drawnPaddleKind == kind;
    if (!unchanged && !gs.nameEntryActive) {
        const plat::Rect r{gs.drawnPaddleX, gs.drawnPaddleY, gs.drawnPaddleX + padW(gs.drawnPaddleKind),
                           gs.drawnPaddleY + padH(gs.drawnPaddleKind)};
        const MovingThingErased erasing;
        screen().copyRect(r, background(), r);
    }
    gs.drawnPaddleKind = kind;

    if (parts().gameTimer.enabled()) {
        const plat::Rect whole{0, 0, pic.width(), pic.height()};
        recordMotion(pic, whole, MotionKind::Paddle, gs.drawnPaddleX, gs.drawnPaddleY, gs.paddleX, gs.paddleY);
        const MovingThingDrawn moving;
        screen().drawSprite(gs.paddleX, gs.paddleY, pic, whole, background(), gs.paddleX, gs.paddleY);
    }
    gs.drawnPaddleX = gs.paddleX;
    gs.drawnPaddleY = gs.paddleY;
}
