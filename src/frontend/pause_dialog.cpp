// The pause dialog: freezing the game's timers, Continue and End Game.
#include "frontend/pause_dialog.h"

#include "core/run_record.h"
#include "core/window_parts.h"
#include "frontend/help.h"
#include "frontend/keys.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"

PauseDialog::PauseDialog() {
    gs.Form3 = this;
    caption = "Zorblix — Paused";
    borderless = true;
    centred = true;
    setClientSize(218, 91);
    makeBackdrop = plat::steelBackdrop;

    Label1.autoSize = false;
    Label1.align = plat::Label::Align::Centre;
    // DejaVu Sans Bold runs wider than the dialog's original font: the label sets "Game Paused"
    // as large as its 218 pixels allow.
    Label1.fontPx = 32;
    Label1.textColor = plat::theme::gold;
    Label1.setBounds(0, 0, 218, 37);
    Label1.setCaption("Game Paused");

    Button1.fontPx = 16;
    Button1.setBounds(8, 32, 97, 33);
    Button1.setCaption("Continue");
    Button1.onClick = [this] { Button1Click(); };

    Button2.fontPx = 16;
    Button2.setBounds(120, 32, 89, 33);
    Button2.setCaption("End Game");
    Button2.onClick = [this] { Button2Click(); };

    Label2.autoSize = false;
    Label2.align = plat::Label::Align::Centre;
    Label2.fontPx = 16;
    Label2.textColor = plat::theme::dimText;
    Label2.setBounds(0, 71, 218, 20);
    Label2.setCaption("Zorblix");

    onShow = [this] {
        if (!backFromHelp_) storeTimers();
    };
    onKeyDown = [](const plat::KeyPress& k) { handleKeyDown(k, Screen::Paused); };
    onKeyUp = handleKeyUp;
}

PauseDialog::~PauseDialog() {
    if (gs.Form3 == this) gs.Form3 = nullptr;
}

bool openPauseDialog(bool playerAway) {
    // Only a game in play pauses (the name entry neither: with its game timer already off, End
    // Game there would repaint the field under the entry and no game over would follow).
    // A hidden game window means the dialog (or the editor) is already in front.
    if (!gs.Form3 || !parts().window.visible()) return false;
    // The game stays in sight behind the dialog, dimmed; a player who went to another window
    // finds the dialog when they come back, and keeps the keyboard where they went meanwhile.
    gs.Form3->inFrontOf = &parts().window;
    gs.Form3->waitsForPlayer = playerAway;
    run::recorder().note(run::Kind::Pause);
    screens().push(Screen::Paused);
    gs.Form3->show();
    parts().window.hide();
    return true;
}

void PauseDialog::showHelp() {
    openHelp();
    // The help takes the dialog's place: the game window shows it, the dialog waits hidden.
    parts().window.show();
    hide();
}

void PauseDialog::showSettings() {
    screens().push(Screen::Settings);
    // As the help does: in the game window, the dialog waiting hidden.
    parts().window.show();
    hide();
}

void PauseDialog::returnFromHelp() {
    // The timers were stored when the dialog first opened; storing them again would keep "off".
    backFromHelp_ = true;
    waitsForPlayer = false;  // the player is here: they just closed the help
    show();
    backFromHelp_ = false;
}

void PauseDialog::storeTimers() { pauseTimers(); }

void pauseTimers() {
    WindowParts& f = parts();
    gs.savedGameTimer = f.gameTimer.enabled();
    gs.savedBall6Timer = f.ball6Timer.enabled();
    gs.savedInvisibleTimer = f.invisibleTimer.enabled();
    f.gameTimer.setEnabled(false);
    f.ball6Timer.setEnabled(false);
    f.invisibleTimer.setEnabled(false);
}

namespace {

// The dialog's buttons end the pause; pressed on a dialog shown by hand (tests), there is none.
void leavePause() {
    if (screens().top() == Screen::Paused) screens().pop();
}

}  // namespace

// Timers switched back on count their whole interval anew, so a pause lengthens a timed bonus.
void resumeTimers() {
    WindowParts& f = parts();
    f.gameTimer.setEnabled(gs.savedGameTimer);
    f.ball6Timer.setEnabled(gs.savedBall6Timer);
    f.invisibleTimer.setEnabled(gs.savedInvisibleTimer);
}

void endGameFromPause() {
    resumeTimers();
    // Every ball drops out at its next turn and the last life goes with it: the ordinary game
    // over follows at the next frame.
    for (int b = 1; b <= gs.ballCount; ++b) gs.ballY[b] = kBelowTheField;
    gs.lives = 1;
    screen().draw(0, 0, gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)]);
    layBricks(false);
}

void PauseDialog::Button1Click() {
    run::recorder().note(run::Kind::Continue);
    resumeTimers();
    leavePause();
    parts().window.show();
    hide();
}

void PauseDialog::Button2Click() {
    run::recorder().note(run::Kind::EndGame);
    endGameFromPause();
    leavePause();
    parts().window.show();
    hide();
}

namespace {

void pausedKey(const plat::KeyPress& k) {
    if (k.ctrl || !gs.Form3) return;
    switch (actionOf(Screen::Paused, k)) {
        case Action::Continue: gs.Form3->Button1Click(); break;
        case Action::EndGame: gs.Form3->Button2Click(); break;
        case Action::Help: gs.Form3->showHelp(); break;
        case Action::OpenSettings: gs.Form3->showSettings(); break;
        default: break;
    }
}

// The help or the settings that stood in for the dialog have gone.
void backFromHelp(ScreenState*) {
    if (!gs.Form3) return;
    gs.Form3->returnFromHelp();
    parts().window.hide();
}

}  // namespace

// The game window is hidden while the dialog shows: only the dialog's keys and buttons act.
constinit const ScreenRules kPausedScreen{
    .screen = Screen::Paused,
    .name = "paused",
    .ownWindow = true,
    .key = pausedKey,
    .uncovered = backFromHelp,
};
