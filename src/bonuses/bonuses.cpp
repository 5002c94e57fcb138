// Falling bonuses: their release from a broken brick, their fall, and the catch by the paddle.
#include "bonuses/bonuses.h"

#include <cstdint>
#include <cstdlib>

#include "bonuses/effects.h"
#include "core/motion.h"
#include "core/sound_cues.h"
#include "core/window_parts.h"
#include "platform/rng.h"
#include "playfield/field_geometry.h"
#include "playfield/scoring.h"

namespace {

const Bitmap& bonusPicture(int i) { return gs.bonusBitmap[static_cast<size_t>(gs.bonusKind[i])]; }

// Whether either cell of row r under the bonus's left or right edge holds a brick.
bool brickUnder(int i, int w, int r) {
    return holdsBrick((gs.bonusX[i] + w - 1) / cellW(), r) || holdsBrick(gs.bonusX[i] / cellW(), r);
}

// A bonus drawn at its place, its black pixels showing the clean background.
void drawBonus(int i) {
    const Bitmap& pic = bonusPicture(i);
    const int x = gs.bonusX[i], y = gs.bonusY[i];
    const MovingThingDrawn moving;
    screen().drawSprite(x, y, pic, plat::Rect{0, 0, pic.width(), pic.height()}, background(), x, y);
}

void eraseBonus(int i) {
    const Bitmap& pic = bonusPicture(i);
    const plat::Rect r{gs.bonusX[i], gs.bonusY[i], gs.bonusX[i] + pic.width(), gs.bonusY[i] + pic.height()};
    screen().copyRect(r, background(), r);
}

bool ballOver(int i, int w, int h) {
    const int bw = ballW(), bh = ballH();
    for (int b = 1; b <= gs.ballCount; ++b)
        if (gs.bonusX[i] + w > gs.ballX[b] && gs.ballX[b] + bw > gs.bonusX[i] && gs.bonusY[i] + h > gs.ballY[b] &&
            gs.ballY[b] + bh > gs.bonusY[i])
            return true;
    return false;
}

// The paddle counts one pixel beyond its right and bottom edges.
bool caught(int i, int w, int h) {
    const int pw = padW(gs.paddleKind), ph = padH(gs.paddleKind);
    return gs.paddleX + pw >= gs.bonusX[i] && gs.bonusX[i] + w - 1 >= gs.paddleX && gs.paddleY + ph >= gs.bonusY[i] &&
           gs.bonusY[i] + h - 1 >= gs.paddleY;
}

// One frame of the bonus in slot i; false when it has left the table.
bool moveBonus(int i) {
    if (--gs.bonusLife[i] <= 0) {
        removeBonus(i);  // shown where it is until the frame's end
        return false;
    }
    const int w = bonusPicture(i).width(), h = bonusPicture(i).height();
    bool touched = gs.bonusTouched[i];
    gs.bonusTouched[i] = false;
    if (ballOver(i, w, h)) touched = gs.bonusTouched[i] = true;

    // A resting bonus is redrawn only when a ball has been over it, this frame or the last.
    if (brickUnder(i, w, (gs.bonusY[i] + h) / cellH()) && !touched) return true;

    {
        const MovingThingErased erasing;
        eraseBonus(i);
    }
    const int fromY = gs.bonusY[i];
    gs.bonusY[i] += gs.bonusSpeed[i];
    if (gs.bonusY[i] / cellH() <= 19) {
        const int r = (gs.bonusY[i] + h) / cellH();
        if (brickUnder(i, w, r)) gs.bonusY[i] = r * gs.H / 24 - h;
    }
    const Bitmap& pic = bonusPicture(i);
    if (caught(i, w, h)) {
        // Shown meeting the paddle, and what it does with the frame's end.
        recordVanishing(pic, plat::Rect{0, 0, w, h}, MotionKind::Bonus, gs.bonusX[i], fromY, gs.bonusX[i],
                        gs.bonusY[i]);
        noteBonusCaught();
        playCue(Cue::Bonus);
        static constexpr std::int32_t kBonusPoints[] = {5, 0, 0};
        increaseScore(kBonusPoints);
        processBonus(gs.bonusKind[i]);
        removeBonus(i);
        return false;
    }
    if (gs.bonusY[i] >= gs.H) {
        recordVanishing(pic, plat::Rect{0, 0, w, h}, MotionKind::Bonus, gs.bonusX[i], fromY, gs.bonusX[i],
                        gs.bonusY[i]);
        removeBonus(i);
        return false;
    }
    recordMotion(pic, plat::Rect{0, 0, w, h}, MotionKind::Bonus, gs.bonusX[i], fromY, gs.bonusX[i], gs.bonusY[i]);
    drawBonus(i);
    return true;
}

}  // namespace

void addBonus(int col, int row) {
    if (gs.bonusCount >= 8) return;
    const int n = ++gs.bonusCount;
    // Kind, speed, life: drawn in this order so that a seed replays the same drops.
    gs.bonusKind[n] = plat::Random(24) + 1;
    gs.bonusX[n] = col * gs.H / 12;
    gs.bonusY[n] = row * gs.H / 24;
    noteReleased(gs.bonusX[n], gs.bonusY[n]);
    gs.bonusSpeed[n] = plat::Random(gs.maxBonusSpeed - gs.minBonusSpeed + 1) + gs.minBonusSpeed;
    gs.bonusLife[n] = plat::Random(gs.maxBonusLife - gs.minBonusLife + 1) + gs.minBonusLife;
}

void moveBonuses() {
    // Each bonus in the table now moves once; a removal moves the later ones down a slot, and
    // bonuses released during the pass (a crushed brick) wait for the next frame.
    const int n = gs.bonusCount;
    int removed = 0;
    for (int j = 1; j <= n; ++j)
        if (!moveBonus(j - removed)) ++removed;
}

void removeBonus(int index) {
    if (index < 1 || index > gs.bonusCount) return;
    const int countBefore = gs.bonusCount;
    --gs.bonusCount;
    const Bitmap& pic = bonusPicture(index);
    keepUntilEnd(pic, plat::Rect{0, 0, pic.width(), pic.height()}, MotionKind::Bonus, gs.bonusX[index],
                 gs.bonusY[index]);
    eraseBonus(index);
    // The erase may have cut into a neighbour resting just above or below in the same column.
    for (int j = 1; j <= countBefore; ++j)
        if (j != index && gs.bonusX[j] == gs.bonusX[index] &&
            std::abs(gs.bonusY[j] - gs.bonusY[index]) < gs.brickBitmap[1].height())
            drawBonus(j);
    for (int s = index + 1; s <= countBefore; ++s) {
        gs.bonusKind[s - 1] = gs.bonusKind[s];
        gs.bonusX[s - 1] = gs.bonusX[s];
        gs.bonusY[s - 1] = gs.bonusY[s];
        gs.bonusSpeed[s - 1] = gs.bonusSpeed[s];
        gs.bonusLife[s - 1] = gs.bonusLife[s];
    }
    // A touched flag belongs to its slot, not to the bonus that moves out of it.
    const int cleared = gs.bonusCount + 1;
    gs.bonusKind[cleared] = gs.bonusX[cleared] = gs.bonusY[cleared] = 0;
    gs.bonusSpeed[cleared] = gs.bonusLife[cleared] = 0;
}
