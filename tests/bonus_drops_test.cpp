// Falling bonuses: their birth, resting and landing on bricks, the catch, leaving the table, and
// the order of the table while a pass removes bonuses from it.
#include <gtest/gtest.h>

#include <set>

#include "bonuses/bonuses.h"
#include "platform/rng.h"
#include "play_fixture.h"

namespace {

struct Drops : QuietField {
    // A bonus in the next free slot.
    int bonus(int kind, int x, int y, int speed, int life = 500) {
        const int n = ++gs.bonusCount;
        gs.bonusKind[n] = kind;
        gs.bonusX[n] = x;
        gs.bonusY[n] = y;
        gs.bonusSpeed[n] = speed;
        gs.bonusLife[n] = life;
        return n;
    }
    // The screen shows a bonus picture at (x, y), its black pixels showing the background.
    bool shows(int kind, int x, int y) {
        const Bitmap& pic = gs.bonusBitmap[static_cast<size_t>(kind)];
        for (int j = 0; j < pic.height(); ++j)
            for (int i = 0; i < pic.width(); ++i) {
                const plat::Color p = pic.pixel(i, j);
                if (pixel(x + i, y + j) != (p != 0 ? p : background().pixel(x + i, y + j))) return false;
            }
        return true;
    }
};

TEST(AddBonus, DrawsKindThenSpeedThenLifeAndPlacesTheBonusAtTheCellCorner) {
    Drops f;
    gs.bonusTouched[1] = true;
    // What the generator gives for the three draws in the order kind, speed, life.
    plat::setRandSeed(4242);
    const int kind = plat::Random(24) + 1;
    const int speed = plat::Random(gs.maxBonusSpeed - gs.minBonusSpeed + 1) + gs.minBonusSpeed;
    const int life = plat::Random(gs.maxBonusLife - gs.minBonusLife + 1) + gs.minBonusLife;
    plat::setRandSeed(4242);
    addBonus(3, 5);
    EXPECT_EQ(gs.bonusCount, 1);
    EXPECT_EQ(gs.bonusKind[1], kind);
    EXPECT_EQ(gs.bonusSpeed[1], speed);
    EXPECT_EQ(gs.bonusLife[1], life);
    EXPECT_EQ(gs.bonusX[1], 3 * 64);
    EXPECT_EQ(gs.bonusY[1], 5 * 32);
    EXPECT_TRUE(gs.bonusTouched[1]);              // the slot's flag is not reset
    EXPECT_TRUE(f.bare(3 * 64, 5 * 32, 64, 32));  // nothing drawn until the next pass
}

TEST(AddBonus, EveryKindFrom1To24AndOnlyThoseWithSpeedAndLifeInTheirRanges) {
    Drops f;
    std::set<int> kinds;
    for (int n = 0; n < 3000; ++n) {
        gs.bonusCount = 0;
        addBonus(0, 0);
        kinds.insert(gs.bonusKind[1]);
        ASSERT_GE(gs.bonusSpeed[1], gs.minBonusSpeed);
        ASSERT_LE(gs.bonusSpeed[1], gs.maxBonusSpeed);
        ASSERT_GE(gs.bonusLife[1], gs.minBonusLife);
        ASSERT_LE(gs.bonusLife[1], gs.maxBonusLife);
    }
    EXPECT_EQ(kinds.size(), 24u);
    EXPECT_EQ(*kinds.begin(), 1);
    EXPECT_EQ(*kinds.rbegin(), 24);
}

TEST(AddBonus, ANinthIsLostAndDrawsNoRandomNumber) {
    Drops f;
    for (int n = 0; n < 8; ++n) addBonus(n, 2);
    ASSERT_EQ(gs.bonusCount, 8);
    int kinds[9], ys[9];
    for (int i = 1; i <= 8; ++i) kinds[i] = gs.bonusKind[i], ys[i] = gs.bonusY[i];
    const std::uint32_t seed = plat::randSeed();
    addBonus(11, 9);
    EXPECT_EQ(gs.bonusCount, 8);
    EXPECT_EQ(plat::randSeed(), seed);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(gs.bonusKind[i], kinds[i]);
        EXPECT_EQ(gs.bonusY[i], ys[i]);
        EXPECT_EQ(gs.bonusX[i], (i - 1) * 64);
    }
}

