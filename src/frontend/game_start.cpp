// A new game from the title menu, or a test game of one level from the editor: the field, the
// panel, the values a game starts from.
#include "frontend/game_start.h"

#include <algorithm>
#include <iterator>

#include "bonuses/bonuses.h"
#include "core/bitmap_text.h"
#include "core/play_setup.h"
#include "core/run_record.h"
#include "core/settings.h"
#include "core/window_parts.h"
#include "frontend/cursor.h"
#include "frontend/highscores.h"
#include "frontend/screens.h"
#include "platform/app.h"
#include "platform/rng.h"
#include "playfield/balls.h"
#include "playfield/level.h"
#include "playfield/level_end.h"

void beginGame(int level, bool intro) {
    WindowParts& f = parts();
    Bitmap& out = screen();
    const int H = gs.H;

    removeCursor();
    // A level is shown on the background a game reaches it with; level 1 on the first.
    gs.backgroundIndex = (level - 1) % 6 + 1;
    gs.level = level;
    out.draw(0, 0, gs.backgroundBitmap[static_cast<size_t>(gs.backgroundIndex)]);

    gs.scorePanelBitmap.loadFromFile(gs.scorePanelFile, nullptr);
    gs.fontBitmap = &gs.charsetBitmap;
    out.draw(H, 0, gs.scorePanelBitmap);
    // The game panel's list sits lower than the title's, leaving room for score and level.
    drawHighScoreList(40);
    gs.scorePanelBitmap.copyRect(plat::Rect{0, 0, gs.scorePanelBitmap.width(), H}, out, plat::Rect{H, 0, gs.W, H});

    for (auto& d : gs.score) d = 0;
    // A demo ended by a click leaves its balls and bonuses behind.
    clearField();
    gs.ballKind = 1;
    gs.drawnBallKind = 1;
    gs.paddleKind = 1;
    gs.drawnPaddleKind = 0;
    centrePaddle();

    paintstring(glyphs("SCORE:"), gs.centreX, gs.panelTextTop - 30, gs.panelArea, false);
    paintstring(gs.score, gs.centreX, gs.panelTextTop, gs.panelArea, true);
    gs.missileY = 0;
    layBricks(true);
    addBall();
    gs.ballLaunched = gs.demoMode;
    gs.lives = 3;
    for (int n = 1; n <= gs.lives; ++n) drawLifeIcon(n);

    f.demoTimer.setEnabled(false);
    if (intro && introDue()) {
        f.introPlayer.wait = true;
        f.introPlayer.play();  // returns when the video has ended
    }
    f.gameTimer.setEnabled(true);
}

run::Record recordedStart() {
    run::Record r;
    r.start.W = gs.W;
    r.start.H = gs.H;
    r.start.seed = plat::randSeed();
    r.start.frameMs = parts().gameTimer.interval();
    r.start.state = run::carriedState();
    return r;
}

void startGame() {
    screens().replace(Screen::Play);
    // Every game from the title is recorded as it is played: to be resumed, or watched again.
    run::recorder().begin(recordedStart(), plat::app().ticks());
    beginGame(1, true);
}
