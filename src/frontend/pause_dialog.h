#pragma once
// The pause dialog window and the right press that opens it.
#include "platform/forms.h"
#include "platform/widgets.h"

// The pause dialog: a small window of its own that freezes the game's timers while it is shown.
class PauseDialog : public plat::Form {
public:
    PauseDialog();  // also makes itself gs.Form3
    ~PauseDialog() override;

    plat::Label Label1{*this};
    plat::Button Button1{*this};
    plat::Button Button2{*this};
    plat::Label Label2{*this};

    // Handlers
    void storeTimers();
    void Button1Click();
    void Button2Click();
    // Shows the dialog again after the help that stood in for it, keeping the stored timers.
    void returnFromHelp();

private:
    bool backFromHelp_ = false;
};

// The right-press branch of the game window's mouseDown: shows the dialog and hides the game.
// Only during play: on the title menu, in the demo and during the name entry it does nothing.
// `playerAway`: the game window lost the keyboard; the dialog waits for the player to come back.
void openPauseDialog(bool playerAway = false);
