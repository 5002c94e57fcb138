#pragma once

// A left click in the game window: a menu button, the end of the demo, a glyph of the name
// entry, or the launch (and a missile) in play.
void mouseClick();

// The title panel in its three parts, which callers interleave with their own steps:
// the clean panel with the high-score list (newest entry highlighted), storing it as the clean
// panel picture, and the eight buttons in their normal pictures.
void titlePanelList();
void titlePanelStore();
void titlePanelButtons();

// The sound and music switches: the other button of the pair takes the shown one's place and the
// game follows (the tune stops or starts). A switch already in that position stays as it is.
// Nothing is drawn: the caller draws the button it wants seen.
void setSound(bool on);
void setMusic(bool on);
// S and M on the title menu: the sound or music switch, as a click on its button.
void switchByKey(bool sound);
// The saved sound and music switches, in the state the player's clicks left them.
void applySavedSwitches();
