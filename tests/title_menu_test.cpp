// The title menu's clicks: the buttons' actions, the idle countdown, and the click during play.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using plat::MediaEvent;

// Returns a copy, so the result stays valid while the log grows. The mark `from` is a log size
// taken earlier and must not exceed the present one.
std::vector<MediaEvent> eventsSince(Harness& h, size_t from) {
    return std::vector<MediaEvent>(h.media().begin() + static_cast<long>(from), h.media().end());
}

// Pixels of button n's place, outside the cursor, that differ from picture `pic` of button `of`.
int differsFrom(Harness& h, int n, int of, int pic) {
    const Bitmap& b = gs.buttonBitmap[static_cast<size_t>(of)][static_cast<size_t>(pic)];
    const Bitmap& c = *gs.cursorBitmap;
    int bad = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const int px = gs.buttonX[n] + x, py = gs.buttonY[n] + y;
            // The cursor is drawn over the buttons, so pixels inside its rectangle say nothing
            // about the picture beneath and are skipped.
            const bool underCursor = px >= gs.cursorDrawnX && px < gs.cursorDrawnX + c.width() &&
                                     py >= gs.cursorDrawnY && py < gs.cursorDrawnY + c.height();
            // Button and cursor places are panel coordinates; adding gs.H turns a panel x into a
            // canvas x.
            if (!underCursor && h.pixel(gs.H + px, py) != b.pixel(x, y)) ++bad;
        }
    return bad;
}

// Button n is on screen, lit, and it is not its partner's picture that shows.
void expectLit(Harness& h, int n, int partner) {
    // Picture 2 is the lit one, matching button state 2.
    EXPECT_EQ(differsFrom(h, n, n, 2), 0);
    // Guards the check above: if the two buttons' lit pictures looked alike, a match would not
    // tell which of them is showing.
    EXPECT_GT(differsFrom(h, n, partner, 2), 0);
}

TEST(TitleMenu, TheSoundButtonClickedTwiceInPlaceSwitchesOffAndOn) {
    Harness h;
    h.startOnMenu();
    // Kept before the click, because the switch parks button 3 at x 9999 and puts button 4 in its
    // place.
    const int x3 = gs.buttonX[3];
    h.clickButton(3);
    EXPECT_FALSE(gs.soundOn);
    EXPECT_EQ(gs.buttonX[4], x3);
    EXPECT_EQ(gs.buttonX[3], 9999);
    EXPECT_EQ(gs.buttonState[3], 1);
    EXPECT_EQ(gs.buttonState[4], 2);
    expectLit(h, 4, 3);  // "sound off", already lit
    // The mouse has not moved: the second click finds button 4 lit in the same place.
    h.click(Harness::mouseXFor(x3 + 6), gs.buttonY[3] + 6);
    EXPECT_TRUE(gs.soundOn);
    EXPECT_EQ(gs.buttonX[3], x3);
    EXPECT_EQ(gs.buttonX[4], 9999);
    EXPECT_EQ(gs.buttonState[3], 2);
    EXPECT_EQ(gs.buttonState[4], 1);
    expectLit(h, 3, 4);
    // The two switches are independent: turning sound off and on leaves the music setting as it
    // was.
    EXPECT_TRUE(gs.musicOn);
}

TEST(TitleMenu, TheMusicButtonStopsTheTuneAndStartsItAgain) {
    Harness h;
    h.startOnMenu();
    const int x5 = gs.buttonX[5];
    // Gives the tune time to play before it is stopped; the restart is later checked against the
    // position logged with that stop.
    h.advance(1500);
    size_t from = h.media().size();
    h.clickButton(5);
    EXPECT_FALSE(gs.musicOn);
    EXPECT_EQ(gs.buttonX[6], x5);
    EXPECT_EQ(gs.buttonX[5], 9999);
    EXPECT_EQ(gs.buttonState[6], 2);
    EXPECT_EQ(gs.buttonState[5], 1);
    expectLit(h, 6, 5);
    EXPECT_TRUE(gs.soundOn);
    const auto stopped = eventsSince(h, from);
    ASSERT_FALSE(stopped.empty());
    EXPECT_EQ(stopped[0].player, "musicPlayer");
    EXPECT_EQ(stopped[0].action, "stop");
    // The stop's notice must not start the tune again.
    h.advance(100);
    EXPECT_FALSE(h.form().musicPlayer.playing());
    // Looks at the whole stretch since the click, so a tune that started and stopped again within
    // the 100 ms would be caught too.
    for (const auto& e : eventsSince(h, from)) EXPECT_NE(e.action, "play") << e.player;

    from = h.media().size();
    h.click(Harness::mouseXFor(x5 + 6), gs.buttonY[5] + 6);
    EXPECT_TRUE(gs.musicOn);
    EXPECT_EQ(gs.buttonX[5], x5);
    EXPECT_EQ(gs.buttonX[6], 9999);
    EXPECT_EQ(gs.buttonState[5], 2);
    expectLit(h, 5, 6);
    // The whole list is compared: one play and nothing else, resuming from the position where the
    // stop left the tune.
    EXPECT_EQ(eventsSince(h, from), (std::vector<MediaEvent>{{"musicPlayer", "play", stopped[0].position}}));
    EXPECT_TRUE(h.form().musicPlayer.playing());
}

