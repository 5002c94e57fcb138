// The pause dialog: its window, when it opens, Continue, End Game, and the timed bonuses it pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "bonuses/effects.h"
#include "frontend/game_start.h"
#include "frontend/pause_dialog.h"
#include "frontend/screens.h"
#include "in_game.h"
#include "playfield/field_geometry.h"

namespace {

using plat::MouseButton;

// Everything Continue must leave alone.
struct Snapshot {
    // The score is eight decimal digits, the units in score[7], so a score of 1234 is 0 0 0 0 1 2
    // 3 4.
    std::int32_t score[8];
    int lives, ballCount, ballX[7], ballY[7], ballSlant[7], ballSpeed[7], bonusCount, bonusKind[9], bonusY[9];
    bool ballLaunched, game, ball6, invisible;
    // Copies values out of the global state and the given window, so a Snapshot stays as it was
    // while the game changes behind it. Every ball and bonus slot is copied, in use or not, so a
    // stray write to an idle slot shows up too.
    explicit Snapshot(GameWindow& f) {
        std::copy(std::begin(gs.score), std::end(gs.score), score);
        lives = gs.lives;
        ballCount = gs.ballCount;
        for (int i = 0; i < 7; ++i) {
            ballX[i] = gs.ballX[i];
            ballY[i] = gs.ballY[i];
            ballSlant[i] = gs.ballSlant[i];
            ballSpeed[i] = gs.ballSpeed[i];
        }
        bonusCount = gs.bonusCount;
        for (int i = 0; i < 9; ++i) {
            bonusKind[i] = gs.bonusKind[i];
            bonusY[i] = gs.bonusY[i];
        }
        ballLaunched = gs.ballLaunched;
        // Of the timers only on or off is kept, not the time left: a pause does change that, as
        // the last test here pins down.
        game = f.gameTimer.enabled();
        ball6 = f.ball6Timer.enabled();
        invisible = f.invisibleTimer.enabled();
    }
    // A field added to the struct must also be filled in the constructor and compared here, or a
    // change to it goes unnoticed.
    bool operator==(const Snapshot& o) const {
        return std::equal(std::begin(score), std::end(score), o.score) && lives == o.lives &&
               ballCount == o.ballCount && std::equal(ballX, ballX + 7, o.ballX) &&
               std::equal(ballY, ballY + 7, o.ballY) && std::equal(ballSlant, ballSlant + 7, o.ballSlant) &&
               std::equal(ballSpeed, ballSpeed + 7, o.ballSpeed) && bonusCount == o.bonusCount &&
               std::equal(bonusKind, bonusKind + 9, o.bonusKind) && std::equal(bonusY, bonusY + 9, o.bonusY) &&
               ballLaunched == o.ballLaunched && game == o.game && ball6 == o.ball6 && invisible == o.invisible;
    }
};

TEST(PauseDialog, IsASmallBorderlessWindowWithItsCaptionsInPlace) {
    InGame g;
    PauseDialog& d = *g.f3;
    EXPECT_EQ(gs.Form3, &d);
    EXPECT_FALSE(d.visible());
    EXPECT_EQ(d.clientWidth(), 218);
    EXPECT_EQ(d.clientHeight(), 91);
    EXPECT_TRUE(d.borderless);
    EXPECT_TRUE(d.centred);
    EXPECT_FALSE(d.pointerHidden);  // unlike the game window, the dialog has the system pointer
    EXPECT_EQ(d.Label1.caption(), "Game Paused");
    EXPECT_EQ(d.Button1.caption(), "Continue");
    EXPECT_EQ(d.Button2.caption(), "End Game");
    EXPECT_EQ(d.Label2.caption(), "Zorblix");
    // A Rect is left, top, right, bottom: this button is 105 - 8 = 97 wide and 65 - 32 = 33 high,
    // the other 89 by 33.
    EXPECT_EQ(d.Button1.bounds(), (plat::Rect{8, 32, 105, 65}));
    EXPECT_EQ(d.Button2.bounds(), (plat::Rect{120, 32, 209, 65}));

    // What it shows: each text whole, centred where it belongs, light on the dark steel and glass.
    Bitmap shown;
    d.render(shown);
    auto inkIn = [&](plat::Rect area) {
        // The box starts inside out, its left at the area's right and its top at the bottom, so
        // the first bright pixel sets all four edges. With no bright pixel it stays inside out and
        // fails the width check below.
        plat::Rect box{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const plat::Color c = shown.pixel(x, y);
                // The weights 2, 5 and 1 add up to 8, so this asks for a weighted brightness above
                // 120: a grey of 121 gives 968 > 960 and counts as text, a grey of 120 gives 960
                // and does not.
                if (2 * plat::redOf(c) + 5 * plat::greenOf(c) + plat::blueOf(c) > 8 * 120) {
                    box.left = std::min(box.left, x);
                    // Right and bottom are one past the last bright pixel, as in the areas, so the
                    // two can be compared directly.
                    box.right = std::max(box.right, x + 1);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        return box;
    };
    struct Text {
        // For the buttons this is their bounds drawn in by 3 on each side: 8, 32, 105, 65 becomes
        // 11, 35, 102, 62. Otherwise the light edges could be measured as text.
        plat::Rect area;  // where the control stands inside its edges (the title only down to the buttons)
        int minWidth;
    };
    for (const Text t : {Text{{0, 0, 218, 32}, 150}, Text{{11, 35, 102, 62}, 40}, Text{{123, 35, 206, 62}, 40},
                         Text{{0, 71, 218, 91}, 40}}) {
        // Names the failing text by its corner: 11035 is the area at 11, 35.
        SCOPED_TRACE(t.area.left * 1000 + t.area.top);
        const plat::Rect ink = inkIn(t.area);
        // An assertion, since the position checks that follow mean nothing without a text to
        // measure.
        ASSERT_GT(ink.width(), t.minWidth);
        // Away from the edges, which a cut text would touch, and centred to within a pixel or two.
        EXPECT_GT(ink.left, t.area.left + 1);
        EXPECT_LT(ink.right, t.area.right - 1);
        // Compares the gap on the left with the gap on the right. Gaps of 20 and 23 pass, 20 and
        // 24 fail; a difference of 3 is a text 1.5 pixels off centre.
        EXPECT_LE(std::abs((ink.left - t.area.left) - (t.area.right - ink.right)), 3);
    }
}

TEST(PauseDialog, OpensOnlyDuringPlay) {
    struct Case {
        const char* mode;
        Screen screen;
        bool opens;
    };
    for (const Case c : {Case{"play", Screen::Play, true}, Case{"title menu", Screen::Title, false},
                         Case{"demo", Screen::Demo, false}, Case{"name entry", Screen::NameEntry, false}}) {
        SCOPED_TRACE(c.mode);
        InGame g;
        // Only the current screen is switched; the game that InGame set up stays, its game timer
        // running. The screen alone must therefore decide whether the right button pauses.
        screens().reset(c.screen);
        g.mouseDown(plat::MouseButton::Right, 300, 300);
        g.mouseUp(plat::MouseButton::Right, 300, 300);
        // Opening the dialog, hiding the game window and stopping the game timer go together: all
        // three happen or none does.
        EXPECT_EQ(g.paused(), c.opens);
        EXPECT_EQ(gs.Form1->visible(), !c.opens);
        EXPECT_EQ(g.form().gameTimer.enabled(), !c.opens);
    }
}

TEST(PauseDialog, ContinueGoesOnExactlyWhereThePauseBegan) {
    InGame g;
    g.launch();
    // Turned on by hand, so that one bonus timer is on and the other off. A Continue that started
    // both, or neither, would fail the comparison.
    g.form().ball6Timer.setEnabled(true);
    // Taken before the dialog opens, because opening it turns the timers off.
    const Snapshot before(g.form());
    openPauseDialog();
    ASSERT_TRUE(g.paused());
    EXPECT_FALSE(g.form().gameTimer.enabled());
    EXPECT_FALSE(g.form().ball6Timer.enabled());
    // The pause notes which timers were running, and Continue turns on just those.
    EXPECT_TRUE(gs.savedGameTimer);
    EXPECT_TRUE(gs.savedBall6Timer);
    EXPECT_FALSE(gs.savedInvisibleTimer);
    g.advance(60000);  // a long pause: nothing moves, nothing ends
    // The whole snapshot would differ here, with the timers still off, so only the ball's place is
    // compared until Continue.
    EXPECT_EQ(gs.ballX[1], before.ballX[1]);
    EXPECT_EQ(gs.ballY[1], before.ballY[1]);
    g.press(g.f3->Button1);
    EXPECT_FALSE(g.f3->visible());
    EXPECT_TRUE(gs.Form1->visible());
    // Compared before any frame runs, since the first frame moves the ball.
    EXPECT_TRUE(before == Snapshot(g.form()));
    EXPECT_FALSE(g.f3->Button1.pressed());
    const int y = gs.ballY[1];
    g.frame();
    EXPECT_NE(gs.ballY[1], y);  // and the frames go on
}

// End Game does not finish the game itself. It leaves one life, puts the balls far below the field
// and restarts the game timer; the next frame then finds the last ball lost and ends the game the
// usual way. The checks before and after g.frame() cover these two halves.
TEST(PauseDialog, EndGameEndsTheGameAtTheNextFrame) {
    struct Case {
        const char* name;
        int balls;
        bool launched;
        int score;
        bool enters;  // the score beats the eighth entry of the (empty) table
    };
    for (const Case c :
         {Case{"three lives, one ball", 1, true, 0, false}, Case{"ball resting on the paddle", 1, false, 0, false},
          Case{"several balls", 4, true, 0, false}, Case{"a score for the table", 3, true, 1234, true}}) {
        SCOPED_TRACE(c.name);
        InGame g;
        if (c.launched) g.launch();
        while (gs.ballCount < c.balls) {
            // Balls are numbered from 1, so the count goes up first and is then the new ball's
            // index. From one ball, a case of 4 adds balls 2, 3 and 4 at x 200, 300 and 400.
            ++gs.ballCount;
            gs.ballX[gs.ballCount] = 100 * gs.ballCount;
            gs.ballY[gs.ballCount] = 400;
            gs.ballDirY[gs.ballCount] = -1;
            gs.ballSlant[gs.ballCount] = 40;
            gs.ballSpeed[gs.ballCount] = 10;
        }
        // Writes the score from the units up: 1234 puts 4 in score[7], 3 in score[6], 2 in
        // score[5], 1 in score[4] and 0 in the rest.
        for (int d = 7, v = c.score; d >= 0; --d, v /= 10) gs.score[d] = v % 10;
        ASSERT_EQ(gs.lives, 3);
        openPauseDialog();
        ASSERT_TRUE(g.paused());
        g.press(g.f3->Button2);
        EXPECT_FALSE(g.f3->visible());
        EXPECT_TRUE(gs.Form1->visible());
        EXPECT_EQ(gs.lives, 1);
        EXPECT_TRUE(g.form().gameTimer.enabled());
        for (int b = 1; b <= gs.ballCount; ++b) EXPECT_EQ(gs.ballY[b], 9999);
        // The field shows the background and the standing bricks only: no ball, no paddle.
        int bad = 0;
        // The playing field is a square as wide as the screen is high; the score panel lies to its
        // right and is not compared.
        for (int y = 0; y < gs.H; ++y)
            for (int x = 0; x < gs.H; ++x) {
                const int col = x / cellW(), row = y / cellH();
                // Bricks are held for rows 0 to 19 only. Below them the kind counts as 0, which
                // keeps the lookup inside the array and expects plain background.
                const int k = row <= 19 ? gs.levelData.brickKind[col][row] : 0;
                const plat::Color want =
                    k >= 1 ? gs.brickBitmap[static_cast<size_t>(k)].pixel(x - col * cellW(), y - row * cellH())
                           : gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)].pixel(x, y);
                // Mismatches are counted and checked once, so a wrong picture gives one failure
                // and not one for each pixel.
                bad += g.pixel(x, y) != want;
            }
        EXPECT_EQ(bad, 0);

        g.frame();
        EXPECT_EQ(gs.lives, 0);
        EXPECT_FALSE(g.form().gameTimer.enabled());
        // A score of 0 goes straight to the menu, with the demo timer running; 1234 earns a place
        // in the table, so name entry comes first and the demo timer stays off.
        EXPECT_EQ(gs.nameEntryActive, c.enters);
        EXPECT_EQ(gs.menuActive, !c.enters);
        EXPECT_EQ(g.form().demoTimer.enabled(), !c.enters);
    }
}

TEST(PauseDialog, APauseLengthensTheTimedBonusesByTheTimeAlreadyRun) {
    InGame g;  // the ball rests on the paddle: the frames change no brick
    int col = -1, row = -1;
    // Finds the first brick, going down each column in turn; col < 0 in both conditions ends both
    // loops once it is found.
    for (int c = 0; c <= 11 && col < 0; ++c)
        for (int r = 0; r <= 19 && col < 0; ++r)
            if (gs.levelData.brickKind[c][r] >= 1) col = c, row = r;
    ASSERT_GE(col, 0);
    const int x = col * cellW() + cellW() / 2, y = row * cellH() + cellH() / 2;
    const Bitmap& brick = gs.brickBitmap[static_cast<size_t>(gs.levelData.brickKind[col][row])];
    // One pixel in the middle of the cell tells whether the brick is drawn.
    auto brickShown = [&] { return g.pixel(x, y) == brick.pixel(cellW() / 2, cellH() / 2); };
    // If brick and background had the same colour at that pixel, the checks below could not tell
    // them apart.
    ASSERT_NE(brick.pixel(cellW() / 2, cellH() / 2), gs.backgroundBitmap[1].pixel(x, y));
    ASSERT_TRUE(brickShown());

    processBonus(17);  // invisible bricks for 10 s
    processBonus(24);  // ball kind 6 for 20 s
    ASSERT_EQ(gs.ballKind, 6);
    EXPECT_FALSE(brickShown());
    // By now 6 s of the invisible bricks and 16 s of the ball kind remain.
    g.advance(4000);
    openPauseDialog();
    // Longer than either remainder, so a bonus timer that ran on during the pause would have ended
    // its bonus.
    g.advance(30000);
    EXPECT_EQ(gs.ballKind, 6);
    g.press(g.f3->Button1);
    // Continue starts each timer with its full interval again. At 9999 ms the bricks are still
    // hidden, though the remaining 6 s would have ended at 6000.
    g.advance(9999);
    EXPECT_FALSE(brickShown());
    EXPECT_TRUE(g.form().invisibleTimer.enabled());
    g.advance(1);
    EXPECT_TRUE(brickShown());  // 10 s after the resume, not 6
    EXPECT_FALSE(g.form().invisibleTimer.enabled());
    // Now 9999 + 1 + 9999 = 19999 ms after the resume, one short of the ball bonus's full 20 s.
    g.advance(9999);
    EXPECT_EQ(gs.ballKind, 6);
    g.advance(1);
    EXPECT_EQ(gs.ballKind, 1);  // 20 s after the resume
}

}  // namespace
