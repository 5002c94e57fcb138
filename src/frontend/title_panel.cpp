// The title panel: the score panel as the title menu shows it.
#include "frontend/title_panel.h"

#include "core/window_parts.h"
#include "frontend/highscores.h"

void titlePanelList() {
    // The stored panel may carry the last game's texts: start again from the file's picture.
    gs.scorePanelBitmap.loadFromFile(gs.scorePanelFile, nullptr);
    gs.fontBitmap = &gs.charsetBitmap;
    screen().draw(gs.H, 0, gs.scorePanelBitmap);
    drawHighScoreList(0);
}

void titlePanelStore() {
    gs.scorePanelBitmap.copyRect(plat::Rect{0, 0, gs.scorePanelBitmap.width(), gs.H}, screen(),
                                 plat::Rect{gs.H, 0, gs.W, gs.H});
}

void titlePanelButtons() {
    for (int n = 1; n <= 8; ++n)
        screen().draw(gs.H + gs.buttonX[n], gs.buttonY[n], gs.buttonBitmap[static_cast<size_t>(n)][1]);
}
