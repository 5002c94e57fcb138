// The game window's frame tick and the music's loop.
#include <algorithm>

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "core/motion.h"
#include "core/settings.h"
#include "frontend/motion_presenter.h"
#include "frontend/steering.h"
#include "playfield/balls.h"
#include "playfield/paddle.h"
#include "shell/game_window.h"

void GameWindow::updateScreen() {
    beginMotion();
    steerPaddle();
    if (gs.demoMode && gs.paddleKind >= 4 && gs.paddleKind <= 6 && gs.missileY == 0) launchMissile();
    moveMissile();
    moveBalls();
    movePaddle();
    moveBonuses();
    endMotion();
}

void GameWindow::frameTick() {
    updateScreen();
    if (motionChoice().classic) return;
    const int steps = motionSteps(gameTimer.interval(), motionFps);
    const int stepMs = std::max(gameTimer.interval() / steps, 1);
    // The refreshes start afresh at each frame, evenly spread over it: every picture a step as long.
    if (refreshTimer.interval() != stepMs) refreshTimer.setInterval(stepMs);
    refreshTimer.setEnabled(false);
    refreshTimer.setEnabled(true);
    refreshMotion();
    // A ball reaches what it hit in the last picture of the frame: its sound waits as long.
    plat::app().backend().setSoundDelay(stepMs * (steps - 1));
}

void GameWindow::refreshMotion() {
    if (!gameTimer.enabled()) {
        presenter.showCanvas(Image);
        refreshTimer.setEnabled(false);
        plat::app().backend().setSoundDelay(0);
        return;
    }
    const int frameMs = gameTimer.interval();
    const long long elapsed =
        static_cast<long long>(plat::app().ticks()) - (static_cast<long long>(gameTimer.due()) - frameMs);
    presenter.present(Image, motionPermille(elapsed, frameMs, motionSteps(frameMs, motionFps)));
}

void GameWindow::playAgain() {
    if (gs.musicOn) musicPlayer.play();
}
