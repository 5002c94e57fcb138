// The demo: started by the idle countdown, what it shows, how it plays itself, and its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bitmap_text.h"
#include "frontend/demo.h"
#include "harness.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"

namespace {

// The title menu, live, after the start-up test.
struct OnTitle : Harness {
    explicit OnTitle(std::uint32_t seed = 3) { startOnMenu(1024, 768, seed); }
    void frame() { advance(static_cast<std::uint64_t>(form().gameTimer.interval())); }
    void startDemo() {
        advance(30000);
        ASSERT_TRUE(gs.demoMode);
    }
};

// Field pixels, away from the ball in slot 1, that show neither the level's brick nor background 1.
int fieldMismatches(Harness& h) {
    const Bitmap& bg = gs.backgroundBitmap[1];
    const plat::Rect ball{gs.ballX[1], gs.ballY[1], gs.ballX[1] + ballW(), gs.ballY[1] + ballH()};
    int bad = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.H; ++x) {
            if (ball.contains(x, y)) continue;
            const int c = x / cellW(), r = y / cellH();
            const int k = r <= 19 ? gs.levelData.brickKind[c][r] : 0;
            const plat::Color want =
                k >= 1 && k <= 9 ? gs.brickBitmap[static_cast<size_t>(k)].pixel(x - c * cellW(), y - r * cellH())
                                 : bg.pixel(x, y);
            bad += h.pixel(x, y) != want;
        }
    return bad;
}

// Panel pixels that differ from the plain panel picture with the demo's texts on it.
int demoPanelMismatches(Harness& h) {
    const Bitmap shown = h.canvas();
    Bitmap plain;
    EXPECT_TRUE(plain.loadFromFile(gs.scorePanelFile, nullptr));
    h.canvas().draw(gs.H, 0, plain);
    for (auto [text, y] :
         {std::pair{"SCORE:", 60}, {"DEMO", 350}, {"MODE", 385}, {"LEFT-CLICK", 600}, {"TO START", 635}})
        paintstring(glyphs(text), gs.centreX, y, gs.panelArea, false);
    paintstring(glyphs("00000000"), gs.centreX, 90, gs.panelArea, true);
    drawLevelCaption();
    int bad = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = gs.H; x < gs.W; ++x) bad += shown.pixel(x, y) != h.pixel(x, y);
    h.canvas().draw(0, 0, shown);
    return bad;
}

TEST(Demo, StartsAfterThirtyIdleSecondsOnLevelOneWithItsOwnPanel) {
    OnTitle h;
    // Whatever an earlier game or demo left behind.
    gs.level = 4;
    gs.backgroundIndex = 3;
    gs.ballKind = 5;
    gs.paddleKind = 6;
    gs.score[7] = 9;
    h.advance(15000);
    h.mouseMove(300, 200);  // moves do not delay it
    h.advance(14999);
    EXPECT_FALSE(gs.demoMode);
    const size_t from = h.media().size();
    h.advance(1);
    ASSERT_TRUE(gs.demoMode);
    EXPECT_FALSE(gs.menuActive);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.backgroundIndex, 1);
    EXPECT_EQ(gs.ballKind, 1);
    EXPECT_EQ(gs.paddleKind, 1);
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_EQ(gs.bonusCount, 0);
    EXPECT_TRUE(gs.ballLaunched);
    EXPECT_GT(gs.bricksLeft, 0);
    EXPECT_EQ(gs.paddleY, gs.paddleHomeY);
    EXPECT_EQ(gs.paddleX, (gs.H - padW(1)) / 2);
    EXPECT_EQ(gs.score[7], 0);
    EXPECT_FALSE(h.form().demoTimer.enabled());
    EXPECT_TRUE(h.form().gameTimer.enabled());
    ASSERT_GT(h.media().size(), from);
    EXPECT_EQ(h.media()[from], (plat::MediaEvent{"introPlayer", "playwait", 0}));

    EXPECT_EQ(fieldMismatches(h), 0);
    EXPECT_EQ(demoPanelMismatches(h), 0);
    Bitmap plain;
    ASSERT_TRUE(plain.loadFromFile(gs.scorePanelFile, nullptr));
    int stored = 0;  // the stored clean panel is the plain picture: no list, no demo texts
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) stored += gs.scorePanelBitmap.pixel(x, y) != plain.pixel(x, y);
    EXPECT_EQ(stored, 0);

    // The ball leaves the paddle with the first frame, and the paddle is drawn.
    const int y0 = gs.ballY[1];
    h.frame();
    EXPECT_LT(gs.ballY[1], y0);
    EXPECT_EQ(h.pixel(gs.paddleX + padW(1) / 2, gs.paddleY + padH(1) / 2),
              gs.paddleBitmap[1].pixel(padW(1) / 2, padH(1) / 2));
}

