// The paddle: clamp then limit, the step it reports, arriving where the mouse asked, erasing by the
// drawn kind, demo steering.
#include <gtest/gtest.h>

#include <vector>

#include "play_fixture.h"
#include "playfield/level_end.h"
#include "playfield/paddle.h"

namespace {

TEST(Paddle, AJumpAcrossTheWindowMovesAtMostOneStepPerFrame) {
    PlayField f;
    f.form().gameTimer.setEnabled(true);
    gs.paddleX = 0;
    gs.drawnPaddleX = 0;
    std::vector<int> steps;
    for (int frame = 0; frame < 8; ++frame) {
        gs.paddleX = 3 * 1023 / 4;  // where the mouse at the right edge asks for
        movePaddle();
        steps.push_back(gs.paddleStep);
    }
    EXPECT_EQ(steps, (std::vector<int>{150, 150, 150, 150, 56, 0, 0, 0}));
    EXPECT_EQ(gs.paddleX, 768 - padW(1));
    gs.paddleX = 600;
    movePaddle();
    EXPECT_EQ(gs.paddleStep, 600 - (768 - padW(1)));  // moving left: negative
    gs.paddleX = -40;
    movePaddle();
    EXPECT_EQ(gs.paddleX, 450);  // clamped to 0 first, then limited to one step
}

// One mouse jump and then a still hand: the paddle keeps going, a step a frame, until it is where the
// mouse asked, clamped to the field.
struct Arrival {
    int w, h, frameMs;
    bool rightwards;
};

class PaddleArrival : public ::testing::TestWithParam<Arrival> {};

TEST_P(PaddleArrival, OneJumpCarriesThePaddleAllTheWay) {
    const Arrival a = GetParam();
    PlayField f(a.w, a.h);
    f.form().gameTimer.setEnabled(true);
    gs.menuActive = false;                                  // in play: mouse moves steer the paddle
    gs.maxPaddleStep = 15000 / gs.scale * a.frameMs / 100;  // as the start-up test leaves it
    const int last = a.h - padW(1);
    const int from = a.rightwards ? 0 : last, to = a.rightwards ? last : 0;
    gs.drawnPaddleX = gs.paddleX = from;
    f.mouseMove(a.rightwards ? a.w - 1 : 0, 300);

    std::vector<int> steps;
    for (int frame = 0; frame < 40 && (steps.empty() || steps.back() != 0); ++frame) {
        movePaddle();
        steps.push_back(gs.paddleStep);
    }
    ASSERT_EQ(steps.back(), 0);
    steps.pop_back();
    const int full = (last + gs.maxPaddleStep - 1) / gs.maxPaddleStep;
    ASSERT_EQ(static_cast<int>(steps.size()), full);
    const int sign = a.rightwards ? 1 : -1;
    for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], sign * gs.maxPaddleStep) << "frame " << i;
    EXPECT_EQ(gs.paddleX, to);
    EXPECT_EQ(gs.drawnPaddleX, to);
}

INSTANTIATE_TEST_SUITE_P(ModesAndFrames, PaddleArrival,
                         ::testing::Values(Arrival{1024, 768, 100, true}, Arrival{1024, 768, 100, false},
                                           Arrival{1024, 768, 50, true}, Arrival{1024, 768, 50, false},
                                           Arrival{800, 600, 100, true}, Arrival{800, 600, 50, false},
                                           Arrival{640, 480, 100, false}, Arrival{640, 480, 50, true}));

TEST(Paddle, AStillMouseIsStillFollowedAndAGameStartForgetsIt) {
    PlayField f;
    f.form().gameTimer.setEnabled(true);
    gs.menuActive = false;
    gs.drawnPaddleX = gs.paddleX = 300;
    f.mouseMove(800, 300);  // asks for 600
    movePaddle();
    EXPECT_EQ(gs.paddleX, 450);
    // A narrower paddle caught in between changes nothing of where it is heading.
    gs.paddleKind = 3;
    movePaddle();
    EXPECT_EQ(gs.paddleX, 600);
    // A new move before the frame wins, as it always did.
    f.mouseMove(200, 300);  // asks for 150
    movePaddle();
    EXPECT_EQ(gs.paddleX, 450);
    // After a game over the paddle waits, centred, for the next move.
    gameOver();
    f.form().gameTimer.setEnabled(true);
    gs.nameEntryActive = false;
    gs.drawnPaddleX = gs.paddleX;
    movePaddle();
    movePaddle();
    EXPECT_EQ(gs.paddleX, (768 - padW(1)) / 2);
}

TEST(Paddle, ErasesWithTheDrawnKindAndDrawsOnlyWhileTheGameRuns) {
    PlayField f;
    f.form().gameTimer.setEnabled(true);
    const auto& bg = gs.backgroundBitmap[1];
    movePaddle();  // the first frame erases nothing (drawn kind 0)
    const int y = gs.paddleY + padH(1) / 2;
    EXPECT_EQ(f.pixel(gs.paddleX + padW(1) / 2, y), gs.paddleBitmap[1].pixel(padW(1) / 2, padH(1) / 2));
    // A narrower kind without movement: the old wide picture is erased, the new one drawn.
    gs.paddleKind = 3;
    movePaddle();
    EXPECT_EQ(gs.paddleStep, 0);
    EXPECT_EQ(f.pixel(gs.paddleX + padW(1) - 3, y), bg.pixel(gs.paddleX + padW(1) - 3, y));
    EXPECT_EQ(gs.drawnPaddleKind, 3);
    // With the game timer off nothing is drawn (the game has just ended).
    f.form().gameTimer.setEnabled(false);
    f.canvas().fillRect(plat::Rect{0, 0, 768, 768}, plat::rgb(1, 2, 3));
    gs.paddleX += 10;
    movePaddle();
    EXPECT_EQ(f.pixel(gs.paddleX + padW(3) - 3, y), plat::rgb(1, 2, 3));  // beyond the old picture: not drawn
}

TEST(Paddle, TheDemoCentresUnderTheLowestFallingBall) {
    PlayField f;
    gs.demoMode = true;
    gs.ballCount = 3;
    const int ys[4] = {0, 300, 500, 600};
    const int dirs[4] = {0, 1, 1, -1};  // the rising ball at 600 is ignored
    for (int b = 1; b <= 3; ++b) {
        gs.ballX[b] = 100 * b;
        gs.ballY[b] = ys[b];
        gs.ballDirY[b] = dirs[b];
        gs.ballSpeed[b] = 20;
    }
    gs.drawnPaddleX = gs.paddleX = 200 - (padW(1) - ballW()) / 2;
    movePaddle();
    EXPECT_EQ(gs.paddleX, 200 - (padW(1) - ballW()) / 2);
    // A ball already past the paddle is no longer followed.
    gs.ballY[2] = gs.paddleY + padH(1) + 20;
    movePaddle();
    EXPECT_EQ(gs.paddleX, 100 - (padW(1) - ballW()) / 2);
    gs.ballCount = 0;  // nothing falling: the paddle stays
    movePaddle();
    EXPECT_EQ(gs.paddleStep, 0);
}

}  // namespace
