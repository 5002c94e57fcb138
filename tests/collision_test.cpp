// Ball against bricks: the four corners, the bounce table, and what each ball kind does to a brick.
#include <gtest/gtest.h>

#include <climits>

#include "play_fixture.h"
#include "playfield/balls.h"
#include "playfield/collision.h"

namespace {

void move(int i = 1) {
    gs.moveStartX = gs.ballX[i];
    gs.moveStartY = gs.ballY[i];
    testBall(i);
}

// The ball's corners in four different cells: TL (5,5), TR (6,5), BR (6,6), BL (5,6).
constexpr int kCx = 6 * 64 - 8, kCy = 6 * 32 - 8;

struct CornerCase {
    const char* corners;  // which of "TL TR BR BL" hold a brick
    int dirY;             // expected direction afterwards (start: -1)
    int slantSign;        // expected sign of the slant afterwards (start: +40); 0 = unchanged
    bool deflected;       // slant drawn anew within 27..73
    int dy;               // the ball's point moved down by
};

TEST(Corners, TheBounceTable) {
    const CornerCase cases[] = {
        {"TL TR", 1, 0, false, 1},   {"BL BR", -1, 0, false, 0},   {"TR BR", -1, -1, false, 0},
        {"TL BL", -1, 1, false, 0},  {"TL", 1, 1, true, 0},        {"TR", 1, -1, true, 0},
        {"BL", -1, 1, true, 0},      {"BR", -1, -1, true, 0},      {"TL TR BR", 1, -1, true, 0},
        {"TL TR BL", 1, 1, true, 0}, {"TL BL BR", -1, 1, true, 0}, {"TR BR BL", -1, -1, true, 0},
        {"TL BR", 1, -1, false, 0},  {"TR BL", 1, -1, false, 0},   {"TL TR BR BL", -1, 0, false, 0},
    };
    const std::pair<const char*, std::pair<int, int>> cells[] = {
        {"TL", {5, 5}}, {"TR", {6, 5}}, {"BR", {6, 6}}, {"BL", {5, 6}}};
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.corners);
        PlayField f;
        for (auto& [name, cell] : cells)
            if (std::string(c.corners).find(name) != std::string::npos) f.brick(cell.first, cell.second, 9, 0);
        f.ball(kCx, kCy, 40, -1, 45);
        int t = 5, cx = kCx, cy = kCy;
        brickTest(1, t, cx, cy);
        EXPECT_EQ(t, 9999);
        EXPECT_EQ(gs.ballDirY[1], c.dirY);
        EXPECT_EQ(cy, kCy + c.dy);
        EXPECT_EQ(cx, kCx);
        const int s = gs.ballSlant[1];
        if (c.slantSign == 0) {
            EXPECT_EQ(s, 40);
        } else {
            EXPECT_EQ(s > 0 ? 1 : -1, c.slantSign);
        }
        if (c.deflected) {
            EXPECT_GE(std::abs(s), 27);
            EXPECT_LE(std::abs(s), 73);
        } else {
            EXPECT_EQ(std::abs(s), 40);
        }
    }
}

TEST(Corners, NoTestBelowTheBrickRowsAndNoLoneBottomLeftHitAfterABounce) {
    PlayField f;
    f.brick(5, 19, 9, 0);
    f.ball(5 * 64 + 4, 20 * 32, 40, -1, 45);
    int t = 5, cx = 5 * 64 + 4, cy = 20 * 32 + 1;  // top-left corner in row 20
    brickTest(1, t, cx, cy);
    EXPECT_EQ(t, 5);

    PlayField g;
    g.brick(5, 6, 9, 0);  // only BL of the corners in kCx/kCy
    g.ball(kCx, kCy, 40, -1, 45);
    t = 9999;  // a wall bounced in this sub-step
    cx = kCx, cy = kCy;
    brickTest(1, t, cx, cy);
    EXPECT_EQ(gs.ballDirY[1], -1);
    EXPECT_EQ(gs.levelData.brickHits[5][6], 0);  // not hit
    EXPECT_TRUE(gs.touchedCells[5][6]);          // but touched, for the repaint
}