TEST(BonusRest, ABonusAsTallAsACellRestsAtOnceAndIsDrawnOnlyWhenABallTouchesIt) {
    Drops f;
    gs.bonusBitmap[5].setSize(48, 32);
    gs.bonusBitmap[5].fillRect(plat::Rect{0, 0, 48, 32}, 0x3366CC);
    f.brick(3, 6, 1, 1);  // right under the cell the bonus came from
    f.brick(3, 9, 1, 1);
    const int x = 3 * 64, y = 5 * 32;
    f.bonus(5, x, y, 10, 100);
    for (int n = 0; n < 3; ++n) moveBonuses();
    EXPECT_EQ(gs.bonusY[1], y);
    EXPECT_EQ(gs.bonusLife[1], 97);  // it still ages
    EXPECT_TRUE(f.bare(x, y, 48, 32));

    // A ball over it: erased, moved, set back onto the same row and drawn, in this pass and the next.
    f.ball(x + 20, y + 10, 30, 1, 10);
    moveBonuses();
    EXPECT_EQ(gs.bonusY[1], y);
    EXPECT_TRUE(gs.bonusTouched[1]);
    EXPECT_TRUE(f.shows(5, x, y));
    gs.ballCount = 0;
    screen().draw(0, 0, background());
    moveBonuses();
    EXPECT_FALSE(gs.bonusTouched[1]);
    EXPECT_TRUE(f.shows(5, x, y));
    screen().draw(0, 0, background());
    moveBonuses();
    EXPECT_TRUE(f.bare(x, y, 48, 32));

    // The brick below goes: it falls on in the next pass and lands on the next brick down.
    gs.levelData.brickKind[3][6] = 0;
    moveBonuses();
    EXPECT_EQ(gs.bonusY[1], y + 10);
    EXPECT_TRUE(f.shows(5, x, y + 10));
    for (int n = 0; n < 12; ++n) moveBonuses();
    EXPECT_EQ(gs.bonusY[1], 9 * 32 - 32);
}

TEST(BonusLanding, AShorterBonusFallsAndIsSetBackExactlyOnTopOfTheRowItsFallReached) {
    Drops f;
    f.brick(3, 8, 1, 1);
    const int x = 3 * 64;
    f.bonus(6, x, 5 * 32, 30);
    const int h = gs.bonusBitmap[6].height();
    ASSERT_EQ(h, 24);
    const int expected[] = {190, 220, 8 * 32 - h, 8 * 32 - h, 8 * 32 - h};  // 250 reaches row 8
    for (int want : expected) {
        moveBonuses();
        EXPECT_EQ(gs.bonusY[1], want);
        EXPECT_TRUE(f.shows(6, x, want));
    }
    EXPECT_TRUE(f.bare(x, 5 * 32, 48, 30));  // its first place was erased
}

TEST(BonusLanding, EitherEdgeOverABrickStopsTheFall) {
    struct Case {
        int x, brickCol;
        bool lands;
    };
    const Case cases[] = {
        {3 * 64 + 40, 3, true},   // left edge over column 3
        {3 * 64 + 40, 4, true},   // right edge (x + 47) over column 4
        {3 * 64 + 17, 4, true},   // right edge exactly on column 4's first pixel
        {3 * 64 + 16, 4, false},  // right edge on column 3's last pixel
        {3 * 64 + 40, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " brick column " << c.brickCol);
        Drops f;
        f.brick(c.brickCol, 8, 1, 1);
        f.bonus(6, c.x, 5 * 32, 30);
        for (int n = 0; n < 4; ++n) moveBonuses();
        EXPECT_EQ(gs.bonusY[1], c.lands ? 8 * 32 - 24 : 5 * 32 + 4 * 30);
    }
}

