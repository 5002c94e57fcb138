// The drawn cursor: where it goes, what it restores, which button it lights, and where the mouse
// steers when the menu is not live.
#include <gtest/gtest.h>

#include "frontend/cursor.h"
#include "frontend/title.h"
#include "harness.h"

namespace {

using plat::Color;

// The title menu, live, with the cursor drawn once at the panel's top-left corner.
void startOnMenu(Harness& h, int w = 1024, int hgt = 768) { h.startOnMenu(w, hgt); }

int hot() { return 1000 / gs.scale; }

// Moves the mouse so that the cursor's hot point lies on panel point (px, py).
void hoverPanel(Harness& h, int px, int py) { h.mouseMove(4 * (px - hot()), py); }

const Bitmap& buttonPic(int n, int state) {
    return gs.buttonBitmap[static_cast<size_t>(n)][static_cast<size_t>(state)];
}

// What the panel should show: every button in its state's picture over the clean panel (the
// highest-numbered on top), and the cursor drawn at its last place with its black pixels clear.
Color expectedPanel(int x, int y) {
    const Bitmap& c = *gs.cursorBitmap;
    const int cx = x - gs.cursorDrawnX, cy = y - gs.cursorDrawnY;
    if (cx >= 0 && cy >= 0 && cx < c.width() && cy < c.height() && c.pixel(cx, cy) != 0) return c.pixel(cx, cy);
    for (int n = 8; n >= 1; --n) {
        const Bitmap& b = buttonPic(n, 1);
        if (x >= gs.buttonX[n] && x < gs.buttonX[n] + b.width() && y >= gs.buttonY[n] && y < gs.buttonY[n] + b.height())
            return buttonPic(n, gs.buttonState[n]).pixel(x - gs.buttonX[n], y - gs.buttonY[n]);
    }
    return gs.scorePanelBitmap.pixel(x, y);
}

// Counts the panel pixels that differ from the expected picture.
int panelMismatches(Harness& h) {
    int bad = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.W / 4; ++x)
            if (h.pixel(gs.H + x, y) != expectedPanel(x, y)) ++bad;
    return bad;
}

struct ModeEdge {
    int w, h, edge;
};

TEST(Cursor, StopsWhereTheHotPointMeetsThePanelsRightEdge) {
    for (const ModeEdge m : {ModeEdge{1024, 768, 246}, ModeEdge{800, 600, 193}, ModeEdge{640, 480, 154}}) {
        SCOPED_TRACE(m.w);
        Harness h;
        startOnMenu(h, m.w, m.h);
        const int W = gs.W;
        // Just inside the limit the mouse is followed exactly; beyond it the cursor stops.
        h.mouseMove(4 * m.edge - 1, 40);
        EXPECT_EQ(gs.cursorX, m.edge - 1);
        EXPECT_EQ(gs.cursorY, 40);
        h.mouseMove(4 * m.edge, 41);
        EXPECT_EQ(gs.cursorX, m.edge);
        h.mouseMove(W - 1, 300);
        EXPECT_EQ(gs.cursorX, m.edge);
        EXPECT_EQ(gs.cursorDrawnX, m.edge);
        // The window's very edge is not reached by the hot point.
        EXPECT_EQ(gs.cursorX + hot(), W / 4);
        EXPECT_EQ(panelMismatches(h), 0);
    }
}

TEST(Cursor, NotLimitedVerticallyAndDrawnPartlyOffTheWindow) {
    Harness h;
    startOnMenu(h);
    h.mouseMove(400, gs.H - 5);
    EXPECT_EQ(gs.cursorY, gs.H - 5);
    EXPECT_EQ(panelMismatches(h), 0);
    h.mouseMove(400, 300);  // what was under the clipped cursor comes back
    EXPECT_EQ(panelMismatches(h), 0);
}

TEST(Cursor, ADragPastTheLeftEdgeKeepsTheCursorInThePanel) {
    Harness h;
    startOnMenu(h);
    h.mouseMove(400, 300);
    const plat::Bitmap before = h.canvas();
    h.mouseDown(plat::MouseButton::Left, 400, 300);
    h.mouseMove(-40, 310);  // the press holds the mouse: moves outside the window still arrive
    EXPECT_EQ(gs.cursorX, 0);
    EXPECT_EQ(panelMismatches(h), 0);
    int fieldChanged = 0;
    for (int y = 0; y < gs.H; ++y)
        for (int x = 0; x < gs.H; ++x) fieldChanged += h.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(fieldChanged, 0);
    h.mouseUp(plat::MouseButton::Left, -40, 310);
}