TEST(BrickRules, AnOrdinaryBallWearsABrickDownThenBreaksIt) {
    PlayField f;
    f.brick(5, 5, 5, 2, 30);
    gs.bricksLeft = 1;
    const size_t from = f.media().size();
    f.ball(5 * 64 + 20, 6 * 32 + 2, 30, -1, 45);
    move();
    EXPECT_EQ(gs.levelData.brickHits[5][5], 1);
    EXPECT_EQ(gs.ballDirY[1], 1);
    // Stopped at the first point inside the brick's cell, then moved one pixel down.
    EXPECT_GT(gs.ballY[1], 5 * 32 + 1);
    EXPECT_LE(gs.ballY[1], 6 * 32);
    EXPECT_EQ(f.scoreValue(), 0);
    EXPECT_EQ(f.playedSince(from), std::vector<std::string>{"brick2Player"});
    EXPECT_TRUE(gs.touchedCells[5][5]);
    f.ball(5 * 64 + 20, 6 * 32 + 2, 30, -1, 45);
    move();
    EXPECT_EQ(gs.levelData.brickKind[5][5], 0);
    EXPECT_EQ(f.scoreValue(), 30);
    EXPECT_EQ(gs.bricksLeft, 0);
}

struct KindCase {
    int ballKind, brickHits;
    int hitsAfter;  // brick's hits afterwards (kind 0 when removed)
    bool removed;
    int bricksLeftChange;
    bool turns;
};

TEST(BrickRules, WhatEachBallKindDoes) {
    const KindCase cases[] = {
        {1, 0, -1, false, 0, true},             // an unbreakable brick only wears further
        {1, INT_MIN, INT_MIN, false, 0, true},  // ... down to the lowest value a damaged file holds
        {2, 0, 0, true, 0, true},               // kind 2 breaks anything: +1 then -1
        {2, 3, 0, true, -1, true},
        {3, 4, 0, true, -1, false},  // kind 3 breaks at once and flies on
        {3, 0, -1, false, 0, true},  // ... but bounces off what it cannot break
        {6, 2, 2, false, 0, false},  // kind 6 passes through, harming nothing
        {6, 0, 0, false, 0, true},   // and bounces off unbreakable bricks, leaving them as they are
        {4, 1, 0, true, -1, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball " << c.ballKind << " hits " << c.brickHits);
        PlayField f;
        gs.ballKind = c.ballKind;
        f.brick(5, 5, 3, c.brickHits, 10);
        gs.bricksLeft = 5;
        const int startY = 6 * 32 + 2;
        f.ball(5 * 64 + 20, startY, 30, -1, 10);
        move();
        EXPECT_EQ(gs.levelData.brickKind[5][5] == 0, c.removed);
        if (!c.removed) {
            EXPECT_EQ(gs.levelData.brickHits[5][5], c.hitsAfter);
        }
        EXPECT_EQ(f.scoreValue(), c.removed ? 10 : 0);
        EXPECT_EQ(gs.bricksLeft, 5 + c.bricksLeftChange);
        EXPECT_EQ(gs.ballDirY[1], c.turns ? 1 : -1);
    }
}

TEST(BrickRules, AKindThreeBallTurnsOnlyIfTheUnbreakableBrickComesLastInTheScan) {
    for (bool unbreakableLast : {true, false}) {
        PlayField f;
        gs.ballKind = 3;
        // Both top corners: TL in column 5, TR in column 6; the scan takes column 5 first.
        f.brick(5, 5, 3, unbreakableLast ? 1 : 0);
        f.brick(6, 5, 3, unbreakableLast ? 0 : 1);
        f.ball(6 * 64 - 8, 6 * 32 + 2, 30, -1, 10);
        move();
        EXPECT_EQ(gs.ballDirY[1], unbreakableLast ? 1 : -1) << unbreakableLast;
    }
}

TEST(BrickRules, KindSixMarksWhatItCrossesAndSoundsThemAllAtTheNextBounce) {
    PlayField f;
    gs.ballKind = 6;
    f.brick(5, 5, 4, 1);  // crossed first
    f.brick(5, 3, 9, 0);  // then a steel brick stops it
    const size_t from = f.media().size();
    f.ball(5 * 64 + 20, 6 * 32 + 2, 30, -1, 200);
    move();
    EXPECT_EQ(gs.levelData.brickHits[5][5], 1);
    EXPECT_EQ(gs.levelData.brickHits[5][3], 0);
    EXPECT_EQ(gs.ballDirY[1], 1);
    EXPECT_TRUE(gs.touchedCells[5][5]);
    EXPECT_EQ(f.playedSince(from), (std::vector<std::string>{"brick3Player", "brick2Player"}));
}

TEST(BrickRules, NoSoundButStillTheStopWhenEffectsAreOff) {
    PlayField f;
    gs.soundOn = false;
    f.brick(5, 5, 1, 4);
    const size_t from = f.media().size();
    f.ball(5 * 64 + 20, 6 * 32 + 2, 30, -1, 45);
    move();
    EXPECT_TRUE(f.playedSince(from).empty());
    EXPECT_EQ(f.media()[from], (plat::MediaEvent{"brick1Player", "stop", 0}));
}

}  // namespace
