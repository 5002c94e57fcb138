// The missile: its climb and animation, the two probes on its top edge, what each kind does to
// the bricks it meets, and the one-shot launcher.
#include <gtest/gtest.h>

#include <algorithm>

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "play_fixture.h"
#include "playfield/balls.h"

namespace {

// Sets missile state straight into gs, so a test can start a flight at a chosen kind and place
// without launchMissile, its sound or its demands on the paddle.
struct MissileField : QuietField {
    void fire(int kind, int x, int y) {
        gs.missileKind = kind;
        gs.missileX = x;
        gs.missileY = y;
        gs.missileFrame = 0;
    }
    // The screen shows animation frame f of the current missile kind at (x, y), within the field.
    bool showsFrame(int f, int x, int y) {
        // The strip holds four frames side by side, so frame f begins at column fw * f.
        const Bitmap& strip = gs.missileBitmap[static_cast<size_t>(gs.missileKind)];
        const int fw = strip.width() / 4;
        for (int j = 0; j < strip.height(); ++j) {
            // Rows above the field have no screen pixel to compare. At y = -31 a 32-row picture is
            // judged by its last row alone.
            if (y + j < 0) continue;
            for (int i = 0; i < fw; ++i) {
                const plat::Color p = strip.pixel(fw * f + i, j);
                // Colour 0 in the strip is transparent: there the clean background must show, so a
                // leftover brick or an old missile frame behind the picture fails the check.
                if (pixel(x + i, y + j) != (p != 0 ? p : background().pixel(x + i, y + j))) return false;
            }
        }
        return true;
    }
    // Counts columns 0 to 11 only, because the grid's column 12 lies outside the field.
    int bricksStanding() {
        int n = 0;
        for (int c = 0; c <= 11; ++c)
            for (int r = 0; r <= 19; ++r) n += gs.levelData.brickKind[c][r] > 0;
        return n;
    }
};

int countOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(MissileFlight, AKind1MissileClearsItsColumnsOneBrickPerRowAndLeavesThroughTheTop) {
    struct Case {
        int offset;                // missile x within column 5
        std::vector<int> columns;  // the columns its two probes clear
    };
    // Column 5 spans x 320 to 383. Offset 10 puts the probes at 330 and 342, both in column 5;
    // offset 58 puts them at 378 and 390, the second in column 6.
    const Case cases[] = {{10, {5}}, {58, {5, 6}}};  // 12-wide frames: probes at +0 and +12
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        MissileField f;
        // Columns 4 and 7 are neighbours that must survive in both cases. Each brick has 2 hits,
        // yet a single touch of the missile has to remove it.
        for (int col = 4; col <= 7; ++col)
            for (int r = 0; r <= 19; ++r) f.brick(col, r, 3, 2, 10);
        gs.bricksLeft = 80;
        const int x = 5 * 64 + c.offset;
        f.fire(1, x, 688);
        const size_t from = f.media().size();
        int frames = 0;
        // A missileY of 0 means no missile is in flight. The limit of 60 ends the loop if the
        // missile never leaves.
        while (gs.missileY != 0 && frames < 60) {
            const int before = f.bricksStanding();
            moveMissile();
            ++frames;
            // One frame may take at most one brick per column. The climb of 30 is less than the
            // 32-pixel row height, so no row is jumped over either.
            EXPECT_LE(before - f.bricksStanding(), static_cast<int>(c.columns.size())) << "frame " << frames;
            if (gs.missileY != 0) {
                EXPECT_EQ(gs.missileY, 688 - 30 * frames);
                EXPECT_TRUE(f.showsFrame((frames - 1) % 4, x, gs.missileY)) << "frame " << frames;
            }
        }
        EXPECT_EQ(frames, 24);  // -32: the whole picture is above the field
        const int destroyed = 20 * static_cast<int>(c.columns.size());
        for (int col = 4; col <= 7; ++col) {
            const bool cleared = std::find(c.columns.begin(), c.columns.end(), col) != c.columns.end();
            for (int r = 0; r <= 19; ++r) EXPECT_EQ(gs.levelData.brickKind[col][r], cleared ? 0 : 3) << col << "," << r;
        }
        EXPECT_EQ(gs.bricksLeft, 80 - destroyed);
        EXPECT_EQ(f.scoreValue(), 10 * destroyed);
        EXPECT_EQ(countOf(f.playedSince(from), "brick2Player"), destroyed);
        EXPECT_TRUE(f.bare(x, 0, 12, 32));
    }
}