TEST(Cursor, ButtonEdgesCountOnBothSides) {
    // Button 5 in the large mode: x 66..130 (64 wide), y 25..65 (40 high), edges included.
    struct Case {
        int dx, dy;  // hot point relative to the button's top-left corner
        bool over;
    };
    const Case cases[] = {{0, 0, true},    {64, 40, true},  {64, 0, true},   {0, 40, true},   {65, 20, false},
                          {30, 41, false}, {-1, 20, false}, {30, -1, false}, {65, 41, false}, {32, 20, true}};
    Harness h;
    startOnMenu(h);
    ASSERT_EQ(buttonPic(5, 1).width(), 64);
    ASSERT_EQ(buttonPic(5, 1).height(), 40);
    for (const Case c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        hoverPanel(h, 200, 300);  // away from every button
        ASSERT_EQ(gs.buttonState[5], 1);
        hoverPanel(h, gs.buttonX[5] + c.dx, gs.buttonY[5] + c.dy);
        EXPECT_EQ(gs.buttonState[5], c.over ? 2 : 1);
        EXPECT_EQ(panelMismatches(h), 0);
    }
    // Leaving drops the highlight and puts the normal picture back.
    hoverPanel(h, gs.buttonX[5] + 10, gs.buttonY[5] + 10);
    ASSERT_EQ(gs.buttonState[5], 2);
    hoverPanel(h, 200, 300);
    EXPECT_EQ(gs.buttonState[5], 1);
    EXPECT_EQ(panelMismatches(h), 0);
}

TEST(Cursor, MovingWithinAButtonKeepsItLitAndCrossingToTheNextSwapsTheLight) {
    Harness h;
    startOnMenu(h);
    hoverPanel(h, gs.buttonX[3] + 5, gs.buttonY[3] + 5);
    hoverPanel(h, gs.buttonX[3] + 40, gs.buttonY[3] + 30);
    EXPECT_EQ(gs.buttonState[3], 2);
    hoverPanel(h, gs.buttonX[5] + 5, gs.buttonY[5] + 5);
    EXPECT_EQ(gs.buttonState[3], 1);
    EXPECT_EQ(gs.buttonState[5], 2);
    EXPECT_EQ(panelMismatches(h), 0);
}

TEST(Cursor, AButtonMovedUnderARestingCursorLightsOnlyWhenEnteredAgain) {
    Harness h;
    startOnMenu(h);
    hoverPanel(h, gs.buttonX[3] + 5, gs.buttonY[3] + 5);
    hoverPanel(h, gs.buttonX[3] + 7, gs.buttonY[3] + 5);
    ASSERT_EQ(gs.buttonState[3], 2);
    // As the slow start-up test does: button 4 takes 3's place, both in their normal state.
    gs.buttonX[4] = gs.buttonX[3];
    gs.buttonX[3] = 9999;
    gs.buttonState[3] = 1;
    hoverPanel(h, gs.buttonX[4] + 9, gs.buttonY[4] + 5);
    EXPECT_EQ(gs.buttonState[4], 1);  // the cursor was over that place already
    hoverPanel(h, 200, 300);
    hoverPanel(h, gs.buttonX[4] + 9, gs.buttonY[4] + 5);
    EXPECT_EQ(gs.buttonState[4], 2);
}

TEST(Cursor, HiddenButtonsAreNeverLit) {
    Harness h;
    startOnMenu(h);
    ASSERT_EQ(gs.buttonX[4], 9999);
    ASSERT_EQ(gs.buttonX[6], 9999);
    int litSomewhere = 0;
    for (int y : {gs.buttonY[4] - 1, gs.buttonY[4], gs.buttonY[4] + 20, gs.buttonY[4] + 40}) {
        for (int x = 0; x < gs.W; x += 2) {
            h.mouseMove(x, y);
            ASSERT_EQ(gs.buttonState[4], 1) << x << "," << y;
            ASSERT_EQ(gs.buttonState[6], 1) << x << "," << y;
            litSomewhere += gs.buttonState[3] == 2;
        }
    }
    EXPECT_GT(litSomewhere, 0);  // the sweep did pass over the visible button of the pair
    EXPECT_EQ(panelMismatches(h), 0);
}

