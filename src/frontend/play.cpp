// A game in play: the mouse steers the paddle, a click launches the ball and fires, a right press
// or a key pauses, and leaving the window pauses too.
#include "frontend/play.h"

#include "bonuses/missiles.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "frontend/cursor.h"
#include "frontend/keys.h"
#include "frontend/pause_dialog.h"

void playMouseMove(unsigned, int x, int y) {
    x = trackMouse(x, y);
    gs.paddleX = 3 * x / 4;
    const int right = gs.H - gs.paddleBitmap[static_cast<size_t>(gs.paddleKind)].width();
    if (gs.paddleX > right) gs.paddleX = right;
    gs.askedPaddleX = gs.paddleX;
    gs.paddleAsked = true;
    gs.steerFrames = -1;  // a key or stick held meanwhile steers again only once let go
}

void playMouseDown(plat::MouseButton button, unsigned shift, int, int) {
    cursorPressed(button);
    if (shift & plat::ssRight) openPauseDialog();
}

void playMouseUp(plat::MouseButton, unsigned, int, int) { cursorReleased(); }

void playClick() {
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
};
