#pragma once
// The keyboard: what each key does in each window. The mouse does everything too; keys are a
// second way, never a different rule.
#include "platform/forms.h"

void gameWindowKey(const plat::KeyPress& k);
void pauseDialogKey(const plat::KeyPress& k);
void editorKey(const plat::KeyPress& k);
// The game window lost the keyboard (another window was chosen, or it was minimised).
void gameWindowFocus(bool focused);
// The pointer stays inside the game window only while a game is being played.
bool pointerConfined();
// QUIT's way out, from any window: a name being entered is saved first.
void quitGame();
