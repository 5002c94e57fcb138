#pragma once
#include "frontend/screens.h"
#include "frontend/title_panel.h"

// The title menu, live: its cursor, its buttons and its keys.
extern const ScreenRules kTitleScreen;
// The title menu's press and release, which also show during the start-up test.
void titleMouseDown(plat::MouseButton button, unsigned shift, int x, int y);
void titleMouseUp(plat::MouseButton button, unsigned shift, int x, int y);
// The keys that move the title's hand from button to button and press the one it is on; during the
// start-up test the hand moves unseen and presses nothing.
void handKey(Screen on, const plat::KeyPress& k);

// The sound and music switches: the other button of the pair takes the shown one's place and the
// game follows (the tune stops or starts). A switch already in that position stays as it is.
// Nothing is drawn: the caller draws the button it wants seen.
void setSound(bool on);
void setMusic(bool on);
// S and M on the title menu: the sound or music switch, as a click on its button.
void switchByKey(bool sound);
// The title menu's buttons' values: their picture drawn nowhere (off the window) while the other
// button of their pair shows.
inline constexpr int kHiddenButtonX = 9999;
// The saved sound and music switches, in the state the player's clicks left them.
void applySavedSwitches();
// Whether the title's line for newcomers is up (frontend/title_line.h).
bool titleLineShown();
