// Every way from one screen of the game to another, as a player takes it: each path starts a fresh
// game and checks, after every step, what the screen it should be on shows of itself (the mode
// flags, the timers that run, which windows are up). Losing the display ends the game below every
// screen (one line, exit code 1); tests/e2e/test_display_loss.sh takes it in each of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_window.h"
#include "frontend/game_start.h"
#include "frontend/help.h"
#include "frontend/pause_dialog.h"
#include "frontend/replay_viewer.h"
#include "frontend/screens.h"
#include "harness.h"
#include "key_presses.h"

namespace {

using plat::Key;
using plat::KeyPress;

using keypress::chr;
using keypress::key;
using keypress::pad;

// What each screen shows of itself, and the screen on top of the stack. -1: either.
struct Look {
    // The key of a row: Step::then and expectOn name a screen by this text. The Screen value could
    // not serve, since Help and Settings each have two rows, one over the title and one over the
    // pause.
    const char* screen;
    Screen top;
    int menu, demo, nameEntry;
    // Timers tell screens apart that share their flags: only the title has the idle countdown
    // running, only the start-up test its own timer. The game timer is left open (-1) for the
    // replay alone.
    int gameTimer, demoTimer, testTimer;
    // The main window, gs.Form2 and gs.Form3, in that order; each row has exactly one of them up.
    int gameWindow, editor, dialog;
    int help;
};
// Read against expectOn's checks, "paused" means no mode flag set, no timer running, the game
// window and editor hidden and the dialog up. "help over the pause" differs from "help over the
// title" only in the menu flag, which stays as the screen below left it.
const Look kLooks[] = {
    {"start-up test", Screen::StartupTest, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0},
    {"title", Screen::Title, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0},
    {"play", Screen::Play, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0},
    {"demo", Screen::Demo, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0},
    {"name entry", Screen::NameEntry, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {"paused", Screen::Paused, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {"help over the title", Screen::Help, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1},
    {"help over the pause", Screen::Help, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1},
    {"editor", Screen::Editor, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {"test game", Screen::TestGame, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0},
    {"level sets", Screen::SetList, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {"resume offer", Screen::ResumeOffer, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {"replay", Screen::Replay, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0},
    {"settings over the title", Screen::Settings, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {"settings over the pause", Screen::Settings, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
};

// Binary mode keeps the bytes as they are; shortGame copies a level straight out of them.
std::string shippedLevels() {
    std::ifstream in(testDataDir() / "levels.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game as the program starts it, with the shipped levels as the player's.
struct Game : Harness {
    Game() {
        // The levels go in before start(), so the player's file is already there when the game is
        // set up.
        writeUserFile("levels.dat", shippedLevels());
        start(640, 480);
        // Every path begins with the game window up, as the start-up test's row demands.
        showMainWindow();
    }
    // Sends the key to the given window, then runs what it queued, so that the next check sees the
    // result. Inside Game this name hides keypress::key; in the steps' lambdas a bare key(...) is
    // still the free function that builds a KeyPress.
    void key(plat::Form& f, const KeyPress& k) {
        f.keyDown(k);
        plat::app().processPending();
    }
    void gameKey(const KeyPress& k) { key(form(), k); }
    // Advances by the timer's present interval, so one frame falls due whatever pace the game runs
    // at.
    void frame() { advance(static_cast<std::uint64_t>(form().gameTimer.interval())); }
    void rightPress() {
        mouseDown(plat::MouseButton::Right, 300, 300);
        mouseUp(plat::MouseButton::Right, 300, 300);
    }
    // The last ball of the last life goes at the next frame.
    void loseLastBall() {
        // With one life left, losing the balls ends the game instead of costing a life. The balls
        // are numbered from 1, and each one goes far below the 480-high window, since any left in
        // play would keep the life going. The frame then notices the loss.
        gs.lives = 1;
        for (int b = 1; b <= gs.ballCount; ++b) gs.ballY[b] = 9999;
        frame();
    }
};

// Compares the running game with the row named `screen`. Its ASSERTs return from this function
// only, so the caller has to ask HasFatalFailure before going on.
void expectOn(Game& g, const std::string& screen) {
    SCOPED_TRACE("on " + screen);
    // "quit" is no screen and has no row. It is settled first, because the check that the game
    // still runs would fail for it.
    if (screen == "quit") {
        EXPECT_TRUE(plat::app().terminated());
        EXPECT_EQ(plat::app().exitCode(), 0);
        return;
    }
    ASSERT_FALSE(plat::app().terminated());
    const Look* look = nullptr;
    // Compares text, not pointers. The names in kLooks must stay distinct, as the last match would
    // win.
    for (const Look& l : kLooks)
        if (screen == l.screen) look = &l;
    // A misspelt Step::then stops here instead of being read through a null pointer.
    ASSERT_NE(look, nullptr) << "no look for " << screen;
    // A want of 1 expects true, 0 expects false, and -1 checks nothing.
    auto check = [](int want, bool got, const char* what) {
        if (want < 0) return;
        EXPECT_EQ(got, want == 1) << what;
    };
    check(look->menu, gs.menuActive, "menuActive");
    check(look->demo, gs.demoMode, "demoMode");
    check(look->nameEntry, gs.nameEntryActive, "nameEntryActive");
    check(look->gameTimer, g.form().gameTimer.enabled(), "game timer");
    check(look->demoTimer, g.form().demoTimer.enabled(), "idle countdown");
    check(look->testTimer, g.form().testTimer.enabled(), "start-up test's timer");
    check(look->gameWindow, g.form().visible(), "game window shown");
    check(look->editor, gs.Form2->visible(), "editor shown");
    check(look->dialog, gs.Form3->visible(), "pause dialog shown");
    check(look->help, helpShown(), "help shown");
    // The rows for the level sets, the resume offer and the settings over the title are otherwise
    // equal, as are those for play and the test game; only the stack's top tells them apart.
    EXPECT_EQ(screens().top(), look->top);
}

struct Step {
    const char* what;
    std::function<void(Game&)> act;
    // Must be a name from kLooks, or "quit".
    const char* then;  // the screen it leads to
};
// The steps run in order in one game, each starting on the screen the one before led to.
struct Path {
    const char* name;
    bool fromTitle;  // the start-up test has ended first
    std::vector<Step> steps;
};

// A short game's record, as a closed window leaves one to resume or a high score keeps one: the
// first level and a few frames from the title's state now.
run::Record shortGame() {
    // Takes the state at the moment of the call, so the steps call it while the game is on the
    // title.
    run::Record r = recordedStart();
    r.levels.resize(1);
    // The first level is the first sizeof(LevelRecord) bytes of levels.dat. The temporary string
    // lives until the end of this statement, long enough for the copy.
    std::memcpy(&r.levels[0], shippedLevels().data(), sizeof(LevelRecord));
    r.events = {{0, run::Kind::Level}, {0, run::Kind::Launch}};
    // Frames at 10, 20 and so on to 2990, 299 in all. The path that watches the record to its end
    // advances 6000, about twice that.
    for (std::uint32_t t = 10; t < 3000; t += 10) r.events.push_back({t, run::Kind::Frame});
    r.level = 1;
    return r;
}

// Returns void because ASSERT_TRUE needs it. The record goes to run::resumeFile(), where START
// finds it.
void leaveAGame() {
    std::string why;
    ASSERT_TRUE(run::writeRecordFile(run::resumeFile(), shortGame(), why)) << why;
}

// Steps more than one path takes.
const Step kStart{"START", [](Game& g) { g.clickButton(1); }, "play"};
const Step kPause{"a right press", [](Game& g) { g.rightPress(); }, "paused"};
// While paused, keys go to the dialog (gs.Form3), not to the game window.
const Step kContinue{"Continue", [](Game& g) { g.key(*gs.Form3, key(Key::Return)); }, "play"};
// Leads to "play", not to the title: the dialog closes at once, but the game ends only at its next
// frame, which the paths take as a step of their own.
const Step kEndGame{"End Game", [](Game& g) { g.key(*gs.Form3, chr('E')); }, "play"};
// The same key as kContinue. The screen expected afterwards is part of a step, so a pause over a
// test game needs its own.
const Step kContinueTest{"Continue", [](Game& g) { g.key(*gs.Form3, key(Key::Return)); }, "test game"};
const Step kEndTestGame{"End Game", [](Game& g) { g.key(*gs.Form3, chr('E')); }, "test game"};
const Step kEditor{"EDITOR", [](Game& g) { g.clickButton(7); }, "editor"};
const Step kTry{"F5 in the editor", [](Game& g) { g.key(*gs.Form2, key(Key::F5)); }, "test game"};
const Step kOffer{"START with a game left",
                  [](Game& g) {
                      // The record must be there before the click; without one, START goes
                      // straight to play, as in kStart.
                      leaveAGame();
                      g.clickButton(1);
                  },
                  "resume offer"};
const Step kCloseEditor{"Escape in the editor", [](Game& g) { g.key(*gs.Form2, key(Key::Escape)); }, "title"};

// The shared steps are copied in when this table is built, so they have to be defined above it.
const Path kPaths[] = {
    {"start-up test to the title", false, {{"the test's last tick", [](Game& g) { g.finishStartupTest(); }, "title"}}},
    {"title to play and back at game over",
     true,
     {kStart, {"the last ball of the last life", [](Game& g) { g.loseLastBall(); }, "title"}}},
    {"title to the demo by its button, and back by a click",
     true,
     {{"DEMO", [](Game& g) { g.clickButton(8); }, "demo"}, {"a click", [](Game& g) { g.click(400, 300); }, "title"}}},
    {"title to the demo when left alone",
     true,
     {{"30 s idle", [](Game& g) { g.advance(30000); }, "demo"},
      {"controller A", [](Game& g) { g.gameKey(pad(Key::PadA)); }, "title"}}},
    {"title to the editor and back", true, {kEditor, kCloseEditor}},
    {"title to the editor and back by Okay",
     true,
     {kEditor,
      {"Okay",
       [](Game& g) {
           // Clicks the button's middle through the editor window itself, in the window's
           // coordinates, so the press has to find its way to the button.
           const plat::Rect r = gs.Form2->OkayButton.formBounds();
           const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
           plat::Form& ed = *gs.Form2;
           ed.mouseMove(x, y);
           ed.mouseDown(plat::MouseButton::Left, x, y);
           ed.mouseUp(plat::MouseButton::Left, x, y);
           g.application().processPending();
       },
       "title"}}},
    {"title to the help and back",
     true,
     {{"F1", [](Game& g) { g.gameKey(key(Key::F1)); }, "help over the title"},
      {"any key", [](Game& g) { g.gameKey(chr('X')); }, "title"}}},
    {"title to the level sets and back",
     true,
     {{"L", [](Game& g) { g.gameKey(chr('L')); }, "level sets"},
      {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }, "title"},
      {"controller X", [](Game& g) { g.gameKey(pad(Key::PadX)); }, "level sets"},
      {"controller A on the chosen set", [](Game& g) { g.gameKey(pad(Key::PadA)); }, "title"},
      kStart}},
    {"title to the settings by O and back by Escape",
     true,
     {{"O", [](Game& g) { g.gameKey(chr('O')); }, "settings over the title"},
      {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }, "title"}}},
    {"title to the settings by F2 and back by the controller's B",
     true,
     {{"F2", [](Game& g) { g.gameKey(key(Key::F2)); }, "settings over the title"},
      {"B", [](Game& g) { g.gameKey(pad(Key::PadB)); }, "title"}}},
    {"title to the settings by the controller's Y and back by Back",
     true,
     {{"Y", [](Game& g) { g.gameKey(pad(Key::PadY)); }, "settings over the title"},
      {"Up to Back, then A",
       [](Game& g) {
           // One Up from the row the settings open on reaches Back.
           g.gameKey(pad(Key::Up));
           g.gameKey(pad(Key::PadA));
       },
       "title"},
      {"the idle countdown runs again: 30 s later", [](Game& g) { g.advance(30000); }, "demo"}}},
    {"play to the settings over the pause and back",
     true,
     {kStart,
      kPause,
      {"O in the dialog", [](Game& g) { g.key(*gs.Form3, chr('O')); }, "settings over the pause"},
      {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }, "paused"},
      kContinue}},
    {"title to quit by its button", true, {{"QUIT", [](Game& g) { g.clickButton(2); }, "quit"}}},
    {"title to quit by Ctrl+Q", true, {{"Ctrl+Q", [](Game& g) { g.gameKey(chr('Q', true)); }, "quit"}}},
    {"play to paused and on", true, {kStart, kPause, kContinue}},
    {"a game left resumed by Y, paused, and on",
     true,
     {kOffer, {"Y", [](Game& g) { g.gameKey(chr('Y')); }, "paused"}, kContinue}},
    {"a game left resumed by a left click",
     true,
     {kOffer, {"a left click", [](Game& g) { g.mouseDown(plat::MouseButton::Left, 300, 300); }, "paused"}}},
    {"a game left declined by Escape: a new game",
     true,
     {kOffer, {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }, "play"}}},
    {"a game left declined by the controller's B",
     true,
     {kOffer, {"B", [](Game& g) { g.gameKey(pad(Key::PadB)); }, "play"}}},
    {"a game left, the idle countdown no demo meanwhile",
     true,
     {kOffer, {"30 s idle", [](Game& g) { g.advance(31000); }, "resume offer"}}},
    {"a record watched from the title to its end",
     true,
     {{"watched", [](Game&) { watchReplay(shortGame()); }, "replay"},
      {"its end", [](Game& g) { g.advance(6000); }, "title"}}},
    {"a record watched, Escape back",
     true,
     {{"watched", [](Game&) { watchReplay(shortGame()); }, "replay"},
      {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }, "title"}}},
    {"a record watched, Ctrl+Q quits",
     true,
     {{"watched", [](Game&) { watchReplay(shortGame()); }, "replay"},
      {"Ctrl+Q", [](Game& g) { g.gameKey(chr('Q', true)); }, "quit"}}},
    {"play to paused by P, End Game, game over",
     true,
     {kStart,
      {"P", [](Game& g) { g.gameKey(chr('P')); }, "paused"},
      kEndGame,
      {"the next frame", [](Game& g) { g.frame(); }, "title"}}},
    {"play to the name entry to the title",
     true,
     {kStart,
      {"a score for the table, then the last ball lost",
       [](Game& g) {
           // The score is kept digit by digit. Without this one the same loss leads to the title,
           // as in the second path; it is set first because loseLastBall runs the frame that ends
           // the game.
           gs.score[4] = 7;
           g.loseLastBall();
       },
       "name entry"},
      {"Return, after the entry's first moments",
       [](Game& g) {
           // Time passes first, so that Return comes after the entry's first moments.
           g.advance(1000);
           g.gameKey(key(Key::Return));
       },
       "title"}}},
    {"play to the help over the pause and back",
     true,
     {kStart,
      kPause,
      {"F1 in the dialog", [](Game& g) { g.key(*gs.Form3, key(Key::F1)); }, "help over the pause"},
      {"any key", [](Game& g) { g.gameKey(chr('X')); }, "paused"},
      kContinue}},
    {"play to the help by the controller's Back",
     true,
     {kStart,
      {"Back", [](Game& g) { g.gameKey(pad(Key::PadBack)); }, "help over the pause"},
      {"a click, pressed and let go on the help",
       [](Game& g) {
           // Both halves of the click come before the check: together they must close the help and
           // go no further than the pause.
           g.mouseDown(plat::MouseButton::Left, 200, 200);
           g.mouseUp(plat::MouseButton::Left, 200, 200);
       },
       "paused"}}},
    {"play, the window left",
     true,
     {kStart,
      {"the keyboard goes to another window",
       [](Game& g) {
           g.form().focusChanged(false);
           g.application().processPending();
       },
       "paused"},
      kContinue}},
    {"play, the controller unplugged",
     true,
     {kStart, {"unplugged", [](Game& g) { g.gameKey(pad(Key::PadGone)); }, "paused"}, kContinue}},
    {"the window left on the title changes nothing",
     true,
     {{"the keyboard goes to another window",
       [](Game& g) {
           // The same call that pauses a game in play must leave the title as it is.
           g.form().focusChanged(false);
           g.application().processPending();
       },
       "title"},
      {"a controller unplugged", [](Game& g) { g.gameKey(pad(Key::PadGone)); }, "title"}}},
    {"editor to a test game back by losing it",
     true,
     {kEditor, kTry, {"the last ball of the last life", [](Game& g) { g.loseLastBall(); }, "editor"}, kCloseEditor}},
    {"editor to a test game back by End Game",
     true,
     {kEditor,
      kTry,
      {"Escape", [](Game& g) { g.gameKey(key(Key::Escape)); }, "paused"},
      kEndTestGame,
      {"the next frame", [](Game& g) { g.frame(); }, "editor"},
      kCloseEditor}},
    {"editor to a test game back by clearing the level",
     true,
     {kEditor,
      kTry,
      {"its last brick broken",
       [](Game& g) {
           // The cleared level is noticed by a frame, so setting the count alone would not leave
           // the test game.
           gs.bricksLeft = 0;
           g.frame();
       },
       "editor"},
      kTry,
      {"the window left", [](Game& g) { g.form().focusChanged(false); }, "paused"},
      kContinueTest,
      {"cleared again",
       [](Game& g) {
           // Clears the second try after a pause, to show that a resumed test game still ends in
           // the editor.
           gs.bricksLeft = 0;
           g.frame();
       },
       "editor"},
      kCloseEditor}},
};

TEST(Screens, EveryTransitionLeadsWhereItShould) {
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        // A new game for each path, so nothing one path leaves behind reaches the next.
        Game g;
        if (p.fromTitle) {
            g.finishStartupTest();
            expectOn(g, "title");
        } else {
            expectOn(g, "start-up test");
        }
        for (const Step& s : p.steps) {
            SCOPED_TRACE(s.what);
            s.act(g);
            expectOn(g, s.then);
            // Later steps rely on the screen this one should have reached, so a fatal failure ends
            // the path. A failed EXPECT alone does not.
            if (HasFatalFailure()) break;
        }
    }
}

}  // namespace
