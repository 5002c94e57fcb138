// What each of the 24 bonus kinds does when the paddle catches it, and what it draws at once.
#include <gtest/gtest.h>

#include <cstring>

#include "bonuses/bonuses.h"
#include "bonuses/effects.h"
#include "platform/rng.h"
#include "play_fixture.h"
#include "playfield/balls.h"
#include "playfield/level.h"
#include "playfield/level_end.h"

namespace {

// A game in play with a clean field on screen, no balls, and no bonus released by a brick.
struct Effects : PlayField {
    Effects() {
        // Both timers are switched off so that the game advances only through the processBonus,
        // moveBonuses and moveBalls calls a test makes itself.
        form().gameTimer.setEnabled(false);
        form().demoTimer.setEnabled(false);
        gs.bonusChance = 0;
        gs.ballCount = 0;
        gs.ballKind = 1;
        gs.paddleKind = 1;
        gs.paddleX = 400;
        gs.paddleY = gs.paddleHomeY;
        gs.fontBitmap = &gs.charsetBitmap;
        gs.demoMode = false;
        gs.menuActive = false;
        // The field is painted last with the clean background, so cellBare holds for each cell
        // until a test or a bonus draws there.
        screen().draw(0, 0, background());
    }
    // Slots count from 1, so the count is raised before it is used as the index. Nothing here
    // checks the limit of six balls; callers stay within it.
    void addTestBall(int x, int y, int slant, int dirY, int speed) {
        const int n = ++gs.ballCount;
        gs.ballX[n] = x;
        gs.ballY[n] = y;
        gs.ballSlant[n] = slant;
        gs.ballDirY[n] = dirY;
        gs.ballSpeed[n] = speed;
    }
    // All 64 x 32 pixels must match the brick picture exactly. Black pixels count too, unlike in
    // sprites, where black lets the background through.
    bool cellShows(int c, int r, int kind) {
        const Bitmap& b = gs.brickBitmap[static_cast<size_t>(kind)];
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 64; ++i)
                if (pixel(c * 64 + i, r * 32 + j) != b.pixel(i, j)) return false;
        return true;
    }
    bool cellBare(int c, int r) {
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 64; ++i)
                if (pixel(c * 64 + i, r * 32 + j) != background().pixel(c * 64 + i, r * 32 + j)) return false;
        return true;
    }
};

// A seed whose first two draws are the copy's spread d = Random(cornerJitter) and sign s.
std::uint32_t seedGiving(int d, int s) {
    // The search ends only if the pair can occur: d must lie in 0 to gs.cornerJitter - 1 and s
    // must be -1 or +1, since Random(2) * 2 - 1 maps 0 to -1 and 1 to +1. It leaves the generator
    // two draws further on, so the caller has to set the returned seed again before using it.
    for (std::uint32_t seed = 1;; ++seed) {
        plat::setRandSeed(seed);
        const int rd = plat::Random(gs.cornerJitter);
        const int rs = plat::Random(2) * 2 - 1;
        if (rd == d && rs == s) return seed;
    }
}

