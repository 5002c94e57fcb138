// A lost ball, the level end and the game over.
#include "playfield/level_end.h"

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "core/bitmap_text.h"
#include "core/motion.h"
#include "core/play_setup.h"
#include "core/sound_cues.h"
#include "core/system.h"
#include "core/window_parts.h"
#include "playfield/balls.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"
#include "playfield/scoring.h"

namespace {

// Icons stack upward from the panel's bottom edge, each taking a paddle's height plus a gap of
// gs.H / 100. With gs.H 480 and a paddle 16 high the pitch is 20, so life 1 has its top at 460 and
// life 2 at 440.
plat::Rect lifeIconRect(int n) {  // panel coordinates
    const int pw = padW(1), ph = padH(1);
    const int x0 = (gs.W / 4 - pw) / 2;
    const int y0 = gs.H - (ph + gs.H / 100) * n;
    return plat::Rect{x0, y0, x0 + pw, y0 + ph};
}

// drawnPaddleKind is not reset here: movePaddle erases the old paddle by the kind it was drawn
// with and then updates that field itself.
void resetKinds() {
    gs.ballKind = 1;
    gs.drawnBallKind = 1;
    gs.paddleKind = 1;
    gs.paddleY = gs.paddleHomeY;
}

}  // namespace

void drawLifeIcon(int n) {
    const plat::Rect r = lifeIconRect(n);
    const Bitmap& pic = gs.paddleBitmap[1];
    // The panel begins at x gs.H on the screen, while its bitmap counts from its own left edge, so
    // only the screen position is shifted.
    screen().drawSprite(gs.H + r.left, r.top, pic, plat::Rect{0, 0, pic.width(), pic.height()}, gs.scorePanelBitmap,
                        r.left, r.top);
}

void eraseLifeIcon(int n) {
    const plat::Rect r = lifeIconRect(n);
    screen().copyRect(plat::Rect{r.left + gs.H, r.top, r.right + gs.H, r.bottom}, gs.scorePanelBitmap, r);
}

void clearField() {
    while (gs.ballCount > 0) removeBall(1);
    while (gs.bonusCount > 0) removeBonus(1);
}

void levelEnd() {
    if (upward().oneLevelGame()) {
        // A game of one level: cleared, it has ended.
        parts().gameTimer.setEnabled(false);
        clearField();
        eraseMissile();
        resetKinds();
        upward().endOneLevelGame();
        return;
    }
    // The number goes up before layBricks(true), which reads the record of gs.level.
    ++gs.level;
    clearField();
    eraseMissile();
    // The index runs from 1 to 6: after 6 the increment gives 7, which returns to 1.
    if (++gs.backgroundIndex > 6) gs.backgroundIndex = 1;
    screen().draw(0, 0, background());
    resetKinds();
    gs.ballLaunched = gs.demoMode;
    layBricks(true);
    addBall();
}

void lostBall(int i) {
    playCue(Cue::LostBall);
    removeBall(i);
    // While another ball is still in play, losing this one costs no life.
    if (gs.ballCount > 0) return;
    if (gs.demoMode) {
        addBall();
        paintBall(1);
        return;
    }
    // The icon's number is the count of lives, so it is erased before the count drops: with 3
    // lives, icon 3 goes and 2 remain.
    eraseLifeIcon(gs.lives);
    --gs.lives;
    if (parts().invisibleTimer.enabled()) rebuildScreen();
    clearField();
    eraseMissile();
    resetKinds();
    gs.ballLaunched = false;
    if (gs.lives > 0) addBall();
    else gameOver();
}

void gameOver() {
    parts().gameTimer.setEnabled(false);
    screen().draw(0, 0, background());
    centrePaddle();
    // A game of one level (the editor's test game) never enters its score in the table.
    if (upward().oneLevelGame()) {
        upward().endOneLevelGame();
        return;
    }
    // Only a score above the eighth entry enters the table; a tie does not.
    if (compareScores(gs.score, gs.highScoreTable.scores[7]) > 0) {
        upward().startNameEntry();
        return;
    }
    gs.newEntryRank = 0;
    upward().titlePanelList();
    upward().titlePanelStore();
    upward().titlePanelButtons();
    gs.newEntryRank = 0;
    gs.fontBitmap = &gs.bigCharsetBitmap;
    paintstring(glyphs("GAME OVER"), gs.centreX, 10, gs.fieldArea, false);
    paintstring(glyphs("SCORE"), gs.centreX, 250, gs.fieldArea, false);
    paintstring(gs.score, gs.centreX, 350, gs.fieldArea, true);
    gs.fontBitmap = &gs.charsetBitmap;
    upward().paintCursor();
    upward().backToTitle();
    // Starts the idle countdown, 30000 ms by the window's setup, which ends in the demo.
    parts().demoTimer.setEnabled(true);
}
