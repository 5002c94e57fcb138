#include "shell/frame.h"

#include "bonuses/bonuses.h"
#include "bonuses/missiles.h"
#include "playfield/balls.h"
#include "playfield/level.h"
#include "playfield/paddle.h"
#include "shell/game_window.h"

void stopSounds() {
    GameWindow& f = *gs.Form1;
    f.brick1Player.stop();
    f.brick2Player.stop();
    f.brick3Player.stop();
    f.paddlePlayer.stop();
    f.wallPlayer.stop();
}

void playCue(plat::MediaPlayer& player) {
    stopSounds();
    if (gs.soundOn) player.play();
}

plat::MediaPlayer& brickPlayer(int kind) {
    GameWindow& f = *gs.Form1;
    if (kind <= 2) return f.brick1Player;
    if (kind <= 8) return f.brick2Player;
    return f.brick3Player;
}

void GameWindow::updateScreen() {
    if (gs.demoMode && gs.paddleKind >= 4 && gs.paddleKind <= 6 && gs.missileY == 0) launchMissile();
    moveMissile();
    moveBalls();
    movePaddle();
    moveBonuses();
}

void GameWindow::rebuildScreen() {
    eraseMissile();
    layBricks(false);
    invisibleTimer.setEnabled(false);
}

void GameWindow::resetBall6() {
    if (gs.ballKind == 6) gs.ballKind = 1;
    ball6Timer.setEnabled(false);
}

void GameWindow::playAgain() {
    if (gs.musicOn) musicPlayer.play();
}