TEST(BonusKinds, BallKindPaddleKindLevelEndAndKindsOutsideTheRange) {
    struct Case {
        int kind, ballKind, paddleKind, bricksLeft;
    };
    // From ball kind 6, paddle kind 2 and five bricks to go.
    const Case cases[] = {
        {4, 2, 2, 5},  {5, 3, 2, 5},  {6, 1, 2, 5},  {14, 4, 2, 5}, {15, 5, 2, 5}, {18, 6, 4, 5},
        {19, 6, 5, 5}, {20, 6, 6, 5}, {13, 6, 2, 0}, {0, 6, 2, 5},  {25, 6, 2, 5}, {-1, 6, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Effects f;
        // The starting kinds differ from every kind these bonuses can set, so an assignment always
        // shows: ball kind 6 is none of 1 to 5, and paddle kind 2 is none of 4 to 6.
        gs.ballKind = 6;
        gs.paddleKind = 2;
        gs.bricksLeft = 5;
        gs.lives = 3;
        f.addTestBall(100, 300, 40, -1, 45);
        const size_t from = f.media().size();
        processBonus(c.kind);
        EXPECT_EQ(gs.ballKind, c.ballKind);
        EXPECT_EQ(gs.paddleKind, c.paddleKind);
        EXPECT_EQ(gs.bricksLeft, c.bricksLeft);
        EXPECT_EQ(gs.ballCount, 1);
        EXPECT_EQ(gs.ballSpeed[1], 45);
        EXPECT_EQ(gs.paddleY, gs.paddleHomeY);
        EXPECT_EQ(gs.lives, 3);
        EXPECT_EQ(f.scoreValue(), 0);
        EXPECT_TRUE(f.playedSince(from).empty());
        // Ball kind 6 was set by hand above, which must not start its timer; that is left to bonus
        // 24, just as the invisible period is left to bonus 17.
        EXPECT_FALSE(f.form().invisibleTimer.enabled());
        EXPECT_FALSE(f.form().ball6Timer.enabled());
    }
}

TEST(BonusPaddleForms, Kinds7And8FromEveryPaddleKind) {
    struct Case {
        int from, after7, after8;
    };
    // The two bonuses step in opposite directions along the row 3, 1, 2 and stop at its ends: 7
    // leads from 3 to 1 to 2, and 8 leads back. From kinds 4 to 6 there is no middle step; 7 gives
    // 2 and 8 gives 3 at once.
    const Case cases[] = {{1, 2, 3}, {2, 2, 1}, {3, 1, 3}, {4, 2, 3}, {5, 2, 3}, {6, 2, 3}};
    Effects f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        gs.paddleKind = c.from;
        processBonus(7);
        EXPECT_EQ(gs.paddleKind, c.after7);
        gs.paddleKind = c.from;
        processBonus(8);
        EXPECT_EQ(gs.paddleKind, c.after8);
    }
}

TEST(MultiBall, EachBallGetsUpToTwoCopiesAndSixIsTheLimit) {
    struct Case {
        int balls;
        std::vector<int> parents;  // the parent of each new slot, in slot order
    };
    // Copies are handed out ball by ball, and fresh copies are not copied again. With three balls,
    // ball 1 gets two, ball 2 gets one, and the limit of six leaves nothing for ball 3.
    const Case cases[] = {{1, {1, 1}}, {2, {1, 1, 2, 2}}, {3, {1, 1, 2}}, {6, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balls);
        Effects f;
        for (int i = 1; i <= c.balls; ++i)
            f.addTestBall(60 + 90 * i, 300 + 10 * i, i % 2 ? 50 : -50, i % 2 ? -1 : 1, 40 + i);
        processBonus(1);
        // The total is both the expected count and the number of the last filled slot, which the
        // drawing check below relies on.
        const int total = c.balls + static_cast<int>(c.parents.size());
        ASSERT_EQ(gs.ballCount, total);
        for (int m = c.balls + 1; m <= total; ++m) {
            const int p = c.parents[static_cast<size_t>(m - c.balls - 1)];
            SCOPED_TRACE(testing::Message() << "copy in slot " << m << " of ball " << p);
            EXPECT_EQ(gs.ballX[m], gs.ballX[p]);
            EXPECT_EQ(gs.ballY[m], gs.ballY[p]);
            EXPECT_EQ(gs.ballDirY[m], gs.ballDirY[p]);
            EXPECT_EQ(gs.ballSpeed[m], gs.ballSpeed[p]);
            // Only the slant may differ from the parent's. The parents start at 50 or -50, so a
            // shift of up to 14 gives 36 to 64 in size, within the 27 to 73 range of the clamps
            // tested next, and no clamp blurs this check.
            EXPECT_LE(std::abs(gs.ballSlant[m] - gs.ballSlant[p]), 14);
        }
        // The absolute value is enough here because odd balls start with slant 50 and even ones
        // with -50.
        for (int i = 1; i <= c.balls; ++i) EXPECT_EQ(std::abs(gs.ballSlant[i]), 50);  // parents untouched
        // Only the last slot is drawn at once (with six balls, slot 6 is drawn again).
        const Bitmap& ball = gs.ballBitmap[1];
        // The screen is compared only where the ball picture has ink; under its black pixels the
        // background remains.
        const int bx = gs.ballX[total], by = gs.ballY[total];
        bool drawn = true;
        for (int j = 0; j < ball.height(); ++j)
            for (int i = 0; i < ball.width(); ++i)
                if (ball.pixel(i, j) != 0 && f.pixel(bx + i, by + j) != ball.pixel(i, j)) drawn = false;
        EXPECT_TRUE(drawn);
    }
}

