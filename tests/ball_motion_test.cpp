// Ball motion: the sub-step walk, wall and paddle bounces, the nudge, the resting ball.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "playfield/balls.h"

namespace {

// Plays one move of ball i. The start point is a single pair of fields with no slot per ball, so
// it is copied from ball i's own position right before each testBall.
void move(int i = 1) {
    gs.moveStartX = gs.ballX[i];
    gs.moveStartY = gs.ballY[i];
    testBall(i);
}

TEST(BallMotion, TheTwoWalksOfAFreeBall) {
    struct Case {
        int slant, dirY, x, y, subSteps;
    };
    // Slant sets how a move splits between the axes. Slant 50 going up covers 23 pixels on each
    // axis, 100 to 123 and 100 to 77. Slant 30 going down covers 14 across and 32 down, close to
    // 30:70. The sub-step count equals the horizontal distance in both, so at slant 30 a sub-step
    // can span more than one row.
    for (const Case c : {Case{50, -1, 123, 77, 23}, Case{30, 1, 114, 132, 14}}) {
        PlayField f;
        f.ball(100, 100, c.slant, c.dirY, 45);
        move();
        EXPECT_EQ(gs.ballX[1], c.x) << c.slant;
        EXPECT_EQ(gs.ballY[1], c.y) << c.slant;
        EXPECT_EQ(lastSubStepCount(), c.subSteps) << c.slant;
        EXPECT_EQ(gs.ballSlant[1], c.slant);  // nothing hit: nothing turned
    }
}

TEST(BallMotion, WallsStopTheMoveAndTurnTheBall) {
    PlayField f;
    // Marks the end of the sound log, so the check below sees only the first bounce. It has to
    // come before the two later bounces, which share this field.
    const size_t from = f.media().size();
    f.ball(2, 300, -50, -1, 45);
    move();
    EXPECT_EQ(gs.ballX[1], 0);
    EXPECT_EQ(gs.ballSlant[1], 50);
    EXPECT_GT(gs.ballY[1], 290);  // travelled no further than the bounce point
    EXPECT_EQ(f.playedSince(from), std::vector<std::string>{"wallPlayer"});

    // The right wall is measured from gs.H, the same value the full-screen fill further down uses
    // as the screen's height.
    const int right = gs.H - ballW() - 1;
    f.ball(right - 1, 300, 50, 1, 45);
    move();
    EXPECT_EQ(gs.ballX[1], right);  // held one pixel short of the last column
    EXPECT_EQ(gs.ballSlant[1], -50);

    f.ball(300, 1, 40, -1, 45);
    move();
    EXPECT_EQ(gs.ballY[1], 0);
    EXPECT_EQ(gs.ballDirY[1], 1);
}

// The paddle step is signed, positive to the right, and ballXFromPaddle runs from the paddle's
// left edge to the ball's, so it is negative when the ball overhangs the left end.
struct PaddleCase {
    int slant, paddleStep, ballXFromPaddle, wantSlant;
};

TEST(BallMotion, PaddleBounceSpinEndsAndClamps) {
    // A hit in the middle keeps the heading and subtracts 12 percent of the paddle step in whole
    // numbers (10 gives 1). A hit on the end facing the ball reverses the slant, then adds half
    // the step. The result is held to a size of 27 to 73 with its sign kept, so 80 becomes 73 and
    // -5 becomes -27.
    const PaddleCase cases[] = {
        {40, 10, 40, 39},    // middle, paddle moved right: 40 - 10*12/100
        {40, -20, -4, -50},  // heading right, caught on the left end: -40 + (-20)/2
        {-40, 20, 108, 50},  // heading left, caught on the right end
        {80, 0, 40, 73},    {10, 0, 40, 27},   {-5, 0, 40, -27},
        {-80, 0, 40, -73},  {30, 250, 40, 27},  // spin through zero: 30 - 30 = 0 becomes +27
    };
    for (const PaddleCase& c : cases) {
        PlayField f;
        gs.paddleStep = c.paddleStep;
        // Two pixels above contact, near enough for a move at speed 5 to reach the paddle.
        const int y = gs.paddleY - ballH() - 2;
        f.ball(gs.paddleX + c.ballXFromPaddle, y, c.slant, 1, 5);
        gs.score[7] = 0;
        move();
        EXPECT_EQ(gs.ballSlant[1], c.wantSlant) << c.slant << " step " << c.paddleStep;
        EXPECT_EQ(gs.ballDirY[1], -1);
        EXPECT_EQ(gs.ballY[1], gs.paddleY - ballH());
        EXPECT_EQ(f.scoreValue(), 1);  // a point per paddle hit
    }
}

TEST(BallMotion, PaddleBounceClampsTheSpeed) {
    // A paddle bounce holds the speed to 18 to 120; 45 lies inside that range and comes through
    // unchanged.
    for (auto [speed, want] : {std::pair{150, 120}, std::pair{5, 18}, std::pair{45, 45}}) {
        PlayField f;
        f.ball(gs.paddleX + 40, gs.paddleY - ballH() - 2, 40, 1, speed);
        move();
        EXPECT_EQ(gs.ballSpeed[1], want);
    }
}

TEST(BallMotion, ARisingBallPassesThePaddle) {
    PlayField f;
    // The ball starts level with the paddle's top and overlaps it, so only its upward direction
    // keeps it from bouncing.
    f.ball(gs.paddleX + 40, gs.paddleY, 40, -1, 10);
    move();
    EXPECT_EQ(gs.ballDirY[1], -1);
    EXPECT_LT(gs.ballY[1], gs.paddleY);
}

TEST(BallMotion, NudgeEveryPeriodByThreeAndKeptWithinRange) {
    PlayField f;
    gs.ballLaunched = false;  // turns without moves
    gs.ballCount = 1;
    gs.ballY[1] = 300;
    // Either sign of nudge is accepted. From 3 a nudge of -3 would give 0, and from 99 a nudge of
    // +3 would give 102; both fall outside 1 to 99, so there the slant may stay as it was.
    for (int start : {40, 3, -3, 99, -99}) {
        gs.ballSlant[1] = start;
        // Two short of the period: the first moveBalls only counts, the second completes the
        // period, nudges and resets the count to 0.
        gs.nudgeCount = gs.nudgePeriod - 2;
        moveBalls();
        EXPECT_EQ(gs.ballSlant[1], start);
        moveBalls();
        EXPECT_EQ(gs.nudgeCount, 0);
        const int d = gs.ballSlant[1] - start;
        EXPECT_TRUE(d == 3 || d == -3 || d == 0) << start;
        EXPECT_GE(std::abs(gs.ballSlant[1]), 1);
        EXPECT_LE(std::abs(gs.ballSlant[1]), 99);
        if (start == 40) {
            EXPECT_NE(d, 0);  // in range, the nudge always applies
        }
    }
}

TEST(BallMotion, ARestingBallFollowsThePaddleOneFrameBehindAndTouchesNoBrick) {
    PlayField f;
    gs.ballLaunched = false;
    gs.ballCount = 0;
    addBall();
    // The resting ball is centred on drawnPaddleX, not paddleX, which is where the one-frame lag
    // comes from.
    gs.drawnPaddleX = 100;
    f.brick(0, 0, 3, 1);
    moveBalls();
    EXPECT_EQ(gs.ballX[1], (padW(1) - ballW()) / 2 + 100);
    EXPECT_EQ(gs.ballY[1], gs.paddleY - ballH() - 1);
    EXPECT_EQ(gs.levelData.brickHits[0][0], 1);
}

TEST(BallTable, AddRemoveKeepTheTableCompact) {
    PlayField f;
    // Ball slots count from 1, so after this the two new balls take slots 1 and 2.
    gs.ballCount = 0;
    addBall();
    addBall();
    ASSERT_EQ(gs.ballCount, 2);
    EXPECT_EQ(gs.ballX[1], gs.ballX[2]);
    EXPECT_EQ(gs.ballY[1], gs.paddleY - ballH() - 1);
    for (int i = 1; i <= 2; ++i) {
        // The sign may be either, so only the size of the slant is checked.
        EXPECT_GE(std::abs(gs.ballSlant[i]), 27);
        EXPECT_LE(std::abs(gs.ballSlant[i]), 36);
        EXPECT_EQ(gs.ballDirY[i], -1);
        EXPECT_EQ(gs.ballSpeed[i], gs.startBallSpeed);
    }
    addBall();
    // Values addBall would not give, so the third ball can be recognised. Removing ball 1 must
    // shift the later ones down in order, which puts it in slot 2.
    gs.ballX[3] = 555;
    gs.ballSlant[3] = -44;
    removeBall(1);
    EXPECT_EQ(gs.ballCount, 2);
    EXPECT_EQ(gs.ballX[2], 555);
    EXPECT_EQ(gs.ballSlant[2], -44);
    while (gs.ballCount < 6) addBall();
    const int before[2] = {gs.ballX[6], gs.ballSlant[6]};
    addBall();  // the seventh adds nothing
    EXPECT_EQ(gs.ballCount, 6);
    EXPECT_EQ(gs.ballX[6], before[0]);
    EXPECT_EQ(gs.ballSlant[6], before[1]);
}

TEST(BallTable, TransparentPixelsShowTheBrickOrTheBackground) {
    PlayField f;
    const int cw = cellW(), ch = cellH();
    f.brick(2, 2, 4, 1);
    // The ball's first pixel lies 4 pixels left of and above the brick, its last one inside the
    // brick.
    f.ball(2 * cw - 4, 2 * ch - 4, 30, 1, 10);  // straddles the brick's top-left corner
    const auto& ballPic = gs.ballBitmap[1];
    // Colour 0 marks a transparent pixel. Both corners must be transparent, or the checks below
    // would read the ball's own colour.
    ASSERT_EQ(ballPic.pixel(0, 0), 0u);
    ASSERT_EQ(ballPic.pixel(ballW() - 1, ballH() - 1), 0u);
    paintBall(1);
    EXPECT_EQ(f.pixel(2 * cw - 4, 2 * ch - 4), gs.backgroundBitmap[1].pixel(2 * cw - 4, 2 * ch - 4));
    const int bx = 2 * cw - 4 + ballW() - 1, by = 2 * ch - 4 + ballH() - 1;
    EXPECT_EQ(f.pixel(bx, by), gs.brickBitmap[4].pixel(bx - 2 * cw, by - 2 * ch));
    f.form().invisibleTimer.setEnabled(true);  // hidden bricks show the background
    paintBall(1);
    EXPECT_EQ(f.pixel(bx, by), gs.backgroundBitmap[1].pixel(bx, by));
}

TEST(BallTable, EveryPixelOfABallAcrossCellsAndEdgesFollowsItsCell) {
    PlayField f;
    const int cw = cellW(), ch = cellH();
    f.brick(4, 6, 3, 1);
    f.brick(5, 7, 8, 1);
    f.brick(11, 0, 5, 1);
    // Each ball kind (their sizes differ), on a corner where four cells meet, on a column line, and
    // at the field's top-right corner, where the field ends in the score panel.
    const int places[][2] = {{5 * cw - 7, 7 * ch - 5}, {5 * cw - 3, 6 * ch + 4}, {12 * cw - 9, 0}, {12 * cw, 2}};
    for (int kind = 1; kind <= 6; ++kind)
        for (const auto& at : places) {
            gs.ballKind = kind;
            f.ball(at[0], at[1], 30, 1, 10);
            // Magenta everywhere first, so a pixel paintBall fails to cover, or paints outside the
            // ball, shows up.
            screen().fillRect(plat::Rect{0, 0, gs.W, gs.H}, plat::rgb(255, 0, 255));
            paintBall(1);
            const auto& pic = gs.ballBitmap[static_cast<size_t>(kind)];
            for (int j = 0; j < pic.height(); ++j)
                for (int i = 0; i < pic.width(); ++i) {
                    // Each pixel looks up its own cell, since one ball can lie over up to four. A
                    // brick's picture is read relative to its cell, the background by screen
                    // position.
                    const int x = at[0] + i, y = at[1] + j, c = x / cw, r = y / ch;
                    plat::Color want = pic.pixel(i, j);
                    if (want == 0)
                        want = cellKind(c, r) > 0
                                   ? gs.brickBitmap[static_cast<size_t>(cellKind(c, r))].pixel(x - c * cw, y - r * ch)
                                   : gs.backgroundBitmap[1].pixel(x, y);
                    ASSERT_EQ(f.pixel(x, y), want)
                        << "kind " << kind << " at " << at[0] << "," << at[1] << " pixel " << i << "," << j;
                }
            // Nothing around the ball.
            EXPECT_EQ(f.pixel(at[0] - 1, at[1] + 1), plat::rgb(255, 0, 255));
            EXPECT_EQ(f.pixel(at[0] + pic.width(), at[1] + 1), plat::rgb(255, 0, 255));
        }
}

TEST(BallTable, RemovingTheOnlyBallLeavesTheBackground) {
    PlayField f;
    f.brick(3, 5, 2, 2);
    const int x = 3 * cellW() + 5, y = 5 * cellH() + 3;
    f.ball(x, y, 30, 1, 10);
    // Painted first, so that removeBall has something to erase.
    paintBall(1);
    removeBall(1);
    EXPECT_EQ(gs.ballCount, 0);
    // This pixel is 7 across and 5 down inside the brick's cell, yet the background is expected
    // there, not the brick's picture.
    EXPECT_EQ(f.pixel(x + 2, y + 2), gs.backgroundBitmap[1].pixel(x + 2, y + 2));
}

}  // namespace
