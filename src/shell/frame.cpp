// The game window's frame tick and the music's loop.
#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "playfield/balls.h"
#include "playfield/paddle.h"
#include "shell/game_window.h"

void GameWindow::updateScreen() {
    if (gs.demoMode && gs.paddleKind >= 4 && gs.paddleKind <= 6 && gs.missileY == 0) launchMissile();
    moveMissile();
    moveBalls();
    movePaddle();
    moveBonuses();
}

void GameWindow::playAgain() {
    if (gs.musicOn) musicPlayer.play();
}