TEST(MultiBall, CopiesTakeThePaddleHitClamps) {
    struct Case {
        int parent, d, s, copy;
    };
    // The sum of parent slant and signed spread is held to a size of 27 to 73 on its side of zero:
    // 70 + 10 = 80 becomes 73, 20 - 10 = 10 becomes 27, and -20 + 10 = -10 becomes -27. A sum of
    // exactly 0, from 10 - 10, goes to 27. The last two cases, 50 - 14 = 36 and -40 + 3 = -37, are
    // in range and stay as they are.
    const Case cases[] = {
        {70, 10, +1, 73}, {62, 13, +1, 73},   {-70, 10, -1, -73}, {10, 10, -1, 27},
        {20, 10, -1, 27}, {-20, 10, +1, -27}, {50, 14, -1, 36},   {-40, 3, +1, -37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent << " + " << c.d * c.s);
        Effects f;
        f.addTestBall(300, 300, c.parent, -1, 45);
        // The seed is set right before the bonus so that its first two draws, the known ones, go
        // to the copy in slot 2. Slot 3 uses later draws, so its slant is not checked.
        plat::setRandSeed(seedGiving(c.d, c.s));
        processBonus(1);
        ASSERT_EQ(gs.ballCount, 3);
        EXPECT_EQ(gs.ballSlant[2], c.copy);
    }
}

TEST(BonusPaddleMoves, RaiseThreeTimesCrushingTheRowItReachesThenNoMore) {
    Effects f;
    f.brick(0, 19, 3, 1, 10);
    f.brick(3, 19, 5, 2, 10);
    f.brick(5, 19, 9, 0, 10);  // never counted
    f.brick(11, 19, 9, -1, 10);
    f.brick(4, 18, 3, 1, 10);
    // Counts the bricks just placed. Those with hits above 0 count, here columns 0 and 3 of row 19
    // and column 4 of row 18, which makes three; hits of 0 or -1 do not.
    layBricks(false);
    ASSERT_EQ(gs.bricksLeft, 3);
    const size_t from = f.media().size();
    const int ph = padH(1);
    processBonus(2);
    processBonus(2);
    EXPECT_EQ(gs.paddleY, gs.paddleHomeY - 2 * ph);  // still below the bricks
    EXPECT_EQ(gs.levelData.brickKind[0][19], 3);
    EXPECT_EQ(gs.bricksLeft, 3);
    // The third raise takes the paddle into row 19, which covers y 608 to 639. The whole row goes,
    // uncounted bricks included, but only its two counted bricks lower bricksLeft, from 3 to 1.
    processBonus(2);
    EXPECT_EQ(gs.paddleY, gs.paddleMinY);
    for (int c : {0, 3, 5, 11}) {
        EXPECT_EQ(gs.levelData.brickKind[c][19], 0) << c;
        EXPECT_TRUE(f.cellBare(c, 19)) << c;
    }
    EXPECT_EQ(gs.bricksLeft, 1);
    EXPECT_EQ(f.scoreValue(), 0);
    EXPECT_TRUE(f.playedSince(from).empty());
    // At the top limit a further raise moves nothing, so row 18 above must keep its brick.
    processBonus(2);
    EXPECT_EQ(gs.paddleY, gs.paddleMinY);
    EXPECT_EQ(gs.levelData.brickKind[4][18], 3);
    EXPECT_EQ(gs.bricksLeft, 1);
}

TEST(BonusPaddleMoves, LowerTwiceToTheLimitThenNoMore) {
    Effects f;
    const int ph = padH(1);
    const int expected[] = {gs.paddleHomeY + ph, gs.paddleHomeY + 2 * ph, gs.paddleHomeY + 2 * ph};
    for (int want : expected) {
        processBonus(3);
        EXPECT_EQ(gs.paddleY, want);
    }
    EXPECT_EQ(gs.paddleY, gs.paddleMaxY);
}

TEST(BonusBallSpeed, SpeedUpAndSlowDownStopAtTheLimits) {
    struct Case {
        int kind, speed, minSpeed, maxSpeed, after;
    };
    // Speeding up takes 45 to 67, one and a half times with the fraction dropped, and 100 would
    // pass the limit, so it becomes 120. Slowing down takes 45 to 30, but to 31 when the minimum
    // is 31. A ball already at a limit stays there.
    const Case cases[] = {
        {9, 45, 18, 120, 67},  {9, 100, 18, 120, 120}, {9, 120, 18, 120, 120}, {10, 45, 18, 120, 30},
        {10, 45, 31, 120, 31}, {10, 20, 18, 120, 18},  {10, 18, 18, 120, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " speed " << c.speed);
        Effects f;
        gs.minBallSpeed = c.minSpeed;
        gs.maxBallSpeed = c.maxSpeed;
        f.addTestBall(100, 300, 40, -1, c.speed);
        f.addTestBall(200, 300, 40, -1, c.speed);
        processBonus(c.kind);
        EXPECT_EQ(gs.ballSpeed[1], c.after);
        EXPECT_EQ(gs.ballSpeed[2], c.after);
    }
}