// Each case fires at a brick in row 10 with a second of the same kind above it. Kind 1 flies on
// after the hit, kind 2 stops there, and kind 3 stops and also takes the other brick.
TEST(MissileHit, WhatEachMissileKindDoesToTheFirstBrick) {
    struct Case {
        int missileKind, brickKind, hits;
        const char* sound;
        bool fliesOn;
    };
    const Case cases[] = {
        {1, 9, 0, "brick3Player", true},  {1, 2, 1, "brick1Player", true},      {2, 3, 4, "brick2Player", false},
        {2, 8, 1, "brick2Player", false}, {3, 5, 2, "missileHitPlayer", false}, {3, 9, 0, "missileHitPlayer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "missile " << c.missileKind << " on brick " << c.brickKind << " with "
                                        << c.hits << " hits");
        MissileField f;
        f.brick(5, 10, c.brickKind, c.hits, 40);
        f.brick(5, 9, c.brickKind, 1, 40);  // the next row up: a later frame's business
        gs.bricksLeft = 10;
        const int x = 5 * 64 + 10;
        // Starts at y 362, so one climb of 30 brings the probes to 332, inside row 10 (320 to
        // 351).
        f.fire(c.missileKind, x, 11 * 32 + 10);
        const size_t from = f.media().size();
        moveMissile();
        EXPECT_EQ(gs.levelData.brickKind[5][10], 0);
        EXPECT_EQ(gs.levelData.brickKind[5][9], c.missileKind == 3 ? 0 : c.brickKind);  // kind 3 sweeps
        // A brick with 0 hits is not part of bricksLeft, so destroying it must not lower the
        // count. The row 9 brick has 1 hit and counts only when kind 3 sweeps it: brick 9 with 0
        // hits gives 0 + 1 = 1.
        const int counted = (c.hits > 0) + (c.missileKind == 3);
        EXPECT_EQ(gs.bricksLeft, 10 - counted);
        EXPECT_EQ(f.scoreValue(), c.missileKind == 3 ? 80 : 40);
        // Exactly one sound is expected, even when kind 3 destroys two bricks.
        EXPECT_EQ(f.playedSince(from), std::vector<std::string>{c.sound});
        if (c.fliesOn) {
            EXPECT_EQ(gs.missileY, 10 * 32 + 12);
            EXPECT_TRUE(f.showsFrame(0, x, gs.missileY));
        } else {
            EXPECT_EQ(gs.missileY, 0);
            EXPECT_TRUE(f.bare(x, 10 * 32, 12, 64));
        }
    }
}

TEST(MissileHit, AKind3MissileSweepsEveryBrickOfTheHitKindEachScoredAndCounted) {
    MissileField f;
    f.brick(0, 0, 5, 1, 10);
    f.brick(11, 19, 5, 0, 20);  // never counted, destroyed all the same
    f.brick(5, 10, 5, 3, 30);   // the one the missile meets
    f.brick(7, 3, 5, 1, 40);
    // These two bricks have the kinds on either side of 5. Their score of 1000 would make a
    // wrongly swept brick obvious in the total.
    f.brick(1, 1, 4, 1, 1000);
    f.brick(6, 10, 6, 1, 1000);
    gs.bricksLeft = 10;
    gs.paddleKind = 6;
    f.fire(3, 5 * 64 + 10, 11 * 32 + 10);
    const size_t from = f.media().size();
    moveMissile();
    for (auto [c, r] : {std::pair{0, 0}, {11, 19}, {5, 10}, {7, 3}}) {
        EXPECT_EQ(gs.levelData.brickKind[c][r], 0) << c << "," << r;
        EXPECT_TRUE(f.bare(c * 64, r * 32, 64, 32)) << c << "," << r;
    }
    EXPECT_EQ(gs.levelData.brickKind[1][1], 4);
    EXPECT_EQ(gs.levelData.brickKind[6][10], 6);
    // All four kind-5 bricks score, 10 + 20 + 30 + 40, but only the three with hits left are
    // counted, so bricksLeft goes from 10 to 7.
    EXPECT_EQ(f.scoreValue(), 100);
    EXPECT_EQ(gs.bricksLeft, 7);
    EXPECT_EQ(f.playedSince(from), std::vector<std::string>{"missileHitPlayer"});
    EXPECT_EQ(gs.missileY, 0);
    // The paddle loses its launcher even though the missile ends on a brick in its very first
    // frame.
    EXPECT_EQ(gs.paddleKind, 1);
}

