#pragma once

// The title panel in its three parts, which callers interleave with their own steps:
// the clean panel with the high-score list (newest entry highlighted), storing it as the clean
// panel picture, and the eight buttons in their normal pictures.
void titlePanelList();
void titlePanelStore();
void titlePanelButtons();
