#pragma once
// The help screen: F1 on the title menu or in the pause dialog shows the controls, the bricks and
// every bonus over the game picture; any click or key takes it away and puts back exactly what
// was there. It is never shown unasked, and nothing of the game runs under it.
#include <string>
#include <vector>

#include "frontend/screens.h"
#include "platform/bitmap.h"
#include "platform/forms.h"
#include "platform/widgets.h"

// The help's screen, over the title menu or over the pause (whose dialog it stands in for, in the
// game window). A release of a press made on it takes it away, and so does any key but the fixed
// ones of every screen; mouse moves go nowhere.
extern const ScreenRules kHelpScreen;
bool helpShown();
// F1 on the title menu.
void openHelp();
void closeHelp();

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
