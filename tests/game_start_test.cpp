// Starting a game from the title menu: the first level, the game panel, the reset values, and the
// frames that begin only after the intro video.
#include <gtest/gtest.h>

#include "core/bitmap_text.h"
#include "harness.h"
#include "ink_font.h"

namespace {

using plat::Color;
using plat::MediaEvent;

constexpr int kSmallW = 25;
using inkfont::inkOf;
using inkfont::makeFont;
using inkfont::Seen;

Seen seenAt(Color c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (b != 0x20 || (g != 0x10 && g != 0x50)) return {-1, false};
    return {(r & 0x7F) - 10, g == 0x50};
}

// A small-font text of n glyphs centred in the panel at window y.
std::vector<Seen> panelText(Harness& h, int y, int n) {
    const int x = gs.H + (gs.W / 4 - n * kSmallW) / 2;
    std::vector<Seen> out;
    for (int i = 0; i < n; ++i) out.push_back(seenAt(h.pixel(x + i * kSmallW, y + 1)));
    return out;
}

std::vector<Seen> expected(std::span<const std::int32_t> glyphs, bool lit) {
    std::vector<Seen> out;
    for (int g : glyphs) out.push_back(g == 10 ? Seen{-1, false} : Seen{g, lit});
    return out;
}

// Two levels: level 1 with bricks of kinds 1 and 3, level 2 with a brick where level 1 has none.
std::string levelFile() {
    LevelRecord one{}, two{};
    one.brickKind[0][0] = 1;
    one.brickHits[0][0] = 1;
    one.brickKind[5][2] = 3;
    one.brickHits[5][2] = 2;
    two.brickKind[8][10] = 2;
    two.brickHits[8][10] = 1;
    std::string out(reinterpret_cast<const char*>(&one), sizeof one);
    out.append(reinterpret_cast<const char*>(&two), sizeof two);
    return out;
}

HighScoreRecord sampleTable() {
    HighScoreRecord t{};
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k) {
            t.names[e][k] = 11 + (e + k) % 26;
            t.scores[e][k] = k == 4 ? 8 - e : 0;
        }
    return t;
}

// The title menu after a demo that reached level 2 on background 3, the mouse over button 1.
void onMenuAfterADemo(Harness& h) {
    h.writeUserFile("levels.dat", levelFile());
    h.startOnMenu();
    gs.highScoreTable = sampleTable();
    gs.newEntryRank = 3;
    gs.charsetBitmap = makeFont(kSmallW, 30);
    gs.level = 2;
    gs.backgroundIndex = 3;
    h.canvas().draw(0, 0, gs.backgroundBitmap[3]);
    h.mouseMove(4 * (gs.buttonX[1] + 20 - 10), gs.buttonY[1] + 10);
    ASSERT_EQ(gs.buttonState[1], 2);
}

void clickStart(Harness& h) { h.click(4 * (gs.buttonX[1] + 20 - 10), gs.buttonY[1] + 10); }

// Does the field show picture `pic` in the rectangle at (x, y)? Counts the pixels that differ.
int fieldDiffers(Harness& h, int x, int y, const Bitmap& pic, int w, int hgt, int px = 0, int py = 0) {
    int bad = 0;
    for (int j = 0; j < hgt; ++j)
        for (int i = 0; i < w; ++i) bad += h.pixel(x + i, y + j) != pic.pixel(px + i, py + j);
    return bad;
}

TEST(GameStart, TheFieldShowsLevelOneOnBackgroundOne) {
    Harness h;
    onMenuAfterADemo(h);
    clickStart(h);
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.backgroundIndex, 1);
    const int cw = gs.H / 12, ch = gs.H / 24;
    EXPECT_EQ(fieldDiffers(h, 0, 0, gs.brickBitmap[1], cw, ch), 0);
    EXPECT_EQ(fieldDiffers(h, 5 * cw, 2 * ch, gs.brickBitmap[3], cw, ch), 0);
    // Level 2's brick is not there, and the rest of the field is background 1 (not 3).
    EXPECT_EQ(fieldDiffers(h, 8 * cw, 10 * ch, gs.backgroundBitmap[1], cw, ch, 8 * cw, 10 * ch), 0);
    EXPECT_EQ(fieldDiffers(h, 200, 100, gs.backgroundBitmap[1], 300, 100, 200, 100), 0);
    EXPECT_GT(fieldDiffers(h, 200, 100, gs.backgroundBitmap[3], 300, 100, 200, 100), 0);
    EXPECT_EQ(gs.bricksLeft, 2);
}

