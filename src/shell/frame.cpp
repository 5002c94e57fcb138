// The game window's frame tick and the music's loop.
#include <algorithm>

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "core/motion.h"
#include "core/settings.h"
#include "frontend/motion_presenter.h"
#include "playfield/balls.h"
#include "playfield/paddle.h"
#include "shell/game_window.h"

void GameWindow::updateScreen() {
    beginMotion();
    if (gs.demoMode && gs.paddleKind >= 4 && gs.paddleKind <= 6 && gs.missileY == 0) launchMissile();
    moveMissile();
    moveBalls();
    movePaddle();
    moveBonuses();
    endMotion(Image.canvas());
    if (motionChoice().classic) return;
    // Shown at once, already a refresh's worth along: the paddle answers as soon as it did.
    refreshMotion();
    refreshTimer.setEnabled(true);
    // A ball reaches what it hit at the last refresh before the next frame: its sound waits as long.
    plat::app().backend().setSoundDelay(std::max(gameTimer.interval() - refreshTimer.interval(), 0));
}

void GameWindow::refreshMotion() {
    if (!gameTimer.enabled()) {
        presentMotion(1000);
        refreshTimer.setEnabled(false);
        plat::app().backend().setSoundDelay(0);
        return;
    }
    const long long toNext = static_cast<long long>(gameTimer.due()) - static_cast<long long>(plat::app().ticks());
    presentMotion(motionPermille(toNext, gameTimer.interval(), refreshTimer.interval()));
}

void GameWindow::playAgain() {
    if (gs.musicOn) musicPlayer.play();
}
