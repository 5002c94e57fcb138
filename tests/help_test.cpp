// The help screen: F1 on the title menu and in the pause dialog, closed by any click or key with
// the picture under it put back exactly, nothing of the game running meanwhile, and laid out
// whole at every mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bonuses/bonus_kinds.h"
#include "frontend/help.h"
#include "frontend/name_entry.h"
#include "in_game.h"
#include "key_presses.h"

namespace {

using plat::Key;
using plat::KeyPress;
using plat::MouseButton;
using plat::Rect;

using keypress::chr;
using keypress::key;

// Counts the pixels in which two pictures differ, 0 meaning identical. Pictures of unequal size
// give -1, which fails both the "exactly 0" and the "more than" checks below, so a change of size
// can't pass as a match.
int differing(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A mouse position 6 pixels inside button n. The x goes through the harness's conversion from
// picture to mouse coordinates, the y is used as it is. Button n must be one that is shown: a
// switched-off one is parked at x 9999.
int buttonX(int n) { return Harness::mouseXFor(gs.buttonX[n] + 6); }
int buttonY(int n) { return gs.buttonY[n] + 6; }

TEST(Help, F1OnTheTitleShowsItAndAnyKeyOrClickPutsTheTitleBackExactly) {
    // close runs while the help is up and must be a whole gesture: for the mouse, both the press
    // and the release.
    struct Case {
        const char* name;
        std::function<void(Harness&)> close;
    };
    const Case cases[] = {
        {"a key the game has no use for", [](Harness& h) { h.form().keyDown(key(Key::Other)); }},
        {"F1 again", [](Harness& h) { h.form().keyDown(key(Key::F1)); }},
        {"Escape", [](Harness& h) { h.form().keyDown(key(Key::Escape)); }},
        {"S, which switches the sound on the title", [](Harness& h) { h.form().keyDown(chr('S')); }},
        {"a left click on START", [](Harness& h) { h.click(buttonX(1), buttonY(1)); }},
        {"a right click",
         [](Harness& h) {
             h.mouseDown(MouseButton::Right, 300, 300);
             h.mouseUp(MouseButton::Right, 300, 300);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.startOnMenu();
        h.mouseMove(buttonX(1), buttonY(1));  // START lit, the cursor on it
        // Taken after the mouse move, so that the lit button and the cursor are part of what must
        // come back.
        const Bitmap before = h.canvas();
        const bool sound = gs.soundOn;
        h.form().keyDown(key(Key::F1));
        ASSERT_TRUE(helpShown());
        // The help must cover more than half the screen: at 640 x 480, over 153600 changed pixels.
        EXPECT_GT(differing(h.canvas(), before), gs.W * gs.H / 2);
        c.close(h);
        EXPECT_FALSE(helpShown());
        EXPECT_EQ(differing(h.canvas(), before), 0);
        // The closing input must be used up by the help. Passed on to the title, the click on
        // START would begin a game and the S would flip the sound.
        EXPECT_TRUE(gs.menuActive);
        EXPECT_FALSE(h.form().gameTimer.enabled());
        EXPECT_EQ(gs.soundOn, sound);
    }
}

// Compares the picture while the button is still down, which shows that the press alone changes
// nothing: the help goes at the release.
TEST(Help, NothingOfTheTitleRunsUnderItAndTheIdleCountdownStartsAfresh) {
    Harness h;
    h.startOnMenu();
    h.advance(20000);
    h.form().keyDown(key(Key::F1));
    const Bitmap shown = h.canvas();
    h.advance(60000);  // twice the idle time: no demo
    h.mouseMove(buttonX(7), buttonY(7));
    h.mouseDown(MouseButton::Left, buttonX(2), buttonY(2));  // QUIT's place: only closes the help
    EXPECT_EQ(differing(h.canvas(), shown), 0);
    EXPECT_FALSE(gs.demoMode);
    h.mouseUp(MouseButton::Left, buttonX(2), buttonY(2));
    EXPECT_FALSE(helpShown());
    EXPECT_FALSE(h.application().terminated());
    // The idle time is 30000 ms, counted from the closing. Had the 20000 ms spent before F1 still
    // counted, the demo would have begun 10000 ms from here.
    h.advance(29999);
    EXPECT_FALSE(gs.demoMode);
    h.advance(1);
    EXPECT_TRUE(gs.demoMode);
}

// The help closes only on a click that began while it was up, so the release of an older press has
// to be ignored.
TEST(Help, AReleaseOfAPressMadeBeforeItOpenedLeavesItUp) {
    Harness h;
    h.startOnMenu();
    h.mouseDown(MouseButton::Left, 300, 300);
    h.form().keyDown(key(Key::F1));
    h.mouseUp(MouseButton::Left, 300, 300);
    EXPECT_TRUE(helpShown());
}

TEST(Help, F1DoesNothingBeyondTheTitleMenuAndThePauseDialog) {
    struct Case {
        const char* name;
        // Takes a game in play to the state in which F1 is tried.
        std::function<void(InGame&)> to;
    };
    const Case cases[] = {
        {"play", [](InGame&) {}},
        {"the demo",
         [](InGame& g) {
             g.f3->hide();
             gs.Form1->show();
             gs.Form1->StartDemo();
         }},
        {"the name entry", [](InGame&) { gs.nameEntryActive = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame g;
        c.to(g);
        g.form().keyDown(key(Key::F1));
        EXPECT_FALSE(helpShown());
    }
    Harness h;  // the start-up test still running on the title
    h.start();
    h.showMainWindow();
    // Guards the check below: with the start-up test already over, F1 would be tried on another
    // screen.
    ASSERT_TRUE(h.form().testTimer.enabled());
    h.form().keyDown(key(Key::F1));
    EXPECT_FALSE(helpShown());
}

TEST(Help, FromThePauseDialogItStandsInForTheDialogWhichComesBackWithTheGameStillPaused) {
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "closed by a click" : "closed by a key");
        InGame g;
        // The ball has to be in flight, or its unchanged height below would prove nothing about
        // the pause.
        g.launch();
        g.form().keyDown(chr('P'));
        ASSERT_TRUE(g.paused());
        const Bitmap field = g.canvas();
        const int ballY = gs.ballY[1];
        g.f3->keyDown(key(Key::F1));
        g.application().processPending();
        ASSERT_TRUE(helpShown());
        EXPECT_TRUE(gs.Form1->visible());
        EXPECT_FALSE(g.f3->visible());
        g.form().focusChanged(false);  // the window loses the keyboard: no second pause
        g.application().processPending();
        EXPECT_TRUE(helpShown());
        // At a 50 ms frame this is time for 100 frames, so a game timer left running would have
        // moved the ball.
        g.advance(5000);
        EXPECT_EQ(gs.ballY[1], ballY);
        if (byClick) {
            g.mouseDown(MouseButton::Left, 200, 200);
            g.mouseUp(MouseButton::Left, 200, 200);
        } else {
            // Space is a telling key here: in the pause dialog it means Continue, so if the help
            // let it through the game would no longer be paused.
            g.form().keyDown(key(Key::Space));
        }
        g.application().processPending();
        EXPECT_FALSE(helpShown());
        EXPECT_TRUE(g.paused());
        EXPECT_EQ(differing(g.canvas(), field), 0);
        EXPECT_FALSE(gs.ballLaunched && gs.ballY[1] != ballY);
        g.press(g.f3->Button1);  // Continue: the game goes on where it stopped
        EXPECT_TRUE(g.form().gameTimer.enabled());
        g.frame();
        // One frame after Continue the ball moves again, so the help has not left the game stuck.
        EXPECT_NE(gs.ballY[1], ballY);
    }
}

TEST(Help, EveryModeShowsEverythingWholeInsideThePanelWithNothingOverlapping) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        Harness harness;
        harness.startOnMenu(w, h);
        ASSERT_EQ(gs.W, w);
        const HelpLayout layout = helpLayout(w, h);
        // Items must keep 4 pixels clear of the panel's edge on every side.
        const Rect inner{layout.panel.left + 4, layout.panel.top + 4, layout.panel.right - 4, layout.panel.bottom - 4};
        int pictures = 0, bonusLines = 0;
        for (size_t i = 0; i < layout.items.size(); ++i) {
            const HelpItem& a = layout.items[i];
            SCOPED_TRACE(a.text.empty() ? std::string("a picture") : a.text);
            // An empty box could meet the bounds and overlap checks without showing anything, so
            // it is ruled out first.
            ASSERT_FALSE(a.box.empty());
            EXPECT_GE(a.box.left, inner.left);
            EXPECT_GE(a.box.top, inner.top);
            EXPECT_LE(a.box.right, inner.right);
            EXPECT_LE(a.box.bottom, inner.bottom);
            if (a.picture) ++pictures;
            else EXPECT_GE(a.px, 10);
            for (const BonusKind& k : kBonusKinds) bonusLines += a.text == k.line;
            // Starting at i + 1 compares each pair once.
            for (size_t j = i + 1; j < layout.items.size(); ++j) {
                const Rect& b = layout.items[j].box;
                // Side by side, boxes need a gap of 3 pixels: one ending at 100 allows the next
                // from 103. One above the other, they may touch.
                const bool apart = a.box.right + 3 <= b.left || b.right + 3 <= a.box.left || a.box.bottom <= b.top ||
                                   b.bottom <= a.box.top;
                EXPECT_TRUE(apart) << "overlaps " << layout.items[j].text;
            }
        }
        EXPECT_EQ(pictures, 24 + 3);  // every bonus and three bricks
        EXPECT_EQ(bonusLines, 24);

        // Each bonus shows at its own size, as it falls in play.
        Bitmap out = harness.canvas();
        // Draws on a copy of the title's picture, without opening the help.
        drawHelp(out);
        for (const HelpItem& item : layout.items) {
            // Found by address, not by looks: the item must point at the game's own bitmap. Equal
            // sizes and a matching middle pixel then show that it is drawn unscaled and in place.
            if (item.picture != &gs.bonusBitmap[5]) continue;
            ASSERT_EQ(item.box.width(), item.picture->width());
            ASSERT_EQ(item.box.height(), item.picture->height());
            const int cx = item.picture->width() / 2, cy = item.picture->height() / 2;
            EXPECT_EQ(out.pixel(item.box.left + cx, item.box.top + cy), item.picture->pixel(cx, cy));
        }
    }
}

}  // namespace