TEST(MissileHit, ProbesInTwoCellsWithBricksDestroyBoth) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        MissileField f;
        f.brick(5, 10, 3, 1, 10);
        f.brick(6, 10, 9, 1, 20);
        gs.bricksLeft = 5;
        // The probes stand at x 378 and 390, one in each brick's column. Kind 2 stops on a hit,
        // but only after both probes have done their work.
        f.fire(kind, 5 * 64 + 58, 11 * 32 + 10);
        const size_t from = f.media().size();
        moveMissile();
        EXPECT_EQ(gs.levelData.brickKind[5][10], 0);
        EXPECT_EQ(gs.levelData.brickKind[6][10], 0);
        EXPECT_EQ(gs.bricksLeft, 3);
        EXPECT_EQ(f.scoreValue(), 30);
        // The order matters: the left probe's brick sounds before the right one's.
        EXPECT_EQ(f.playedSince(from), (std::vector<std::string>{"brick2Player", "brick3Player"}));
    }
}

TEST(MissileHit, TheProbesAreTheTopLeftPixelAndThePixelJustRightOfTheTopRight) {
    struct Case {
        int x, brickCol;
        bool hit;
    };
    // 12-wide frames; column 5 ends at x = 383.
    const Case cases[] = {
        {372, 6, true},   // top-right pixel 383, probe 384 in column 6
        {371, 6, false},  // probe 383 still in column 5
        {383, 5, true},   // top-left pixel on column 5's last pixel
        {384, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " brick column " << c.brickCol);
        MissileField f;
        f.brick(c.brickCol, 10, 3, 1, 10);
        // Kind 2 ends its flight on a hit, so missileY tells a hit from a miss as well as the
        // brick does.
        f.fire(2, c.x, 11 * 32 + 10);
        moveMissile();
        EXPECT_EQ(gs.levelData.brickKind[c.brickCol][10] == 0, c.hit);
        EXPECT_EQ(gs.missileY == 0, c.hit);
    }
}

TEST(MissileHit, AProbeBeyondTheFieldsRightEdgeFindsNothing) {
    MissileField f;
    // The grid's spare column 12 is no part of the field, whatever a damaged record put there.
    gs.levelData.brickKind[12][10] = 3;
    gs.levelData.brickHits[12][10] = 1;
    gs.bricksLeft = 1;
    // The probe at 768 falls in column 768 / 64 = 12, where a brick is planted that must stay
    // untouched, while the missile climbs on as usual.
    f.fire(1, gs.H - 12, 11 * 32 + 10);  // right probe at x = 768
    moveMissile();
    EXPECT_EQ(gs.missileY, 10 * 32 + 12);
    EXPECT_EQ(gs.levelData.brickKind[12][10], 3);
    EXPECT_EQ(gs.bricksLeft, 1);
    EXPECT_EQ(f.scoreValue(), 0);
}

TEST(MissileLauncher, AKind6PaddleFiresOnce) {
    MissileField f;
    gs.paddleKind = 6;
    gs.paddleX = 300;
    const size_t from = f.media().size();
    launchMissile();
    // The missile is centred on the width padW(4) although the paddle is kind 6, and its own width
    // comes from the kind 1 strip although it flies as kind 3.
    const int x = (padW(4) - gs.missileBitmap[1].width() / 4) / 2 + 300;
    EXPECT_EQ(gs.missileX, x);
    EXPECT_EQ(gs.missileY, gs.paddleHomeY);
    EXPECT_EQ(gs.missileKind, 3);
    EXPECT_EQ(gs.paddleKind, 6);  // falls back only once the missile flies
    // Moves the paddle so that a second launch, if it happened, would show as a changed missileX.
    gs.paddleX = 100;
    launchMissile();  // one in flight: nothing
    EXPECT_EQ(gs.missileX, x);
    EXPECT_EQ(f.playedSince(from), std::vector<std::string>{"missilePlayer"});

    moveMissile();
    EXPECT_EQ(gs.paddleKind, 1);
    // Another kind-20 bonus caught while this missile flies is undone by its next frame.
    gs.paddleKind = 6;
    moveMissile();
    EXPECT_EQ(gs.paddleKind, 1);
    for (int n = 0; n < 40 && gs.missileY != 0; ++n) moveMissile();
    EXPECT_EQ(gs.missileY, 0);
    // The paddle is back to kind 1 by now, so this launch does nothing and the sound count stays
    // at one.
    launchMissile();
    EXPECT_EQ(gs.missileY, 0);
    EXPECT_EQ(f.playedSince(from).size(), 1u);
}

