// A game in play: the mouse steers the paddle, a click launches the ball and fires, a right press
// or a key pauses, and leaving the window pauses too.
#include "frontend/play.h"

#include <algorithm>
#include <cstdio>

#include "bonuses/missiles.h"
#include "core/game_state.h"
#include "core/run_record.h"
#include "core/settings.h"
#include "frontend/cursor.h"
#include "frontend/keys.h"
#include "frontend/pause_dialog.h"

void playMouseMove(unsigned shift, int x, int y) {
    run::recorder().note(run::Kind::Move, x, y, static_cast<std::int32_t>(shift));
    paddleByMouse(x, y);
}

void paddleByMouse(int x, int y) {
    x = trackMouse(x, y);
    gs.paddleX = 3 * x / 4;
    const int right = gs.H - gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width();
    if (gs.paddleX > right) gs.paddleX = right;
    gs.askedPaddleX = gs.paddleX;
    gs.paddleAsked = true;
    gs.steerFrames = -1;  // a key or stick held meanwhile steers again only once let go
}

void playMouseDown(plat::MouseButton button, unsigned shift, int, int) {
    run::recorder().note(run::Kind::Down, static_cast<std::int32_t>(button));
    cursorPressed(button);
    if (shift & plat::ssRight) openPauseDialog();
}

void playMouseUp(plat::MouseButton button, unsigned, int, int) {
    run::recorder().note(run::Kind::Up, static_cast<std::int32_t>(button));
    cursorReleased();
}

void playClick() {
    run::recorder().note(run::Kind::Launch);
    launch();
}

void launch() {
    gs.ballLaunched = true;
    launchMissile();
}

void playKey(const plat::KeyPress& k) {
    switch (actionOf(Screen::Play, k)) {
        case Action::Pause: openPauseDialog(); break;
        case Action::PauseForHelp:
            // Nobody reads the help of a running game: it pauses first.
            if (openPauseDialog()) gs.Form3->showHelp();
            break;
        case Action::Launch: playClick(); break;
        default: break;
    }
}

// Exactly what a right press does; the player finds the dialog when they come back. A player
// who chose focus_pause=off plays on.
void playFocusLost() {
    if (pausesWhenLeft()) openPauseDialog(/*playerAway=*/true);
}

void claimRecordedEnd(run::Record& r, bool ended) {
    std::copy(std::begin(gs.score), std::end(gs.score), r.score);
    r.level = gs.level;
    r.ended = ended;
}

run::Record& lastGameRecord() {
    static run::Record r;
    return r;
}

namespace {

// The game ends (its game over or End Game): its record is the last game's, for the table.
void playLeft(ScreenState*) {
    run::Recorder& rec = run::recorder();
    if (!rec.on()) return;
    rec.stop();
    lastGameRecord() = std::move(rec.record());
    claimRecordedEnd(lastGameRecord(), true);
}

}  // namespace

void keepGameToResume() {
    run::Recorder& rec = run::recorder();
    if (!rec.on()) return;
    rec.stop();
    claimRecordedEnd(rec.record(), false);
    std::string why;
    if (!run::writeRecordFile(run::resumeFile(), rec.record(), why))
        std::fprintf(stderr, "zorblix: cannot keep the game to resume in %s: %s\n", run::resumeFile().c_str(),
                     why.c_str());
}

constinit const ScreenRules kPlayScreen{
    .screen = Screen::Play,
    .name = "play",
    .flags = ModeFlags{},
    .play = true,
    .mouseMove = playMouseMove,
    .mouseDown = playMouseDown,
    .mouseUp = playMouseUp,
    .click = playClick,
    .key = playKey,
    .focusLost = playFocusLost,
    .left = playLeft,
    .quitting = keepGameToResume,
};