TEST(Demo, ThePaddleGoesUnderTheLowestFallingBall) {
    OnTitle h;
    h.startDemo();
    gs.levelData = LevelRecord{};  // an open field, and no level end
    gs.bricksLeft = 99;
    struct B {
        int x, y, dirY;
    };
    const B balls[] = {{100, 300, 1}, {400, 500, 1}, {700, 600, -1}};  // the lowest one is rising
    gs.ballCount = 3;
    for (int i = 1; i <= 3; ++i) {
        gs.ballX[i] = balls[i - 1].x;
        gs.ballY[i] = balls[i - 1].y;
        gs.ballDirY[i] = balls[i - 1].dirY;
        gs.ballSlant[i] = 40;
        gs.ballSpeed[i] = 10;
    }
    // Close to the second ball, far from the others: the paddle's speed limit keeps it from
    // reaching any ball but the nearest in one frame.
    gs.paddleX = gs.drawnPaddleX = 400 - (padW(1) - ballW()) / 2 + 10;
    h.mouseMove(50, 400);  // the mouse does not steer in the demo
    h.frame();
    EXPECT_EQ(gs.paddleX, gs.ballX[2] - (padW(1) - ballW()) / 2);
}

TEST(Demo, ALostLastBallBringsANewLaunchedOneAndCostsNoLife) {
    OnTitle h;
    h.startDemo();
    gs.lives = 2;
    gs.ballY[1] = gs.H + 1;
    h.frame();
    EXPECT_EQ(gs.lives, 2);
    ASSERT_EQ(gs.ballCount, 1);
    EXPECT_TRUE(gs.ballLaunched);
    EXPECT_TRUE(gs.demoMode);
    const int y0 = gs.ballY[1];
    h.frame();
    EXPECT_LT(gs.ballY[1], y0);  // it does not rest on the paddle
}

TEST(Demo, ClearedLevelsFollowOneAnotherAndWrapToTheFirst) {
    OnTitle h;
    h.startDemo();
    const auto file = h.userFileExists("levels.dat") ? h.userDir() / "levels.dat" : testDataDir() / "levels.dat";
    const auto levels = static_cast<int>(std::filesystem::file_size(file) / sizeof(LevelRecord));
    ASSERT_GT(levels, 1);
    struct Case {
        int from, to, background;
    };
    for (const Case c : {Case{1, 2, 2}, Case{levels, 1, 1}}) {
        SCOPED_TRACE(c.from);
        gs.level = c.from;
        gs.backgroundIndex = c.from == 1 ? 1 : 4;
        gs.bricksLeft = 0;
        h.frame();
        EXPECT_EQ(gs.level, c.to);
        EXPECT_EQ(gs.backgroundIndex, c.background);
        EXPECT_TRUE(gs.ballLaunched);
        EXPECT_EQ(gs.ballCount, 1);
        EXPECT_TRUE(gs.demoMode);
    }
}

TEST(Demo, EndingItReturnsToTheTitleMenuAndTheCountdownStartsAgain) {
    OnTitle h;
    h.startDemo();
    for (int i = 0; i < 40; ++i) h.frame();
    gs.backgroundIndex = 3;  // as if the demo had reached level 3
    gs.level = 3;
    h.form().invisibleTimer.setEnabled(true);
    endDemo();
    EXPECT_TRUE(gs.menuActive);
    EXPECT_FALSE(gs.demoMode);
    EXPECT_EQ(gs.level, 1);
    EXPECT_FALSE(h.form().gameTimer.enabled());
    EXPECT_TRUE(h.form().demoTimer.enabled());
    EXPECT_FALSE(h.form().invisibleTimer.enabled());  // its end would bring the demo's bricks back

    // The field shows only the background the demo had reached.
    int field = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.H; ++x) field += h.pixel(x, y) != gs.backgroundBitmap[3].pixel(x, y);
    EXPECT_EQ(field, 0);
    // The panel is the title panel: the stored picture now holds the list, and the buttons stand on it.
    Bitmap plain;
    ASSERT_TRUE(plain.loadFromFile(gs.scorePanelFile, nullptr));
    int list = 0, panel = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.W / 4; ++x) {
            list += gs.scorePanelBitmap.pixel(x, y) != plain.pixel(x, y);
            bool onButton = false;
            for (int n = 1; n <= 8; ++n) {
                const Bitmap& b = gs.buttonBitmap[static_cast<size_t>(n)][1];
                if (x >= gs.buttonX[n] && x < gs.buttonX[n] + b.width() && y >= gs.buttonY[n] &&
                    y < gs.buttonY[n] + b.height()) {
                    onButton = true;
                    panel += h.pixel(gs.H + x, y) != b.pixel(x - gs.buttonX[n], y - gs.buttonY[n]);
                }
            }
            if (!onButton) panel += h.pixel(gs.H + x, y) != gs.scorePanelBitmap.pixel(x, y);
        }
    EXPECT_GT(list, 0);
    EXPECT_EQ(panel, 0);

    // No more frames: the balls stay where they are.
    const int x1 = gs.ballX[1], y1 = gs.ballY[1];
    h.advance(29999);
    EXPECT_EQ(gs.ballX[1], x1);
    EXPECT_EQ(gs.ballY[1], y1);
    EXPECT_FALSE(gs.demoMode);
    h.advance(1);
    EXPECT_TRUE(gs.demoMode);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.backgroundIndex, 1);
    EXPECT_EQ(fieldMismatches(h), 0);
}

}  // namespace
