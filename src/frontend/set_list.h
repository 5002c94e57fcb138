#pragma once
// The list of level sets: each set's name, level count and best score over the dimmed game
// picture, walked with the mouse, the keys or a controller. Choosing one plays it from then on
// (the game, the demo and the editor), remembers it, and the title's high-score list follows it.
#include <string>
#include <vector>

#include "core/level_sets.h"
#include "frontend/help.h"
#include "frontend/screens.h"

extern const ScreenRules kSetListScreen;

// Puts the list over the screen on top (the title menu; the settings), the chosen set picked.
void openSetList();
bool setListShown();
void closeSetList();
// The title panel again with the chosen set's table, the buttons as they were lit.
void redrawTitlePanel();

// A file dropped on the game window is taken in as a set. Its line goes to stderr; on the title
// menu or the list, the list shows it with the new set picked, elsewhere it waits for the list's
// next opening.
void setFileDropped(const std::string& path);

// What the list shows at a mode of w x h pixels: its texts (as the help's items), the box of each
// set's row that is in sight, and the set each stands for.
struct SetListRow {
    plat::Rect box;
    int set = 0;  // index into the sets
};
struct SetListLayout {
    plat::Rect panel;
    std::vector<HelpItem> items;
    std::vector<SetListRow> rows;
};
SetListLayout setListLayout(int w, int h, const std::vector<LevelSet>& sets, int first, const std::string& message,
                            bool refused);
// The list as it is up now: its sets, the one picked, and the line it shows.
struct SetListView {
    std::vector<LevelSet> sets;
    int picked = 0;
    int first = 0;  // the first set in sight
    std::string message;
    bool refused = false;  // the line says why something was not done
};
const SetListView* setListView();
