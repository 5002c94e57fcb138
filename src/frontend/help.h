#pragma once
// The help screen: F1 on the title menu or in the pause dialog shows the controls, the bricks and
// every bonus over the game picture; any click or key takes it away and puts back exactly what
// was there. It is never shown unasked, and nothing of the game runs under it.
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/forms.h"
#include "platform/widgets.h"

bool helpShown();
// F1 on the title menu (once the start-up test is over); nothing happens anywhere else.
void openHelp();
// F1 in the pause dialog: the help stands in for the dialog, which comes back when it closes.
void openHelpFromPause();
void closeHelp();

// The game window's mouse and keys while the help is up: each returns true when the help took
// the event, which then goes no further. A release of a press made on the help closes it, and so
// does any key but Ctrl+Q.
bool helpTakesMouseDown();
bool helpTakesMouseUp();
bool helpTakesClick();
bool helpTakesKey(const plat::KeyPress& k);

// What the help shows at a mode of w x h pixels, item by item, for drawing and for checking that
// everything fits. A picture item shows a brick or bonus picture scaled into its box.
struct HelpItem {
    plat::Rect box;
    std::string text;  // empty for a picture
    int px = 0;
    plat::Face face = plat::Face::Regular;
    plat::Color color = 0;
    const plat::Bitmap* picture = nullptr;
};
struct HelpLayout {
    plat::Rect panel;
    std::vector<HelpItem> items;
};
HelpLayout helpLayout(int w, int h);
// Draws the help over `out`: the picture dimmed, the panel and its items.
void drawHelp(plat::Bitmap& out);
