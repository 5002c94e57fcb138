// What a ball's turn can end in: the next level, a lost ball or life, the game over.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "playfield/balls.h"
#include "playfield/level_end.h"

namespace {

// A game in play: three lives with their icons, one ball, a level with one brick.
struct InPlay : PlayField {
    // Sets the state of a running game directly instead of going through the title menu. The game
    // timer and ballLaunched are switched on so that tests can see a lost life or a game over
    // switch them off.
    InPlay() {
        gs.menuActive = false;
        gs.lives = 3;
        gs.fontBitmap = &gs.charsetBitmap;
        for (int n = 1; n <= 3; ++n) drawLifeIcon(n);
        form().gameTimer.setEnabled(true);
        gs.ballLaunched = true;
    }
    // Fills slots 1 to n, as slot 0 is not used here. Three balls stand at x 140, 180 and 220,
    // moving down; a y beyond gs.H makes them lost at the next moveBalls().
    void balls(int n, int y) {
        gs.ballCount = n;
        for (int i = 1; i <= n; ++i) {
            gs.ballX[i] = 100 + 40 * i;
            gs.ballY[i] = y;
            gs.ballSlant[i] = 30;
            gs.ballDirY[i] = 1;
            gs.ballSpeed[i] = 10;
        }
    }
    // Samples only the centre pixel of icon n and compares it with the centre of paddle picture 1.
    // Icons are centred in the panel, which starts at x = gs.H, and are stacked upwards, so icon 1
    // is the lowest.
    bool iconShown(int n) {
        const int x = gs.H + (gs.W / 4 - padW(1)) / 2 + padW(1) / 2;
        const int y = gs.H - (padH(1) + gs.H / 100) * n + padH(1) / 2;
        return pixel(x, y) == gs.paddleBitmap[1].pixel(padW(1) / 2, padH(1) / 2);
    }
};

TEST(LevelEnd, TheLastBrickEndsTheLevelAndLaterBallsAreNotMoved) {
    InPlay f;
    f.brick(5, 10, 3, 1, 10);
    gs.bricksLeft = 1;
    f.balls(2, 500);
    // Ball 1 rises into the last brick.
    gs.ballX[1] = 5 * 64 + 20;
    // Row 10 covers y 320 to 351. The ball starts at 354, just under it, and a speed of 10 carries
    // it into the brick within one turn.
    gs.ballY[1] = 11 * 32 + 2;
    gs.ballDirY[1] = -1;
    gs.backgroundIndex = 6;
    gs.paddleKind = 2;
    gs.ballKind = 4;
    moveBalls();
    EXPECT_EQ(gs.level, 2);
    EXPECT_EQ(gs.backgroundIndex, 1);  // after the sixth comes the first again
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_EQ(gs.ballKind, 1);
    EXPECT_EQ(gs.paddleKind, 1);
    EXPECT_FALSE(gs.ballLaunched);  // in a game the next level starts with the ball resting
    EXPECT_GT(gs.bricksLeft, 0);    // level 2 of the shipped file
    EXPECT_EQ(gs.lives, 3);
}

TEST(LostBall, TwoOfThreeLostInOneFrameCostNoLife) {
    InPlay f;
    f.balls(3, 700);
    // The lost balls lie on both sides of the survivor, so closing the gap left by slot 1 must
    // neither skip the ball in slot 3 nor drop the middle one.
    gs.ballY[1] = gs.H + 5;
    gs.ballY[3] = gs.H + 5;
    gs.ballY[2] = 300;
    gs.ballDirY[2] = -1;
    moveBalls();
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_EQ(gs.lives, 3);
    EXPECT_GT(gs.ballX[1], 180);  // the middle ball, now in slot 1, moved up and right
    EXPECT_LT(gs.ballY[1], 300);
}

TEST(LostBall, TheLastBallCostsALifeAndANewOneRests) {
    InPlay f;
    // The constructor has already drawn three icons; only the first two matter here. The life lost
    // is number 2, so icon 2 must go and icon 1 must stay.
    gs.lives = 2;
    EXPECT_TRUE(f.iconShown(1));
    EXPECT_TRUE(f.iconShown(2));
    f.balls(1, gs.H + 1);
    // Remembers how long the media log is, so that only sounds played by this turn are compared.
    const size_t from = f.media().size();
    moveBalls();
    EXPECT_EQ(gs.lives, 1);
    EXPECT_TRUE(f.iconShown(1));
    EXPECT_FALSE(f.iconShown(2));
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_FALSE(gs.ballLaunched);
    // The resting ball leaves one free pixel row between its lower edge and the paddle.
    EXPECT_EQ(gs.ballY[1], gs.paddleY - ballH() - 1);
    EXPECT_EQ(f.playedSince(from), std::vector<std::string>{"lostBallPlayer"});
}

TEST(LostBall, TheDemoNeverLoses) {
    InPlay f;
    gs.demoMode = true;
    f.balls(1, gs.H + 1);
    moveBalls();
    EXPECT_EQ(gs.lives, 3);
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_TRUE(gs.ballLaunched);
}

TEST(LostBall, LosingAllBallsAtOnceCostsOneLife) {
    InPlay f;
    // All three balls are below the field in the same turn, so a life taken per ball would leave
    // none.
    f.balls(3, 9999);
    moveBalls();
    EXPECT_EQ(gs.lives, 2);
    EXPECT_EQ(gs.ballCount, 1);
}

TEST(LostBall, ALostLifeEndsTheInvisiblePeriodAndTheMissile) {
    InPlay f;
    f.form().invisibleTimer.setEnabled(true);
    gs.missileY = 300;
    gs.missileX = 50;
    gs.missileKind = 1;
    f.balls(1, gs.H + 1);
    moveBalls();
    EXPECT_FALSE(f.form().invisibleTimer.enabled());
    EXPECT_EQ(gs.missileY, 0);
}

// Gives all eight entries the same score, so the eighth is known without sorting. Digits are
// stored with the units at index 7: 1500 becomes 1, 5, 0, 0 at indexes 4 to 7, with zeros before
// them.
void setScores(int entries, int score) {
    for (int e = 0; e < 8; ++e)
        for (int d = 7, v = entries; d >= 0; --d, v /= 10) gs.highScoreTable.scores[e][d] = v % 10;
    for (int d = 7, v = score; d >= 0; --d, v /= 10) gs.score[d] = v % 10;
}

TEST(GameOver, ATieOrLessWithTheEighthEntryShowsGameOverOnTheTitle) {
    for (int score : {1500, 1499}) {
        InPlay g;
        setScores(1500, score);
        gs.lives = 1;
        g.balls(1, gs.H + 1);
        moveBalls();
        EXPECT_EQ(gs.lives, 0);
        EXPECT_FALSE(g.form().gameTimer.enabled());
        EXPECT_TRUE(gs.menuActive);
        EXPECT_FALSE(gs.nameEntryActive);
        EXPECT_TRUE(g.form().demoTimer.enabled());
        EXPECT_EQ(gs.newEntryRank, 0);
        EXPECT_EQ(gs.paddleX, (gs.H - padW(1)) / 2);
        EXPECT_EQ(gs.fontBitmap, &gs.charsetBitmap);
        // "GAME OVER" in the big font at the top of the field.
        const int cw = gs.bigCharsetBitmap.width() / 44;
        // "GAME OVER" is nine characters wide, counting the space, and is centred over the square
        // field.
        const int left = (gs.H - 9 * cw) / 2;
        int ink = 0;
        for (int x = left; x < left + cw; ++x)
            for (int y = 10; y < 10 + gs.bigCharsetBitmap.height(); ++y)
                ink += g.pixel(x, y) == gs.bigCharsetBitmap.pixel(17 /*G*/ * cw + x - left, y - 10) &&
                       gs.bigCharsetBitmap.pixel(17 * cw + x - left, y - 10) != 0;
        // Only non-black pixels that match the letter are counted, so an empty area cannot pass.
        EXPECT_GT(ink, 20);
    }
}

TEST(GameOver, ABetterScoreThanTheEighthEntryGoesToTheNameEntry) {
    InPlay g;
    setScores(1500, 1501);
    gs.lives = 1;
    g.balls(1, gs.H + 1);
    moveBalls();
    EXPECT_TRUE(gs.nameEntryActive);
    EXPECT_FALSE(gs.menuActive);
    // The demo timer must stay off here, unlike after a score that misses the table.
    EXPECT_FALSE(g.form().demoTimer.enabled());
}

}  // namespace
