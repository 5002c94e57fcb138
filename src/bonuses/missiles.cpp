#include "bonuses/missiles.h"

#include "shell/frame.h"
#include "shell/unit1.h"

void launchMissile() {
    if (gs.paddleKind < 4 || gs.paddleKind > 6 || gs.missileY != 0) return;
    // Centred with the sizes of paddle 4 and missile 1, whatever the kinds in use.
    gs.missileX = (gs.paddleBitmap[4].width() - gs.missileBitmap[1].width() / 4) / 2 + gs.paddleX;
    gs.missileY = gs.paddleY;
    gs.missileKind = gs.paddleKind - 3;
    gs.missileFrame = 0;
    playCue(gs.Form1->missilePlayer);
}

// Missile flight arrives with the launcher paddles; until then a frame moves no missile.
void moveMissile() {}