TEST(BonusLanding, RowsBelowTheBrickFieldNeverHoldABonus) {
    Drops f;
    gs.levelData.brickKind[0][21] = 1;  // only a damaged record has anything there
    f.bonus(6, 0, 19 * 32, 30);
    for (int n = 0; n < 3; ++n) moveBonuses();
    EXPECT_EQ(gs.bonusY[1], 19 * 32 + 90);
}

TEST(BonusCatch, ThePaddleReachesOnePixelPastItsRightAndBottomEdges) {
    struct Case {
        int paddleKind, x, y;  // the bonus's place after its fall
        bool caught;
    };
    // Paddle 1 is 112 x 20 at (400, 688); paddle 2 is 160 wide. The bonus is 48 x 24.
    const Case cases[] = {
        {1, 512, 680, true}, {1, 513, 680, false},  // the column right of the paddle counts
        {1, 353, 680, true}, {1, 352, 680, false},  // the bonus's right edge on the paddle's left
        {1, 420, 708, true}, {1, 420, 709, false},  // the row below the paddle counts
        {1, 420, 665, true}, {1, 420, 664, false},  // bottom edge one pixel above the paddle's top
        {2, 560, 680, true}, {2, 561, 680, false},  // the width of the kind in use
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paddle " << c.paddleKind << " at " << c.x << "," << c.y);
        Drops f;
        gs.paddleKind = c.paddleKind;
        gs.ballKind = 1;
        f.bonus(4, c.x, c.y - 6, 6);  // kind 4: ball kind 2
        const size_t from = f.media().size();
        moveBonuses();
        if (c.caught) {
            EXPECT_EQ(gs.bonusCount, 0);
            EXPECT_EQ(f.scoreValue(), 500);
            EXPECT_EQ(f.playedSince(from), std::vector<std::string>{"bonusPlayer"});
            EXPECT_EQ(gs.ballKind, 2);
            EXPECT_TRUE(f.bare(c.x, c.y, 48, 24));
        } else {
            EXPECT_EQ(gs.bonusCount, 1);
            EXPECT_EQ(gs.bonusY[1], c.y);
            EXPECT_EQ(f.scoreValue(), 0);
            EXPECT_TRUE(f.playedSince(from).empty());
            EXPECT_EQ(gs.ballKind, 1);
        }
    }
}

TEST(BonusLeaving, EndOfLifeAndDroppingOutAreSilentAndErase) {
    struct Case {
        const char* what;
        int y, speed, life;
        bool brickBelow;
    };
    const Case cases[] = {
        {"life ends while resting", 5 * 32 + 8, 10, 1, true},
        {"life ends while falling", 300, 10, 1, false},
        {"falls below the field", 750, 18, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drops f;
        if (c.brickBelow) f.brick(0, 6, 1, 1);
        f.bonus(6, 0, c.y, c.speed, c.life);
        screen().draw(0, c.y, gs.bonusBitmap[6]);
        const size_t from = f.media().size();
        moveBonuses();
        EXPECT_EQ(gs.bonusCount, 0);
        EXPECT_EQ(f.scoreValue(), 0);
        EXPECT_TRUE(f.playedSince(from).empty());
        EXPECT_TRUE(f.bare(0, c.y, 48, 24));
    }
}

TEST(BonusPass, TwoRemovalsInOnePassStillMoveEveryOtherBonusOnce) {
    Drops f;
    f.bonus(6, 0 * 64, 100, 7);
    f.bonus(6, 1 * 64, 100, 8, 1);  // life runs out
    f.bonus(6, 2 * 64, 100, 9);
    f.bonus(6, 3 * 64, 760, 10);  // drops out
    f.bonus(6, 4 * 64, 100, 11);
    moveBonuses();
    ASSERT_EQ(gs.bonusCount, 3);
    const int xs[] = {0, 2 * 64, 4 * 64}, ys[] = {107, 109, 111};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gs.bonusX[i], xs[i - 1]);
        EXPECT_EQ(gs.bonusY[i], ys[i - 1]);
        EXPECT_EQ(gs.bonusLife[i], 499);
        EXPECT_TRUE(f.shows(6, xs[i - 1], ys[i - 1]));
    }
    for (int i = 4; i <= 5; ++i) EXPECT_EQ(gs.bonusKind[i], 0);
}