TEST(ExtraLife, AFourthIconInPlayNothingInTheDemo) {
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "play");
        Effects f;
        gs.demoMode = demo;
        gs.lives = 3;
        // The clean panel has to be on screen first: the demo case expects it unchanged, and the
        // icon's black pixels are compared with it.
        screen().draw(gs.H, 0, gs.scorePanelBitmap);
        processBonus(11);
        EXPECT_EQ(gs.lives, demo ? 3 : 4);
        const int pw = padW(1), ph = padH(1);
        // Icons are centred in the panel and stacked upwards from the bottom. At 1024 x 768 with a
        // 112 x 20 paddle, x0 is (256 - 112) / 2 = 72 and each icon takes 20 + 7 = 27 pixels, so
        // the fourth starts at 768 - 108 = 660.
        const int x0 = (gs.W / 4 - pw) / 2, y0 = gs.H - 4 * (ph + gs.H / 100);
        ASSERT_EQ(y0, 768 - 4 * 27);
        bool icon = true, panel = true;
        for (int j = 0; j < ph; ++j)
            for (int i = 0; i < pw; ++i) {
                const plat::Color p = gs.paddleBitmap[1].pixel(i, j);
                const plat::Color under = gs.scorePanelBitmap.pixel(x0 + i, y0 + j);
                const plat::Color shown = f.pixel(gs.H + x0 + i, y0 + j);
                if (shown != (p != 0 ? p : under)) icon = false;
                if (shown != under) panel = false;
            }
        // Both flags are tested in both modes, so play must show the icon and not a bare panel,
        // and the demo the reverse.
        EXPECT_EQ(icon, !demo);
        EXPECT_EQ(panel, demo);
    }
}

// A game with three lives whose balls fly.
struct InPlay : Effects {
    InPlay() {
        gs.lives = 3;
        // Three icons are drawn to match the three lives, so the panel agrees with gs.lives before
        // a life is lost.
        for (int n = 1; n <= 3; ++n) drawLifeIcon(n);
        gs.ballLaunched = true;
        brick(2, 2, 4, 1, 10);
    }
};

TEST(LoseAllBalls, TwoBallsCostOneLifeAtTheNextBallStep) {
    InPlay f;
    f.addTestBall(100, 300, 40, -1, 45);
    f.addTestBall(500, 200, -40, 1, 45);
    screen().fillRect(plat::Rect{6 * 64, 6 * 32, 7 * 64, 7 * 32}, 0x00FF00);  // stale pictures on the field
    processBonus(12);
    // The bonus takes no life itself. It puts each ball far below the field, and the next
    // moveBalls finds them lost.
    EXPECT_EQ(gs.ballY[1], 9999);
    EXPECT_EQ(gs.ballY[2], 9999);
    EXPECT_TRUE(f.cellBare(6, 6));      // the whole field redrawn
    EXPECT_TRUE(f.cellShows(2, 2, 4));  // with its bricks
    moveBalls();
    EXPECT_EQ(gs.lives, 2);
    // Both balls are gone together for one life, and a single new ball waits on the paddle, not
    // yet launched.
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_FALSE(gs.ballLaunched);
}

