// The launcher paddles' missiles: firing, the climb, what they break, and taking one off the field.
#include "bonuses/missiles.h"

#include "core/motion.h"
#include "core/sound_cues.h"
#include "core/window_parts.h"
#include "playfield/field_geometry.h"
#include "playfield/level.h"
#include "playfield/scoring.h"

namespace {

const Bitmap& missilePicture() { return gs.missileBitmap[static_cast<size_t>(gs.missileKind)]; }

// A missile destroys what it meets outright, whatever the hits left; bricks that never counted
// toward the level end go all the same.
void destroyBrick(int c, int r) {
    if (gs.levelData.brickHits[c][r] > 0) --gs.bricksLeft;
    increaseScore(gs.levelData.brickScore[c][r]);
    removeBrick(c, r);
}

struct Probe {
    bool hit = false;
    int hitKind = 0;
};

void hitBrick(int c, int r, Probe& probe) {
    playCue(gs.missileKind == 3 ? Cue::MissileHit : brickCue(gs.levelData.brickKind[c][r]));
    probe.hitKind = gs.levelData.brickKind[c][r];
    destroyBrick(c, r);
    probe.hit = true;
}

// The top edge alone is tested, at the given column's pixel, and only inside the field.
void probeAt(int x, Probe& probe) {
    if (gs.missileY <= 0) return;
    const int c = x / cellW(), r = gs.missileY / cellH();
    if (holdsBrick(c, r)) hitBrick(c, r, probe);
}

// A kind-3 missile is the paddle's one shot: the paddle goes back to kind 1 while it flies, and a
// hit takes every other brick of the same kind with it, silently.
void kindThreeStep(const Probe& probe) {
    if (gs.missileKind != 3) return;
    if (gs.paddleKind == 6) gs.paddleKind = 1;
    if (!probe.hit) return;
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 19; ++r)
            if (gs.levelData.brickKind[c][r] == probe.hitKind) destroyBrick(c, r);
}

void drawMissile(int fw, int mh, int fromY) {
    const int f = gs.missileFrame;
    gs.missileFrame = f >= 3 ? 0 : f + 1;
    recordMotion(missilePicture(), plat::Rect{fw * f, 0, fw * (f + 1), mh}, MotionKind::Missile, gs.missileX, fromY,
                 gs.missileX, gs.missileY);
    const MovingThingDrawn moving;
    screen().drawSprite(gs.missileX, gs.missileY, missilePicture(), plat::Rect{fw * f, 0, fw * (f + 1), mh},
                        background(), gs.missileX, gs.missileY);
}

}  // namespace

void launchMissile() {
    if (gs.paddleKind < 4 || gs.paddleKind > 6 || gs.missileY != 0) return;
    // Centred with the sizes of paddle 4 and missile 1, whatever the kinds in use.
    gs.missileX = (gs.paddleBitmap[4].width() - gs.missileBitmap[1].width() / 4) / 2 + gs.paddleX;
    gs.missileY = gs.paddleY;
    gs.missileKind = gs.paddleKind - 3;
    gs.missileFrame = 0;
    playCue(Cue::Missile);
}

void moveMissile() {
    if (gs.missileY == 0) return;
    const int fw = missilePicture().width() / 4, mh = missilePicture().height();
    const plat::Rect old{gs.missileX, gs.missileY, gs.missileX + fw, gs.missileY + mh};
    {
        const MovingThingErased erasing;
        screen().copyRect(old, background(), old);
    }

    const int fromY = gs.missileY;
    const plat::Rect frame{fw * gs.missileFrame, 0, fw * (gs.missileFrame + 1), mh};
    gs.missileY -= gs.missileSpeed;
    if (gs.missileY == 0) gs.missileY = -1;  // 0 means no missile in flight
    if (gs.missileY <= -mh) {
        recordVanishing(missilePicture(), frame, MotionKind::Missile, gs.missileX, fromY, gs.missileX, gs.missileY);
        gs.missileY = 0;
        return;
    }

    Probe probe;
    probeAt(gs.missileX, probe);
    kindThreeStep(probe);
    // Just right of the top-right pixel; in the same cell as the left probe it finds it empty.
    probeAt(gs.missileX + fw, probe);
    kindThreeStep(probe);
    if (probe.hit && gs.missileKind != 1) {
        recordVanishing(missilePicture(), frame, MotionKind::Missile, gs.missileX, fromY, gs.missileX, gs.missileY);
        gs.missileY = 0;
        return;
    }
    drawMissile(fw, mh, fromY);
}

void eraseMissile() {
    if (gs.missileY != 0) {
        const Bitmap& m = gs.missileBitmap[static_cast<size_t>(gs.missileKind)];
        const plat::Rect r{gs.missileX, gs.missileY, gs.missileX + m.width() / 4, gs.missileY + m.height()};
        const int fw = m.width() / 4, shown = (gs.missileFrame + 3) % 4;  // the picture drawn last
        keepUntilEnd(m, plat::Rect{fw * shown, 0, fw * (shown + 1), m.height()}, MotionKind::Missile, gs.missileX,
                     gs.missileY);
        screen().copyRect(r, background(), r);
    }
    gs.missileY = 0;
}