// The countdown lasts 30 seconds. After 20 of them a switch click sets it back to the full 30000
// ms, while a mouse move leaves the remaining 10000 ms running.
TEST(TitleMenu, OnlyTheSwitchesRestartTheIdleCountdown) {
    struct Case {
        const char* what;
        int button;  // 0: a mouse move only
        bool restarts;
    };
    for (const Case c : {Case{"move", 0, false}, Case{"sound", 3, true}, Case{"music", 5, true}}) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.startOnMenu();
        plat::Timer& t = h.form().demoTimer;
        ASSERT_TRUE(t.enabled());
        int fired = 0;
        // The real handler is kept and called from the counting one, so the demo still starts as
        // it would in the game.
        auto startDemo = t.onTimer;
        t.onTimer = [&] {
            ++fired;
            startDemo();
        };
        h.advance(20000);
        if (c.button) h.clickButton(c.button);
        else h.hoverButton(7);  // lights a button, which is no activity either
        const std::uint64_t left = c.restarts ? 30000 : 10000;
        // Stopping one millisecond short and then taking the last one pins the exact moment: a
        // countdown off by 1 ms either way fails one of the two checks.
        h.advance(left - 1);
        EXPECT_EQ(fired, 0);
        h.advance(1);
        EXPECT_EQ(fired, 1);
    }
}

TEST(TitleMenu, QuitEndsTheProgramWithExitCodeZero) {
    Harness h;
    h.startOnMenu();
    const size_t from = h.media().size();
    h.clickButton(2);
    EXPECT_TRUE(h.application().terminated());
    EXPECT_EQ(h.application().exitCode(), 0);
    // Quitting sends no stop or play to the media players.
    EXPECT_TRUE(eventsSince(h, from).empty());
}

TEST(TitleMenu, AClickWithNoButtonLitDoesNothingWhereverItLands) {
    struct Where {
        int x, y;
    };
    for (const Where w : {Where{100, 100}, Where{700, 760}, Where{768 + 200, 400}, Where{1023, 767}}) {
        SCOPED_TRACE(::testing::Message() << w.x << "," << w.y);
        Harness h;
        h.startOnMenu();
        h.mouseMove(w.x, w.y);
        // State 1 is unlit. This is the test's precondition: if a point happened to light a
        // button, the click would rightly act and the checks below would mean nothing.
        for (int n = 1; n <= 8; ++n) ASSERT_EQ(gs.buttonState[n], 1);
        const bool soundBefore = gs.soundOn, musicBefore = gs.musicOn;
        // Slot 0 is unused, as buttons count from 1 to 8. The copy takes in the whole of
        // gs.buttonX, so this array must be at least as long.
        int xBefore[9];
        std::copy(std::begin(gs.buttonX), std::end(gs.buttonX), xBefore);
        // Taken after the move and compared after the click: an unchanged due time shows the click
        // did not restart the countdown, which checking that the timer is enabled would miss.
        const std::uint64_t idleDue = h.form().demoTimer.due();
        const size_t from = h.media().size();
        h.click(w.x, w.y);
        EXPECT_FALSE(h.application().terminated());
        EXPECT_TRUE(gs.menuActive);
        EXPECT_FALSE(gs.demoMode);
        EXPECT_EQ(gs.soundOn, soundBefore);
        EXPECT_EQ(gs.musicOn, musicBefore);
        for (int n = 1; n <= 8; ++n) EXPECT_EQ(gs.buttonX[n], xBefore[n]);
        EXPECT_FALSE(h.form().gameTimer.enabled());
        EXPECT_EQ(h.form().demoTimer.due(), idleDue);
        // No lives means no game was started.
        EXPECT_EQ(gs.lives, 0);
        EXPECT_TRUE(eventsSince(h, from).empty());
    }
}