TEST(LoseAllBalls, FollowedByMultiBallInTheSamePassStillCostsOneLife) {
    InPlay f;
    f.addTestBall(100, 300, 40, -1, 45);
    // Both caught in one pass: lose all balls first, then three balls out of the lost one.
    for (int kind : {12, 1}) {
        // Each bonus falls by 6 to y 666 in the pass, and its x of 420 lies over the paddle that
        // starts at 400, so both are caught. Kind 12 takes the lower slot and is handled first.
        const int n = ++gs.bonusCount;
        gs.bonusKind[n] = kind;
        gs.bonusX[n] = 420;
        gs.bonusY[n] = 660;
        gs.bonusSpeed[n] = 6;
        gs.bonusLife[n] = 100;
    }
    moveBonuses();
    EXPECT_EQ(gs.bonusCount, 0);
    // Each catch is worth 500 points, whatever the bonus does.
    EXPECT_EQ(f.scoreValue(), 1000);
    ASSERT_EQ(gs.ballCount, 3);
    // Copies take their parent's position, so the two new balls are as lost as the first, and the
    // step below must charge one life for all three.
    for (int b = 1; b <= 3; ++b) EXPECT_EQ(gs.ballY[b], 9999);
    moveBalls();
    EXPECT_EQ(gs.lives, 2);
    EXPECT_EQ(gs.ballCount, 1);
}

TEST(EndLevelBonus, TheNextBallTurnEndsTheLevel) {
    InPlay f;
    f.brick(7, 7, 3, 2, 10);
    // Two bricks are still on the field. The bonus clears the counter, not the bricks, and it is
    // the counter that ends the level.
    gs.bricksLeft = 2;
    gs.level = 1;
    f.addTestBall(100, 300, 40, -1, 10);
    processBonus(13);
    EXPECT_EQ(gs.bricksLeft, 0);
    // The level must not change inside the bonus itself; the change waits for the next moveBalls.
    EXPECT_EQ(gs.level, 1);
    moveBalls();
    EXPECT_EQ(gs.level, 2);
    EXPECT_GT(gs.bricksLeft, 0);
}

TEST(RemoveKind9Bonus, EveryKind9BrickGoesWithoutPointsCountingOnlyDestroyableOnes) {
    Effects f;
    // Cells (0, 0) and (11, 19) are opposite corners of the brick field, so a search that stops
    // one column or row short is noticed.
    f.brick(0, 0, 9, 1, 10);
    f.brick(6, 12, 9, 0, 10);
    f.brick(11, 19, 9, 3, 10);
    f.brick(5, 5, 8, 1, 10);
    layBricks(false);
    ASSERT_EQ(gs.bricksLeft, 3);
    const size_t from = f.media().size();
    processBonus(16);
    EXPECT_EQ(gs.levelData.brickKind[0][0], 0);
    EXPECT_EQ(gs.levelData.brickKind[6][12], 0);
    EXPECT_EQ(gs.levelData.brickKind[11][19], 0);
    EXPECT_TRUE(f.cellBare(6, 12));
    EXPECT_EQ(gs.levelData.brickKind[5][5], 8);
    // Of the three counted bricks, the two of kind 9 with hits 1 and 3 are taken off. The one with
    // 0 hits was never in the count, so removing it must not lower it.
    EXPECT_EQ(gs.bricksLeft, 1);
    EXPECT_EQ(f.scoreValue(), 0);
    EXPECT_TRUE(f.playedSince(from).empty());
}

TEST(ConvertBricks, EveryBrickBecomesTheNewKindAndUnbreakableOnesStartToCount) {
    struct Case {
        int bonus, kind, hits, points;
    };
    const Case cases[] = {{21, 3, 1, 10}, {22, 1, 4, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        Effects f;
        f.brick(1, 1, 9, 0, 5);
        f.brick(2, 1, 9, -2, 5);
        f.brick(3, 1, 5, 3, 50);
        f.brick(11, 19, 2, 1, 70);
        // Matches the two bricks with hits above 0. After the conversion all four have positive
        // hits, so the count has to rise to 4.
        gs.bricksLeft = 2;
        processBonus(c.bonus);
        EXPECT_EQ(gs.bricksLeft, 4);
        for (auto [col, row] : {std::pair{1, 1}, {2, 1}, {3, 1}, {11, 19}}) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            EXPECT_EQ(gs.levelData.brickKind[col][row], c.kind);
            EXPECT_EQ(gs.levelData.brickHits[col][row], c.hits);
            int points = 0;
            // The score is stored as decimal digits, highest first, so digits ending in 2, 0, 0
            // read as 200.
            for (int d : gs.levelData.brickScore[col][row]) points = points * 10 + d;
            EXPECT_EQ(points, c.points);
            EXPECT_TRUE(f.cellShows(col, row, c.kind));
        }
        EXPECT_EQ(gs.levelData.brickKind[4][1], 0);  // empty cells stay empty
        // The formerly unbreakable brick now gives in to an ordinary ball.
        f.ball(1 * 64 + 20, 2 * 32 + 2, 30, -1, 10);
        // testBall is called directly, without moveBalls, so the starting point of the ball's move
        // is set by hand. The ball is just under the brick, whose last row is y 63, and flies
        // upwards.
        gs.moveStartX = gs.ballX[1];
        gs.moveStartY = gs.ballY[1];
        testBall(1);
        if (c.hits == 1) {
            EXPECT_EQ(gs.levelData.brickKind[1][1], 0);
            EXPECT_EQ(f.scoreValue(), 10);
            EXPECT_EQ(gs.bricksLeft, 3);
        } else {
            // A brick of 4 hits loses one and stays; points come only when a brick is destroyed.
            EXPECT_EQ(gs.levelData.brickHits[1][1], 3);
            EXPECT_EQ(f.scoreValue(), 0);
        }
    }
}

