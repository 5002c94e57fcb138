#pragma once
// The look of the screens drawn over the game picture (the help, the settings, the level sets): the picture dimmed
// and a steel panel with a lit edge above and left.
#include <algorithm>

#include "platform/bitmap.h"
#include "platform/geometry.h"

// Dims the whole picture to three tenths, a touch of blue kept.
void dimPicture(plat::Bitmap& b);
// Brushed steel in `r`, its edge lit above and left and shaded below and right.
void framePanel(plat::Bitmap& out, const plat::Rect& r);

// The panels are laid out for 1024 x 768 and scaled to the mode (h: its height); text never goes
// below 10 pixels, which still reads at 640 x 480.
struct PanelScale {
    int h;
    int operator()(int v) const { return (v * h + 384) / 768; }
    int px(int v) const { return std::max(10, (*this)(v)); }
};