TEST(Cursor, TransparentPixelsShowTheHighestNumberedButtonUnderThem) {
    Harness h;
    startOnMenu(h);
    // Two buttons overlapping: 4 shown next to 3, sharing 28 columns.
    gs.buttonX[4] = gs.buttonX[3] + 20;
    titlePanelButtons();
    hoverPanel(h, gs.buttonX[4] + 4, gs.buttonY[3] + 2);
    ASSERT_EQ(gs.buttonState[3], 2);
    ASSERT_EQ(gs.buttonState[4], 2);
    const Bitmap& c = *gs.cursorBitmap;
    int fromFour = 0, differ = 0;
    for (int j = 0; j < c.height(); ++j)
        for (int i = 0; i < c.width(); ++i) {
            if (c.pixel(i, j) != 0) continue;
            const int x = gs.cursorX + i, y = gs.cursorY + j;
            const bool inFour =
                x >= gs.buttonX[4] && y >= gs.buttonY[4] && y < gs.buttonY[4] + buttonPic(4, 1).height();
            const bool inThree =
                x < gs.buttonX[3] + buttonPic(3, 1).width() && y < gs.buttonY[3] + buttonPic(3, 1).height();
            if (!inFour || !inThree) continue;
            const Color four = buttonPic(4, 2).pixel(x - gs.buttonX[4], y - gs.buttonY[4]);
            EXPECT_EQ(h.pixel(gs.H + x, y), four) << i << "," << j;
            ++fromFour;
            differ += four != buttonPic(3, 2).pixel(x - gs.buttonX[3], y - gs.buttonY[3]);
        }
    EXPECT_GT(fromFour, 10);
    EXPECT_GT(differ, 0);  // the two pictures differ there, so the winner is really seen
}

TEST(Cursor, RemovingItRestoresThePanelAndTheButtonsItCovered) {
    Harness h;
    startOnMenu(h);
    // Over a button's corner, then over the high-score list, then away.
    hoverPanel(h, gs.buttonX[1] + 2, gs.buttonY[1] - 5);
    hoverPanel(h, 120, 160);
    EXPECT_EQ(panelMismatches(h), 0);
    const int x = gs.cursorDrawnX, y = gs.cursorDrawnY;
    removeCursor();
    // The panel under the cursor is the stored one (with the list), and nothing else changed.
    for (int j = 0; j < gs.cursorUpBitmap.height(); ++j)
        for (int i = 0; i < gs.cursorUpBitmap.width(); ++i)
            ASSERT_EQ(h.pixel(gs.H + x + i, y + j), gs.scorePanelBitmap.pixel(x + i, y + j)) << i << "," << j;
    gs.cursorDrawnX = gs.cursorDrawnY = -1000;  // nothing drawn any more: compare with the bare panel
    EXPECT_EQ(panelMismatches(h), 0);
}

TEST(Cursor, RemovingItOverAButtonRedrawsTheButtonInItsState) {
    Harness h;
    startOnMenu(h);
    hoverPanel(h, gs.buttonX[7] + 30, gs.buttonY[7] + 10);
    ASSERT_EQ(gs.buttonState[7], 2);
    removeCursor();
    gs.cursorDrawnX = gs.cursorDrawnY = -1000;
    EXPECT_EQ(panelMismatches(h), 0);  // the lit picture, not the clean panel, under the old cursor
}

TEST(MouseButtons, PressAndReleaseSwitchTheCursorPicture) {
    struct Case {
        const char* mode;
        plat::MouseButton button;
    };
    for (const Case c : {Case{"menu", plat::MouseButton::Left}, Case{"menu", plat::MouseButton::Right},
                         Case{"play", plat::MouseButton::Left}, Case{"demo", plat::MouseButton::Right}}) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << static_cast<int>(c.button));
        Harness h;
        startOnMenu(h);
        hoverPanel(h, 150, 300);
        const bool menu = std::string(c.mode) == "menu";
        if (!menu) screens().reset(std::string(c.mode) == "demo" ? Screen::Demo : Screen::Play);
        const plat::Bitmap before = h.canvas();
        h.mouseDown(c.button, 4 * (150 - hot()), 300);
        EXPECT_EQ(gs.cursorBitmap, &gs.cursorDownBitmap);
        if (menu) EXPECT_EQ(panelMismatches(h), 0);  // drawn again with the pressed picture
        else EXPECT_EQ(h.canvas().pixel(gs.H + 150, 300), before.pixel(gs.H + 150, 300));
        h.mouseUp(c.button, 4 * (150 - hot()), 300);
        EXPECT_EQ(gs.cursorBitmap, &gs.cursorUpBitmap);
        if (menu) {
            EXPECT_EQ(panelMismatches(h), 0);
        } else {
            for (int j = 0; j < 24; ++j)
                for (int i = 0; i < 24; ++i)
                    ASSERT_EQ(h.pixel(gs.H + gs.cursorX + i, gs.cursorY + j),
                              before.pixel(gs.H + gs.cursorX + i, gs.cursorY + j));
        }
    }
}