TEST(RestoreLevel, BricksRemovedSinceTheStartComeBackAndAreCountedAgain) {
    Effects f;
    gs.level = 1;
    layBricks(true);
    // The copy is taken after the level is laid and before anything is removed, so it is what the
    // bonus has to bring back.
    const LevelRecord start = gs.levelData;
    const int count = gs.bricksLeft;
    ASSERT_GT(count, 4);
    int removed = 0, rc = -1, rr = -1;
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r)
            if (gs.levelData.brickKind[c][r] > 0 && removed++ % 2 == 0) {
                // Every second brick is removed, and the count is lowered by hand for those with
                // hits above 0, the same rule by which layBricks counts.
                if (gs.levelData.brickHits[c][r] > 0) --gs.bricksLeft;
                removeBrick(c, r);
                // Keeps the last removed cell, which is checked as bare before the bonus and as
                // drawn again after it.
                rc = c, rr = r;
            }
    ASSERT_TRUE(f.cellBare(rc, rr));
    processBonus(23);
    // The whole record is compared, so hits and scores must return along with the kinds.
    EXPECT_EQ(std::memcmp(&gs.levelData, &start, sizeof(LevelRecord)), 0);
    EXPECT_EQ(gs.bricksLeft, count);
    EXPECT_TRUE(f.cellShows(rc, rr, start.brickKind[rc][rr]));
}

TEST(InvisibleBricks, ASecondBonusDoesNotLengthenThePeriod) {
    Effects f;
    f.brick(2, 2, 4, 1, 10);
    layBricks(false);
    ASSERT_TRUE(f.cellShows(2, 2, 4));
    processBonus(17);
    EXPECT_TRUE(f.form().invisibleTimer.enabled());
    EXPECT_TRUE(f.cellBare(2, 2));
    EXPECT_EQ(gs.levelData.brickKind[2][2], 4);  // still there, only hidden
    // The second bonus comes halfway. The period still ends 10000 after the first, at 5000 + 4999
    // + 1; a restarted timer would keep the bricks hidden until 15000.
    f.advance(5000);
    processBonus(17);
    f.advance(4999);
    EXPECT_TRUE(f.form().invisibleTimer.enabled());
    EXPECT_TRUE(f.cellBare(2, 2));
    f.advance(1);
    EXPECT_FALSE(f.form().invisibleTimer.enabled());
    EXPECT_TRUE(f.cellShows(2, 2, 4));
}

TEST(BallKind6, TwentySecondsFromTheFirstBonusAndOnlyIfStillKind6) {
    {
        Effects f;
        processBonus(24);
        EXPECT_EQ(gs.ballKind, 6);
        EXPECT_TRUE(f.form().ball6Timer.enabled());
        f.advance(10000);
        // Caught at 10000, this one must not restart the timer: kind 6 still holds at 19999 and
        // ends at 20000, when the ball returns to kind 1.
        processBonus(24);
        f.advance(9999);
        EXPECT_EQ(gs.ballKind, 6);
        f.advance(1);
        EXPECT_EQ(gs.ballKind, 1);
        EXPECT_FALSE(f.form().ball6Timer.enabled());
    }
    {
        Effects f;
        processBonus(24);
        f.advance(5000);
        processBonus(14);  // another ball kind before the period ends stays
        // Reaches 20000 in total, when the timer from the first bonus runs out. It switches itself
        // off but leaves ball kind 4 alone, because the ball is no longer of kind 6.
        f.advance(15000);
        EXPECT_EQ(gs.ballKind, 4);
        EXPECT_FALSE(f.form().ball6Timer.enabled());
    }
}

}  // namespace
