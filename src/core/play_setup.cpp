// What a mode of the game plays with: speeds, limits and pictures.
#include "core/play_setup.h"

#include <string>

#include "core/game_state.h"
#include "platform/app.h"

// Fills the shared state gs with what a mode plays with: speeds and limits divided by its scale,
// picture paths, the loaded pictures and the paddle's place. Each step builds on the one before:
// loadPlayPictures reads the paths namePictures wrote, and placePaddle measures a paddle picture,
// so that picture must be loaded by then. gs.scale must be set and not zero before the speeds are
// worked out, and gs.graphicsDir set before the naming.
void setPlayValues() {
    const int scale = gs.scale;
    gs.minBallSpeed = 1800 / scale;
    gs.maxBallSpeed = 12000 / scale;
    gs.minSlant = 27;
    gs.cornerJitter = 15;
    gs.startBallSpeed = 4500 / scale;
    gs.maxStartSlant = 36;
    gs.nudgePeriod = 500;
    gs.paddleSpin = 12;
    gs.maxPaddleStep = 15000 / scale;
    gs.minBonusLife = 100;
    gs.maxBonusLife = 600;
    gs.minBonusSpeed = 600 / scale;
    gs.maxBonusSpeed = 3000 / scale;
    gs.bonusChance = 12;
    gs.missileSpeed = 3000 / scale;
}

void namePictures() {
    // Joined to the names as it stands, so it must already end in its separator.
    const std::string& dir = gs.graphicsDir;
    gs.cursorUpFile = dir + "cursorup.bmp";
    gs.cursorDownFile = dir + "cursordown.bmp";
    gs.scorePanelFile = dir + "scorepanel.bmp";
    gs.charsetFile = dir + "charset.bmp";
    gs.bigCharsetFile = dir + "bigcharset.bmp";
    gs.testImageFile = dir + "testimage.bmp";
    for (int n = 1; n <= 6; ++n) {
        gs.backgroundFile[n] = dir + "background" + std::to_string(n) + ".bmp";
        gs.ballFile[n] = dir + "ball" + std::to_string(n) + ".bmp";
        gs.paddleFile[n] = dir + "paddle" + std::to_string(n) + ".bmp";
    }
    for (int n = 1; n <= 9; ++n) gs.brickFile[n] = dir + "brick" + std::to_string(n) + ".bmp";
    for (int n = 1; n <= 24; ++n) gs.bonusFile[n] = dir + "bonus" + std::to_string(n) + ".bmp";
    // The two numbers run together: n = 3, m = 2 gives button32.bmp.
    for (int n = 1; n <= 8; ++n)
        for (int m = 1; m <= 2; ++m)
            gs.buttonFile[n][m] = dir + "button" + std::to_string(n) + std::to_string(m) + ".bmp";
    for (int n = 1; n <= 3; ++n) gs.missileFile[n] = dir + "missile" + std::to_string(n) + ".bmp";
}

// Stops at the first picture that fails; those already loaded stay in gs.
bool loadPlayPictures() {
    if (!plat::loadNeededPicture(gs.cursorUpBitmap, gs.cursorUpFile) ||
        !plat::loadNeededPicture(gs.cursorDownBitmap, gs.cursorDownFile) ||
        !plat::loadNeededPicture(gs.charsetBitmap, gs.charsetFile) ||
        !plat::loadNeededPicture(gs.bigCharsetBitmap, gs.bigCharsetFile) ||
        !plat::loadNeededPicture(gs.testImageBitmap, gs.testImageFile))
        return false;
    // Takes the whole array of background names at once, unlike the pictures below.
    if (!gs.backgroundBitmap.load(gs.backgroundFile)) return false;
    for (int n = 1; n <= 6; ++n)
        if (!plat::loadNeededPicture(gs.ballBitmap[n], gs.ballFile[n])) return false;
    for (int n = 1; n <= 6; ++n)
        if (!plat::loadNeededPicture(gs.paddleBitmap[n], gs.paddleFile[n])) return false;
    for (int n = 1; n <= 9; ++n)
        if (!plat::loadNeededPicture(gs.brickBitmap[n], gs.brickFile[n])) return false;
    for (int n = 1; n <= 24; ++n)
        if (!plat::loadNeededPicture(gs.bonusBitmap[n], gs.bonusFile[n])) return false;
    for (int n = 1; n <= 8; ++n)
        for (int m = 1; m <= 2; ++m)
            if (!plat::loadNeededPicture(gs.buttonBitmap[n][m], gs.buttonFile[n][m])) return false;
    for (int n = 1; n <= 3; ++n)
        if (!plat::loadNeededPicture(gs.missileBitmap[n], gs.missileFile[n])) return false;
    return true;
}

// With H = 480 and a picture 15 high, the paddle ranges from 375 to 450 and its home is 420.
void placePaddle() {
    const int H = gs.H, ph1 = gs.paddleBitmap[1].height();
    gs.paddleMinY = H - 7 * ph1;
    gs.paddleMaxY = H - 2 * ph1;
    gs.paddleKind = 1;
    gs.drawnPaddleKind = 0;
    gs.paddleHomeY = H - 4 * ph1;
    centrePaddle();
    // Copied only after centrePaddle has set the place.
    gs.drawnPaddleY = gs.paddleY;
    gs.drawnPaddleX = gs.paddleX;
}

// The field is taken as H wide: H = 480 and a paddle of 81 give 199, the half dropped.
void centrePaddle() {
    gs.paddleX = (gs.H - gs.paddleBitmap[1].width()) / 2;
    gs.paddleAsked = false;
    gs.paddleY = gs.paddleHomeY;
}
