// Watching the game behind a high score: it plays in the game window to the score in the table,
// at the speed asked for, and the title comes back as it was.
#include <gtest/gtest.h>

#include "frontend/game_start.h"
#include "frontend/name_entry.h"
#include "frontend/replay.h"
#include "frontend/replay_viewer.h"
#include "frontend/score_replays.h"
#include "platform/paths.h"
#include "recorded_game.h"

namespace {

using plat::Key;
using plat::KeyPress;

// A game played, ended by End Game and entered in the table; back on the title.
struct Entered : RecordingGame {
    int score = 0;
    Entered() : RecordingGame(32, "") {
        startGame();
        click(500, 700);
        follow(700, 4);
        key(Key::Character, 'P');
        f3->onKeyDown(KeyPress{Key::Character, 'E', false});
        frames(3);
        EXPECT_EQ(screens().top(), Screen::NameEntry);
        score = scoreValue();
        finishNameEntryNow();
        EXPECT_EQ(screens().top(), Screen::Title);
        advance(500);
    }
    // Runs the clock in steps until the title is back; the score the watched game reached.
    int watchToTheEnd(
        std::uint64_t* tookMs, const std::function<void()>& meanwhile = [] {}) {
        int reached = -1;
        const std::uint64_t from = plat::app().ticks();
        for (int i = 0; i < 20000 && screens().top() == Screen::Replay; ++i) {
            meanwhile();
            advance(10);
            if (screens().top() == Screen::Replay) reached = scoreValue();
        }
        *tookMs = plat::app().ticks() - from;
        return reached;
    }
};

TEST(ReplayViewer, AHighScoresGameEndsOnItsScoreAndTheTitleComesBackAsItWas) {
    Entered g;
    ASSERT_GT(g.score, 0);
    const std::uint64_t title = pictureHash(g.canvas());
    const std::string titleState = wholeState(g);
    watchHighScore(1);
    ASSERT_EQ(screens().top(), Screen::Replay);
    std::uint64_t took = 0;
    EXPECT_EQ(g.watchToTheEnd(&took), g.score);
    EXPECT_EQ(screens().top(), Screen::Title);
    EXPECT_EQ(pictureHash(g.canvas()), title);
    EXPECT_EQ(wholeState(g), titleState);
    EXPECT_FALSE(playbackOn());
    // The title is live again: START plays a new game, recorded as ever.
    g.clickButton(1);
    EXPECT_EQ(screens().top(), Screen::Play);
    EXPECT_TRUE(run::recorder().on());
}

// The keys' and the controller's hand steps onto a high score's row that has a game (and onto no
// other row), and Return or A there watches it.
TEST(ReplayViewer, TheHandStepsOntoARowWithAGameAndReturnOrAWatchesIt) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "controller" : "keys");
        Entered g;
        auto press = [&](Key k) {
            KeyPress p{k, 0, false};
            p.pad = pad;
            g.form().onKeyDown(p);
            plat::app().processPending();
        };
        press(Key::Down);  // from no button: START
        EXPECT_EQ(highScoreRowUnderCursor(), 0) << "START first, as before";
        press(Key::Up);  // the row above START that has a game: the only entry's
        EXPECT_EQ(highScoreRowUnderCursor(), 1);
        press(pad ? Key::PadA : Key::Return);
        ASSERT_EQ(screens().top(), Screen::Replay);
        g.key(Key::Escape);
        ASSERT_EQ(screens().top(), Screen::Title);
        // Up again from the row: past the rows without a game, to the buttons at the top.
        press(Key::Down);
        press(Key::Up);
        ASSERT_EQ(highScoreRowUnderCursor(), 1);
        press(Key::Up);
        EXPECT_EQ(highScoreRowUnderCursor(), 0);
    }
}

// On the title, R or a controller's B watches the newest entry's game (the best when none is new).
TEST(ReplayViewer, RAndTheControllersBWatchFromTheTitle) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "controller B" : "R");
        Entered g;
        KeyPress k = pad ? KeyPress{Key::PadB, 0, false} : KeyPress{Key::Character, 'R', false};
        k.pad = pad;
        g.form().onKeyDown(k);
        ASSERT_EQ(screens().top(), Screen::Replay);
        g.key(Key::Escape);
        EXPECT_EQ(screens().top(), Screen::Title);
    }
}

TEST(ReplayViewer, SpeedsAndPauseChangeHowLongItTakesNotHowItEnds) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // pressed as the replay starts
        double share;           // of the time at 1x, roughly
    } cases[] = {{"1x", {}, 1.0}, {"4x", {Key::Right, Key::Right, Key::Right}, 0.25}, {"0.5x", {Key::Left}, 2.0}};
    std::uint64_t normal = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entered g;
        watchHighScore(1);
        for (Key k : c.keys) g.key(k);
        std::uint64_t took = 0;
        EXPECT_EQ(g.watchToTheEnd(&took), g.score);
        if (normal == 0) normal = took;
        EXPECT_NEAR(static_cast<double>(took) / static_cast<double>(normal), c.share, c.share * 0.15);
    }
    // Paused for five seconds, it takes five seconds longer.
    Entered g;
    watchHighScore(1);
    g.key(Key::Space);
    g.advance(5000);
    g.key(Key::Space);
    std::uint64_t took = 0;
    EXPECT_EQ(g.watchToTheEnd(&took), g.score);
    EXPECT_NEAR(static_cast<double>(took + 5000), static_cast<double>(normal + 5000), normal * 0.1);
}

TEST(ReplayViewer, EscapeOrAClickGoesBackAtOnce) {
    for (int way = 0; way < 2; ++way) {
        Entered g;
        const std::uint64_t title = pictureHash(g.canvas());
        watchHighScore(1);
        g.advance(2000);
        ASSERT_EQ(screens().top(), Screen::Replay);
        if (way == 0) g.key(Key::Escape);
        else g.mouseDown(plat::MouseButton::Left, 300, 300);
        EXPECT_EQ(screens().top(), Screen::Title);
        EXPECT_EQ(pictureHash(g.canvas()), title);
    }
}

TEST(ReplayViewer, ARowWithoutARecordIsNotWatchedAndSaysWhy) {
    Entered g;
    testing::internal::CaptureStderr();
    watchHighScore(2);  // the table has one entry
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screens().top(), Screen::Title);
    EXPECT_NE(said.find("high score 2 cannot be watched"), std::string::npos) << said;
}

}  // namespace

namespace {

// --replay FILE: the record waits for the title, and is watched as soon as it shows.
TEST(ReplayViewer, ARecordGivenOnTheCommandLineIsWatchedOnceTheTitleShows) {
    run::Record r;
    {
        Entered g;
        std::string why;
        ASSERT_TRUE(run::readRecordFile(replayFile(plat::resolvePath("highscores.dat"), 1), r, why)) << why;
    }
    watchAtTitle(r);
    Harness h;
    h.start(1024, 768, 3);
    h.showMainWindow();
    EXPECT_EQ(screens().top(), Screen::StartupTest);
    h.finishStartupTest();
    EXPECT_EQ(screens().top(), Screen::Replay);
    int reached = -1;
    for (int i = 0; i < 20000 && screens().top() == Screen::Replay; ++i) {
        reached = scoreValue();
        h.advance(10);
    }
    EXPECT_EQ(screens().top(), Screen::Title);
    EXPECT_EQ(reached, run::scoreOf(r.score));
}

}  // namespace
