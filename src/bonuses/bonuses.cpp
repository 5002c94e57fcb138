#include "bonuses/bonuses.h"

#include <cstdlib>

#include "playfield/geometry.h"
#include "shell/unit1.h"

namespace {

// A bonus drawn at its place, its black pixels showing the clean background.
void drawBonus(int i) {
    const Bitmap& pic = gs.bonusBitmap[static_cast<size_t>(gs.bonusKind[i])];
    Bitmap& s = gs.scratchBitmap;
    s.setSize(pic.width(), pic.height());
    s.draw(0, 0, pic);
    const Bitmap& bg = background();
    plat::Color* px = s.data();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            plat::Color& p = px[static_cast<size_t>(y) * s.width() + x];
            if (p == 0) p = bg.pixel(gs.bonusX[i] + x, gs.bonusY[i] + y);
        }
    screen().draw(gs.bonusX[i], gs.bonusY[i], s);
}

}  // namespace

void removeBonus(int index) {
    const int countBefore = gs.bonusCount;
    --gs.bonusCount;
    const Bitmap& pic = gs.bonusBitmap[static_cast<size_t>(gs.bonusKind[index])];
    const plat::Rect r{gs.bonusX[index], gs.bonusY[index], gs.bonusX[index] + pic.width(),
                       gs.bonusY[index] + pic.height()};
    screen().copyRect(r, background(), r);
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
    const int cleared = gs.bonusCount + 1;
    gs.bonusKind[cleared] = gs.bonusX[cleared] = gs.bonusY[cleared] = 0;
    gs.bonusSpeed[cleared] = gs.bonusLife[cleared] = 0;
}

// Falling bonuses arrive with their own feature; until then no brick releases one.
void addBonus(int, int) {}
void moveBonuses() {}
