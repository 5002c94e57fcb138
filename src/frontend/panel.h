#pragma once
// The look of the screens drawn over the game picture (the help, the settings, the level sets): the picture dimmed
// and a steel panel with a lit edge above and left.
#include "platform/bitmap.h"
#include "platform/geometry.h"

// Dims the whole picture to three tenths, a touch of blue kept.
void dimPicture(plat::Bitmap& b);
// Brushed steel in `r`, its edge lit above and left and shaded below and right.
void framePanel(plat::Bitmap& out, const plat::Rect& r);
