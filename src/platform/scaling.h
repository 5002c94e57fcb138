#pragma once
// How a mode's picture lies in a window or on the whole screen, and mouse points mapped back.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace plat {

// How a form's picture (its own size, the pixels every rule of the game works in) lies in its
// window: scaled by a whole number and centred, or in fullscreen possibly fitted to the screen.
// Window sizes are in real pixels.
struct Layout {
    Size logical;   // the picture
    Size window;    // the window
    Rect picture;   // where the scaled picture lies in the window
    int scale = 1;  // the whole-number scale, or 0 when the picture is fitted by a fraction
    // For each window column / row of `picture`, the picture column / row it shows.
    std::vector<int> fromX, fromY;
    // Filled sharply (a fitted picture only): each window pixel mixes the picture pixel it shows
    // with the next one by how much of it that next one covers, 0..256 (256: all of it), so that
    // every picture pixel keeps the same size to within a window pixel and only its edges blend.
    bool sharp = false;
    std::vector<int> nextX, nextY;
};

// The largest whole-number scale at which `logical` fits into `usable` (at least 1), or `forced`
// (1..4) when that fits too: a window larger than the screen had START and QUIT off it.
int windowedScale(Size logical, Size usable, int forced = 0);
// The windowed scale after the screen changed to `screen`: the scale `wanted` (chosen at start)
// while its window fits, else the largest whole number that fits (at least 1).
int refitScale(Size logical, Size screen, int wanted);
// `window` moved as little as puts it on a screen of `screen` (from 0, 0); one larger than the
// screen keeps its top left corner on it.
Rect keptOnScreen(const Rect& window, Size screen);
// A window exactly the picture's size times `scale`.
Layout windowedLayout(Size logical, int scale);
// A window whose surface is `pixels` in size, whatever size was asked for it: the largest whole
// scale that the surface holds, centred; a surface smaller than the picture (a compositor or
// window manager that gave the window less) shows it fitted, as on a screen.
Layout windowLayout(Size logical, Size pixels);
// A screen-filling window: the largest whole-number scale that fits, centred on black; where
// that would leave more than a third of the screen empty, the largest fit that keeps the aspect.
// `fill`: the largest fit that keeps the aspect always, filled sharply where it is no whole scale.
Layout fullscreenLayout(Size logical, Size screen, bool fill = false);

// A window pixel's picture pixel. Points on the black around the picture are clamped to its
// edge; points outside the window (a drag that left it) carry on at the same scale.
void toPicture(const Layout& layout, int wx, int wy, int& px, int& py);
// The window rectangle that shows the picture rectangle `r` (clipped to the picture).
Rect toWindow(const Layout& layout, const Rect& r);

// Writes the picture rectangle `r` of `src` (the whole picture, `layout.logical` in size, red in
// the low byte) into a window's 32-bit pixels, nearest-neighbour (or filled sharply). With `swapRedBlue` the window
// takes red in the high byte (XRGB), as X11 surfaces usually do.
void scaleInto(const Layout& layout, const Color* src, const Rect& r, std::uint32_t* dst, int dstPitchBytes,
               bool swapRedBlue);

}  // namespace plat