TEST(MouseButtons, APressDuringTheStartupTestDrawsTheCursorAndCanLightAButton) {
    Harness h;
    h.start();
    ASSERT_TRUE(h.form().testTimer.enabled());
    hoverPanel(h, gs.buttonX[1] + 10, gs.buttonY[1] + 10);
    EXPECT_EQ(gs.buttonState[1], 1);  // moves alone draw nothing yet
    EXPECT_EQ(gs.cursorDrawnX, 0);
    h.mouseDown(plat::MouseButton::Right, 4 * (gs.buttonX[1] + 10 - hot()), gs.buttonY[1] + 10);
    EXPECT_EQ(gs.buttonState[1], 2);
    EXPECT_EQ(gs.cursorDrawnX, gs.cursorX);
    EXPECT_EQ(gs.cursorDrawnY, gs.buttonY[1] + 10);
}

TEST(MouseSteering, OutsideTheMenuMovesOnlyTheCursorValuesAndThePaddleTarget) {
    struct Case {
        const char* mode;
        int x, paddleKind;
        int paddleX;  // -1: unchanged
    };
    // Large mode: paddle 1 is 112 wide (right limit 656), paddle 2 160 (608).
    const Case cases[] = {
        {"play", 100, 1, 75},   {"play", 0, 1, 0},      {"play", 874, 1, 655},    {"play", 875, 1, 656},
        {"play", 1023, 1, 656}, {"play", 1023, 2, 608}, {"startup", 400, 1, 300}, {"demo", 400, 1, -1},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " x=" << c.x << " kind " << c.paddleKind);
        Harness h;
        h.start();
        const std::string mode = c.mode;
        if (mode != "startup") {
            h.finishStartupTest();
            screens().reset(mode == "demo" ? Screen::Demo : Screen::Play);
        }
        ASSERT_EQ(gs.paddleBitmap[1].width(), 112);
        ASSERT_EQ(gs.paddleBitmap[2].width(), 160);
        gs.paddleKind = c.paddleKind;
        const int paddleBefore = gs.paddleX = 123;
        const int drawnX = gs.cursorDrawnX, drawnY = gs.cursorDrawnY;
        const plat::Bitmap before = h.canvas();
        h.mouseMove(c.x, 500);
        EXPECT_EQ(gs.paddleX, c.paddleX < 0 ? paddleBefore : c.paddleX);
        EXPECT_EQ(gs.cursorX, std::min(c.x / 4, gs.W / 4 - hot()));
        EXPECT_EQ(gs.cursorY, 500);
        // Nothing is drawn: the cursor stays where it was last painted.
        EXPECT_EQ(gs.cursorDrawnX, drawnX);
        EXPECT_EQ(gs.cursorDrawnY, drawnY);
        int changed = 0;
        for (int y = 0; y < gs.H; ++y)
            for (int x = 0; x < gs.W; ++x) changed += h.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(changed, 0);
    }
}

TEST(MouseSteering, TheFirstCursorAfterPlayDropsButtonsLeftMeanwhile) {
    Harness h;
    startOnMenu(h);
    hoverPanel(h, gs.buttonX[3] + 5, gs.buttonY[3] + 5);
    ASSERT_EQ(gs.buttonState[3], 2);
    screens().reset(Screen::Play);  // a game runs; the mouse wanders off
    hoverPanel(h, 200, 400);
    EXPECT_EQ(gs.buttonState[3], 2);
    screens().reset(Screen::Title);
    paintCursor();
    EXPECT_EQ(gs.buttonState[3], 1);
    EXPECT_EQ(panelMismatches(h), 0);
}

}  // namespace