TEST(MissileLauncher, AKind3MissileLeavingTheTopInAFrameLeavesTheNewLauncherAlone) {
    MissileField f;
    // One climb takes the missile from -10 to -40, wholly above the field. Its flight ends in that
    // frame without the step that turns a kind 6 paddle back to kind 1.
    f.fire(3, 300, -10);
    gs.paddleKind = 6;
    moveMissile();
    EXPECT_EQ(gs.missileY, 0);
    EXPECT_EQ(gs.paddleKind, 6);
}

TEST(MissileClimb, AClimbEndingAtExactlyZeroGoesOnAtMinusOneWithoutProbing) {
    MissileField f;
    f.brick(5, 0, 3, 1, 10);
    gs.bricksLeft = 1;
    const int x = 5 * 64 + 10;
    // The climb from 30 ends at 0, the value that means no missile, so the position becomes -1 to
    // keep the flight alive. The brick in row 0 is there to show that no probe is made at that
    // point.
    f.fire(1, x, 30);
    moveMissile();
    EXPECT_EQ(gs.missileY, -1);
    EXPECT_TRUE(f.showsFrame(0, x, -1));
    EXPECT_EQ(gs.missileFrame, 1);
    moveMissile();
    EXPECT_EQ(gs.missileY, -31);  // one row still on the field: still drawn
    EXPECT_TRUE(f.showsFrame(1, x, -31));
    // From -31 the next climb gives -61, past the picture's 32 rows, so the flight ends.
    moveMissile();
    EXPECT_EQ(gs.missileY, 0);
    EXPECT_EQ(gs.levelData.brickKind[5][0], 3);  // no probe above the field's top
    EXPECT_EQ(gs.bricksLeft, 1);
    EXPECT_TRUE(f.bare(x, 0, 12, 32));
}

// The bonus brings bricksLeft to 0 while bricks still stand, and the missile then takes it to -1.
// The check in moveBalls must therefore accept a count below zero, or the level would never end.
TEST(MissileAfterEndLevel, AMissileBreakingABrickAfterTheEndLevelCatchStillEndsTheLevel) {
    MissileField f;
    gs.lives = 3;
    gs.level = 1;
    gs.ballLaunched = true;
    f.brick(5, 10, 3, 1, 10);
    f.brick(8, 8, 3, 1, 10);
    gs.bricksLeft = 2;
    f.ball(100, 400, 30, 1, 10);
    // Bonus slots are filled from index 1, so a count of 1 means slot 1 is in use.
    gs.bonusCount = 1;
    gs.bonusKind[1] = 13;  // end the level
    gs.bonusX[1] = 420;
    gs.bonusY[1] = 660;
    gs.bonusSpeed[1] = 6;
    gs.bonusLife[1] = 100;
    moveBonuses();
    ASSERT_EQ(gs.bricksLeft, 0);
    // The next frame: the missile moves first and breaks a brick before any ball turn.
    f.fire(1, 5 * 64 + 10, 11 * 32 + 10);
    moveMissile();
    EXPECT_EQ(gs.bricksLeft, -1);
    moveBalls();
    EXPECT_EQ(gs.level, 2);
    // The new level's own brick count has replaced the -1.
    EXPECT_GT(gs.bricksLeft, 0);
    // A kind 1 missile flies on after its hit, so it was still in the air at 332; the change of
    // level is what removes it.
    EXPECT_EQ(gs.missileY, 0);
}

}  // namespace