TEST(TitleMenu, ClicksWaitForTheStartupTestToEnd) {
    // Button 1 starts a game, while 3 and 5 are the sound and music switches.
    for (int button : {1, 3, 5}) {
        SCOPED_TRACE(button);
        Harness h;
        h.start();
        h.showMainWindow();
        ASSERT_TRUE(h.form().testTimer.enabled());
        h.hoverButton(button);
        const size_t from = h.media().size();
        h.click(Harness::mouseXFor(gs.buttonX[button] + 6), gs.buttonY[button] + 6);
        EXPECT_EQ(gs.buttonState[button], 2);  // the press drew the cursor over it
        EXPECT_TRUE(gs.menuActive);
        EXPECT_TRUE(gs.soundOn);
        EXPECT_TRUE(gs.musicOn);
        // Buttons 4 and 6 still parked at 9999 show that neither switch has swapped with its
        // partner.
        EXPECT_EQ(gs.buttonX[4], 9999);
        EXPECT_EQ(gs.buttonX[6], 9999);
        EXPECT_FALSE(h.form().gameTimer.enabled());
        EXPECT_EQ(gs.lives, 0);
        EXPECT_TRUE(eventsSince(h, from).empty());
        // Once the test is over, the same click acts.
        h.finishStartupTest();
        // No new hover is needed: the button is still lit from the press made during the start-up
        // test.
        h.click(Harness::mouseXFor(gs.buttonX[button] + 6), gs.buttonY[button] + 6);
        // Starting a game leaves the menu. For the switches it is enough that one of the two
        // settings went off, since both were on before.
        EXPECT_TRUE(button == 1 ? !gs.menuActive : (!gs.soundOn || !gs.musicOn));
    }
}

TEST(TitleMenu, TheDemoButtonStopsTheIdleCountdown) {
    Harness h;
    h.startOnMenu();
    h.clickButton(8);
    EXPECT_FALSE(h.form().demoTimer.enabled());
}

TEST(PlayClick, LaunchesTheBallAndFiresOnlyFromALauncherWithNoMissileFlying) {
    struct Case {
        int paddleKind, missileYBefore;
        bool fires;
    };
    // Kinds 4, 5 and 6 are the launchers. A missileY of 0 means no missile is flying, so the last
    // case has a launcher whose missile is still at 300 and must not fire again.
    const Case cases[] = {{1, 0, false}, {3, 0, false}, {4, 0, true}, {5, 0, true}, {6, 0, true}, {5, 300, false}};
    for (const Case c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.paddleKind << " missileY " << c.missileYBefore);
        Harness h;
        h.startOnMenu();
        h.clickButton(1);
        ASSERT_FALSE(gs.menuActive);
        ASSERT_FALSE(gs.ballLaunched);
        // Set directly once the game is running, so one click meets exactly this paddle and
        // missile.
        gs.paddleKind = c.paddleKind;
        gs.missileY = c.missileYBefore;
        gs.paddleX = 200;
        const size_t from = h.media().size();
        h.click(300, 300);  // on the field, without a move: the paddle stays where it is
        // The ball is launched in the cases that do not fire as well.
        EXPECT_TRUE(gs.ballLaunched);
        std::vector<MediaEvent> want;
        if (c.fires) {
            EXPECT_EQ(gs.missileY, gs.paddleY);
            // Launcher kinds map onto missile kinds 1 to 3, so paddle 5 fires missile 2.
            EXPECT_EQ(gs.missileKind, c.paddleKind - 3);
            // Centred with the sizes of paddle 4 and missile 1 (four frames side by side).
            EXPECT_EQ(gs.missileX, (gs.paddleBitmap[4].width() - gs.missileBitmap[1].width() / 4) / 2 + gs.paddleX);
            EXPECT_EQ(gs.missileFrame, 0);
            // Order counts in the comparison: the other five effect players are stopped before the
            // missile's sound starts.
            want = {{"brick1Player", "stop", 0}, {"brick2Player", "stop", 0}, {"brick3Player", "stop", 0},
                    {"paddlePlayer", "stop", 0}, {"wallPlayer", "stop", 0},   {"missilePlayer", "play", 0}};
        } else {
            EXPECT_EQ(gs.missileY, c.missileYBefore);
        }
        // When nothing is fired the wanted list is empty, so launching the ball by itself must
        // leave the media log untouched.
        EXPECT_EQ(eventsSince(h, from), want);
        EXPECT_FALSE(gs.menuActive);
    }
}

}  // namespace