TEST(GameStart, ThePanelShowsTheScoreTheListLowerDownAndThreeLives) {
    Harness h;
    onMenuAfterADemo(h);
    clickStart(h);
    EXPECT_EQ(panelText(h, 60, 6), expected(glyphs("SCORE:"), false));
    EXPECT_EQ(panelText(h, 90, 8), expected(std::vector<std::int32_t>(8, 0), true));
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panelText(h, 90 + 60 * i + 40, 8), expected(gs.highScoreTable.names[i - 1], i == 3));
        EXPECT_EQ(panelText(h, 90 + 60 * i + 70, 8), expected(gs.highScoreTable.scores[i - 1], i == 3));
    }
    // The list is part of the clean panel from now on; the score is not.
    const int listX = (gs.W / 4 - 8 * kSmallW) / 2;
    EXPECT_EQ(seenAt(gs.scorePanelBitmap.pixel(listX, 90 + 60 + 40 + 1)), (Seen{gs.highScoreTable.names[0][0], false}));
    EXPECT_EQ(seenAt(gs.scorePanelBitmap.pixel(listX, 90 + 1)), (Seen{-1, false}));

    // Life n: paddle 1, centred, its black pixels showing the panel, H div 100 apart.
    const Bitmap& pad = gs.paddleBitmap[1];
    const int x0 = (gs.W / 4 - pad.width()) / 2;
    ASSERT_EQ(x0, 72);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const int y0 = gs.H - (pad.height() + gs.H / 100) * n;
        int bad = 0, ink = 0;
        for (int j = 0; j < pad.height(); ++j)
            for (int i = 0; i < pad.width(); ++i) {
                const Color p = pad.pixel(i, j);
                const Color under = gs.scorePanelBitmap.pixel(x0 + i, y0 + j);
                const Color want = (n <= 3 && p != 0) ? p : under;
                bad += h.pixel(gs.H + x0 + i, y0 + j) != want;
                ink += p != 0 && p != under;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(ink, 0);  // the icon is really distinguishable from the panel there
    }
}

TEST(GameStart, EveryValueAGameStartsFromAndTheLeftoversOfADemoCleared) {
    Harness h;
    onMenuAfterADemo(h);
    // What a demo ended by a click leaves behind.
    gs.ballCount = 3;
    for (int i = 1; i <= 3; ++i) {
        gs.ballX[i] = 100 * i;
        gs.ballY[i] = 300;
    }
    gs.bonusCount = 2;
    for (int i = 1; i <= 2; ++i) {
        gs.bonusKind[i] = 5;
        gs.bonusX[i] = 200 * i;
        gs.bonusY[i] = 400;
    }
    gs.ballKind = gs.drawnBallKind = 4;
    gs.paddleKind = gs.drawnPaddleKind = 5;
    gs.paddleX = 17;
    gs.missileY = 250;
    gs.lives = 0;
    gs.score[3] = 7;
    gs.ballLaunched = true;
    clickStart(h);
    EXPECT_EQ(gs.ballCount, 1);
    EXPECT_EQ(gs.bonusCount, 0);
    EXPECT_FALSE(gs.ballLaunched);
    EXPECT_EQ(gs.ballKind, 1);
    EXPECT_EQ(gs.drawnBallKind, 1);
    EXPECT_EQ(gs.paddleKind, 1);
    EXPECT_EQ(gs.drawnPaddleKind, 0);
    EXPECT_EQ(gs.paddleX, (gs.H - gs.paddleBitmap[1].width()) / 2);
    EXPECT_EQ(gs.paddleY, gs.paddleHomeY);
    EXPECT_EQ(gs.missileY, 0);
    EXPECT_EQ(gs.lives, 3);
    for (int d : gs.score) EXPECT_EQ(d, 0);
    EXPECT_FALSE(gs.menuActive);
    EXPECT_FALSE(gs.demoMode);
    EXPECT_EQ(gs.newEntryRank, 3);  // kept for the next lists
    EXPECT_TRUE(gs.soundOn);
    EXPECT_FALSE(h.form().demoTimer.enabled());
    EXPECT_TRUE(h.form().gameTimer.enabled());
    // The leftover balls and bonuses are gone from the field (the one new ball sits on the paddle).
    const Bitmap& bg = gs.backgroundBitmap[1];
    EXPECT_EQ(fieldDiffers(h, 200, 300, bg, 16, 16, 200, 300), 0);
    EXPECT_EQ(fieldDiffers(h, 400, 400, bg, 16, 16, 400, 400), 0);
}

TEST(GameStart, FramesBeginOneIntervalAfterTheIntroVideoEnds) {
    Harness h;
    onMenuAfterADemo(h);
    h.backend().videoTakesTime = true;
    h.form().introPlayer.wait = false;  // whatever an earlier use left: the start must ask to wait
    const std::uint64_t before = h.backend().ticks();
    const size_t from = h.media().size();
    clickStart(h);
    const std::uint64_t after = h.backend().ticks();
    const int video = h.form().introPlayer.durationMs();
    ASSERT_GT(video, 0);
    EXPECT_EQ(after, before + static_cast<std::uint64_t>(video));
    EXPECT_EQ(std::vector<MediaEvent>(h.media().begin() + static_cast<long>(from), h.media().end()),
              (std::vector<MediaEvent>{{"introPlayer", "playwait", 0}}));
    EXPECT_TRUE(h.form().gameTimer.enabled());
    EXPECT_EQ(h.form().gameTimer.due(), after + static_cast<std::uint64_t>(h.form().gameTimer.interval()));
}

TEST(GameStart, TheBallRestsOnThePaddleUntilTheFirstClick) {
    Harness h;
    onMenuAfterADemo(h);
    clickStart(h);
    const int restY = gs.ballY[1];
    EXPECT_EQ(restY, gs.paddleY - gs.ballBitmap[1].height() - 1);
    h.mouseMove(200, 500);
    h.advance(static_cast<std::uint64_t>(h.form().gameTimer.interval()) * 5);
    EXPECT_FALSE(gs.ballLaunched);
    EXPECT_EQ(gs.ballY[1], restY);
    h.click(200, 500);
    EXPECT_TRUE(gs.ballLaunched);
    h.advance(static_cast<std::uint64_t>(h.form().gameTimer.interval()) * 2);
    EXPECT_LT(gs.ballY[1], restY);
}

}  // namespace
