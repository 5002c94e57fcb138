// The demo that plays itself: its start, and the click that ends it.
#include "frontend/demo.h"

#include "core/bitmap_text.h"
#include "core/play_setup.h"
#include "core/settings.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/keys.h"
#include "frontend/title_panel.h"
#include "playfield/balls.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"

namespace {

void panelText(const char* text, int y) { paintstring(glyphs(text), gs.centreX, y, gs.panelArea, false); }

}  // namespace

void StartDemo() {
    Bitmap& out = screen();
    const int H = gs.H;

    gs.level = 1;
    gs.ballLaunched = true;
    gs.backgroundIndex = 1;
    out.draw(0, 0, gs.backgroundBitmap[1]);

    // The demo's panel has no high-score list, and the stored panel stays the plain picture.
    gs.scorePanelBitmap.loadFromFile(gs.scorePanelFile, nullptr);
    out.draw(H, 0, gs.scorePanelBitmap);
    panelText("SCORE:", gs.panelTextTop - 30);
    panelText("DEMO", 350);
    panelText("MODE", 385);
    panelText("LEFT-CLICK", 600);
    panelText("TO START", 635);

    gs.ballKind = 1;
    gs.drawnBallKind = 1;
    gs.paddleKind = 1;
    gs.drawnPaddleKind = 0;
    // The field has just been redrawn, so the tables are emptied without erasing anything.
    gs.ballCount = 0;
    gs.bonusCount = 0;

    centrePaddle();
    gs.missileY = 0;

    for (auto& d : gs.score) d = 0;

    layBricks(true);
    addBall();
    paintstring(gs.score, gs.centreX, gs.panelTextTop, gs.panelArea, true);

    parts().demoTimer.setEnabled(false);
    if (introDue()) {
        parts().introPlayer.wait = true;
        parts().introPlayer.play();  // returns when the video has ended
    }
    parts().gameTimer.setEnabled(true);
}

void endDemo() {
    WindowParts& f = parts();
    screens().replace(Screen::Title);
    gs.level = 1;
    // The field keeps the background the demo had reached, cleared of bricks, balls and paddle.
    screen().draw(0, 0, gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)]);
    titlePanelList();
    titlePanelStore();
    f.gameTimer.setEnabled(false);
    // An invisible-bricks period still running would bring the demo's bricks and level caption
    // back onto the title screen when it ends.
    f.invisibleTimer.setEnabled(false);
    f.demoTimer.setEnabled(true);
    titlePanelButtons();
}

namespace {

void demoMouseMove(unsigned, int x, int y) { trackMouse(x, y); }
void demoMouseDown(plat::MouseButton button, unsigned, int, int) { cursorPressed(button); }
void demoMouseUp(plat::MouseButton, unsigned, int, int) { cursorReleased(); }

void demoKey(const plat::KeyPress& k) {
    if (actionOf(Screen::Demo, k) == Action::EndDemo) endDemo();
}

}  // namespace

// The right button does nothing here: there is no game of the player's to pause.
constinit const ScreenRules kDemoScreen{
    .screen = Screen::Demo,
    .name = "demo",
    .flags = ModeFlags{.demoMode = true},
    .mouseMove = demoMouseMove,
    .mouseDown = demoMouseDown,
    .mouseUp = demoMouseUp,
    .click = endDemo,
    .key = demoKey,
    .entered = [](ScreenState*) { StartDemo(); },
};