TEST(BonusPass, ABonusReleasedDuringThePassWaitsForTheNextFrame) {
    Drops f;
    gs.bonusChance = 100;
    f.brick(7, 19, 2, 1);
    gs.paddleY = gs.paddleMinY + 20;      // one raise from the top: the raise crushes row 19
    f.bonus(2, 420, gs.paddleY - 24, 6);  // kind 2: raise the paddle
    f.bonus(6, 0, 100, 7);
    moveBonuses();
    ASSERT_EQ(gs.bonusCount, 2);
    EXPECT_EQ(gs.bonusY[1], 107);
    EXPECT_EQ(gs.bonusX[2], 7 * 64);  // the crushed brick's bonus, not moved yet
    EXPECT_EQ(gs.bonusY[2], 19 * 32);
}

TEST(RemoveBonus, RepairsOnlyNeighboursInTheSameColumnWithinOneBrickRow) {
    struct Case {
        int x, dy;
        bool repaired;
    };
    const Case cases[] = {{192, 31, true}, {192, -31, true}, {192, 32, false}, {192, -32, false}, {193, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "neighbour at x " << c.x << ", dy " << c.dy);
        Drops f;
        f.bonus(7, c.x, 300 - c.dy, 5);  // never drawn so far
        f.bonus(6, 192, 300, 5);
        screen().draw(192, 300, gs.bonusBitmap[6]);
        ASSERT_FALSE(f.shows(7, c.x, 300 - c.dy));
        removeBonus(2);
        EXPECT_EQ(gs.bonusCount, 1);
        EXPECT_TRUE(f.bare(192, 300, 48, 24));
        EXPECT_EQ(f.shows(7, c.x, 300 - c.dy), c.repaired);
    }
}

TEST(RemoveBonus, ClosesTheGapButTheTouchedFlagsStayWithTheirSlots) {
    Drops f;
    f.bonus(3, 10, 20, 6, 100);
    f.bonus(4, 11, 21, 7, 101);
    f.bonus(5, 12, 22, 8, 102);
    gs.bonusTouched[1] = true;
    gs.bonusTouched[2] = false;
    gs.bonusTouched[3] = true;
    removeBonus(1);
    EXPECT_EQ(gs.bonusCount, 2);
    const int kind[] = {4, 5}, x[] = {11, 12}, y[] = {21, 22}, speed[] = {7, 8}, life[] = {101, 102};
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(gs.bonusKind[i], kind[i - 1]);
        EXPECT_EQ(gs.bonusX[i], x[i - 1]);
        EXPECT_EQ(gs.bonusY[i], y[i - 1]);
        EXPECT_EQ(gs.bonusSpeed[i], speed[i - 1]);
        EXPECT_EQ(gs.bonusLife[i], life[i - 1]);
    }
    EXPECT_EQ(gs.bonusKind[3] | gs.bonusX[3] | gs.bonusY[3] | gs.bonusSpeed[3] | gs.bonusLife[3], 0);
    EXPECT_TRUE(gs.bonusTouched[1]);
    EXPECT_FALSE(gs.bonusTouched[2]);
    EXPECT_TRUE(gs.bonusTouched[3]);
}

}  // namespace
