#pragma once
// The pause dialog window and the right press that opens it.
#include "frontend/screens.h"
#include "platform/forms.h"
#include "platform/widgets.h"

// The pause: the dialog in front of the game window, which waits dimmed behind it.
extern const ScreenRules kPausedScreen;

// The pause dialog: a small window of its own that freezes the game's timers while it is shown.
class PauseDialog : public plat::Form {
public:
    PauseDialog();  // also makes itself gs.Form3
    ~PauseDialog() override;

    plat::Label Label1{*this};
    plat::Button Button1{*this};
    plat::Button Button2{*this};
    plat::Label Label2{*this};

    void storeTimers();
    void Button1Click();
    void Button2Click();
    // F1: the help takes the dialog's place in the game window while the game stays paused.
    void showHelp();
    // O, F2: the settings, the same way.
    void showSettings();
    // Shows the dialog again after the help that stood in for it, keeping the stored timers.
    void returnFromHelp();

private:
    bool backFromHelp_ = false;
};

// A game in play pauses: the dialog shows and the game window waits behind it. `playerAway`: the
// game window lost the keyboard; the dialog waits for the player to come back. False when there is
// no dialog to show.
bool openPauseDialog(bool playerAway = false);

// What the pause does to the rules, for a recorded game played back without the dialog: the
// timers held and given back, and End Game's ending.
void pauseTimers();
void resumeTimers();
void endGameFromPause();
