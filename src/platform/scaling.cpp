// Whole-number scaling of the game's pictures into bigger windows, and mouse positions back.
#include "platform/scaling.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// The maps count from the picture's own edge, not the window's, so centring the picture later
// leaves them valid. Rounding down keeps each entry below the logical size: 4 columns shown in 6
// give 0, 0, 1, 2, 2, 3.
void buildMaps(Layout& l) {
    const int pw = l.picture.width(), ph = l.picture.height();
    l.fromX.resize(static_cast<size_t>(std::max(pw, 0)));
    l.fromY.resize(static_cast<size_t>(std::max(ph, 0)));
    for (int x = 0; x < pw; ++x)
        l.fromX[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * l.logical.width / pw);
    for (int y = 0; y < ph; ++y)
        l.fromY[static_cast<size_t>(y)] = static_cast<int>(static_cast<long long>(y) * l.logical.height / ph);
}

// How much of each window pixel the next picture pixel covers: window pixel x spans the picture's
// [x * L / P, (x + 1) * L / P), at most two picture pixels as the picture is never made smaller.
void buildCover(std::vector<int>& next, int scaled, int logical) {
    // Needs `scaled` >= `logical`, which fullscreenLayout checks first. The last entry is then 0,
    // as its span ends exactly at the picture's edge; scaleInto relies on that to stay inside the
    // source.
    next.assign(static_cast<size_t>(std::max(scaled, 0)), 0);
    for (int x = 0; x < scaled; ++x) {
        const long long from = static_cast<long long>(x) * logical, to = from + logical;  // in 1/P
        const long long edge = (from / scaled + 1) * scaled;  // the next picture pixel's start
        // With 2 picture pixels in 3 window pixels, x = 1 spans 2..4 thirds and the edge is at 3,
        // so half of it is the next pixel's: 128. The other two entries stay 0.
        if (edge < to) next[static_cast<size_t>(x)] = static_cast<int>((to - edge) * 256 / logical);
    }
}

Color blend(Color a, Color b, int w) {
    if (w == 0) return a;
    auto ch = [w](unsigned x, unsigned y) {
        // Adding 128 rounds to nearest; the sum peaks at 255 * 256 + 128, so a channel cannot pass
        // 255.
        return (x * static_cast<unsigned>(256 - w) + y * static_cast<unsigned>(w) + 128) >> 8;
    };
    return rgb(static_cast<int>(ch(redOf(a), redOf(b))), static_cast<int>(ch(greenOf(a), greenOf(b))),
               static_cast<int>(ch(blueOf(a), blueOf(b))));
}

// First window column (from the picture's edge) whose picture column is at least `c`.
int firstShowing(int c, int logical, int scaled) {
    // Division rounded up, the inverse of the rounded-down maps: for 4 columns in 6, column 3
    // starts at (18 + 3) / 4 = 5. `c` equal to `logical` gives `scaled`, so exclusive right edges
    // work too.
    return static_cast<int>((static_cast<long long>(c) * scaled + logical - 1) / logical);
}

inline std::uint32_t swapped(Color c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

}  // namespace

int windowedScale(Size logical, Size usable, int forced) {
    // Stays 1 for an empty picture, which would otherwise divide by zero.
    int fits = 1;
    if (logical.width > 0 && logical.height > 0)
        fits = std::max(1, std::min(usable.width / logical.width, usable.height / logical.height));
    return forced >= 1 ? std::min(forced, fits) : fits;
}

int refitScale(Size logical, Size screen, int wanted) {
    // Computed afresh from `wanted` instead of the current scale, so a window reduced from 2 to 1
    // returns to 2 when the screen grows, but goes no higher.
    return std::max(1, std::min(wanted, windowedScale(logical, screen)));
}

Rect keptOnScreen(const Rect& window, Size screen) {
    // The maximum must come last: a window wider than the screen makes the inner value negative,
    // and 0 then wins.
    const int x = std::max(0, std::min(window.left, screen.width - window.width()));
    const int y = std::max(0, std::min(window.top, screen.height - window.height()));
    return Rect{x, y, x + window.width(), y + window.height()};
}

Layout windowedLayout(Size logical, int scale) {
    Layout l;
    l.logical = logical;
    l.scale = std::max(scale, 1);
    l.window = Size{logical.width * l.scale, logical.height * l.scale};
    l.picture = Rect{0, 0, l.window.width, l.window.height};
    // Reads `logical` and `picture`, so both must be set before it.
    buildMaps(l);
    return l;
}

Layout windowLayout(Size logical, Size pixels) {
    if (pixels.width < logical.width || pixels.height < logical.height) return fullscreenLayout(logical, pixels);
    Layout l = windowedLayout(logical, windowedScale(logical, pixels));
    // Here `l.window` is still the scaled picture's size; it becomes the surface's size only after
    // the offsets are taken. 1024x768 in 2100x1600 gets scale 2 and offsets 26 and 32.
    const int ox = (pixels.width - l.window.width) / 2, oy = (pixels.height - l.window.height) / 2;
    l.picture = Rect{l.picture.left + ox, l.picture.top + oy, l.picture.right + ox, l.picture.bottom + oy};
    l.window = pixels;
    return l;
}

Layout fullscreenLayout(Size logical, Size screen, bool fill) {
    Layout l;
    l.logical = logical;
    l.window = screen;
    if (logical.width <= 0 || logical.height <= 0 || screen.width <= 0 || screen.height <= 0) {
        // An empty picture with empty maps: toWindow returns an empty rectangle for it and
        // scaleInto draws nothing.
        l.picture = Rect{};
        return l;
    }
    const int whole = std::min(screen.width / logical.width, screen.height / logical.height);
    int pw = logical.width * whole, ph = logical.height * whole;
    l.scale = whole;
    const long long screenArea = static_cast<long long>(screen.width) * screen.height;
    // `whole` is 0 when the screen is smaller than the picture. 1024x768 on 1920x1080 covers under
    // two thirds at scale 1, so it is fitted to 1440x1080; on 2560x1600, scale 2 covers enough and
    // stays.
    if (whole < 1 || 3LL * pw * ph < 2 * screenArea || fill) {
        // Fit the longer side; the other keeps the picture's aspect.
        if (static_cast<long long>(screen.width) * logical.height >=
            static_cast<long long>(screen.height) * logical.width) {
            ph = screen.height;
            pw = static_cast<int>(static_cast<long long>(logical.width) * screen.height / logical.height);
        } else {
            pw = screen.width;
            ph = static_cast<int>(static_cast<long long>(logical.height) * screen.width / logical.width);
        }
        // A fit can land on a whole multiple in both directions; it then counts as a plain scale
        // and needs no blending.
        l.scale = (pw % logical.width == 0 && pw / logical.width * logical.height == ph) ? pw / logical.width : 0;
    }
    const int ox = (screen.width - pw) / 2, oy = (screen.height - ph) / 2;
    l.picture = Rect{ox, oy, ox + pw, oy + ph};
    buildMaps(l);
    if (fill && l.scale == 0 && pw >= logical.width && ph >= logical.height) {
        l.sharp = true;
        buildCover(l.nextX, pw, logical.width);
        buildCover(l.nextY, ph, logical.height);
    }
    return l;
}

namespace {
// Plain division rounds towards zero, which would put points just left of or above the picture on
// its first pixel; -1 / 2 must give -1 here. `b` must be positive.
int floorDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

int onePicturePixel(int w, int windowSize, int from, int to, int logical) {
    // Guards both the clamp, which needs a non-empty range, and the division.
    if (to <= from) return 0;
    if (w >= 0 && w < windowSize) w = std::clamp(w, from, to - 1);
    return floorDiv(static_cast<long long>(w - from) * logical, to - from);
}
}  // namespace

void toPicture(const Layout& l, int wx, int wy, int& px, int& py) {
    px = onePicturePixel(wx, l.window.width, l.picture.left, l.picture.right, l.logical.width);
    py = onePicturePixel(wy, l.window.height, l.picture.top, l.picture.bottom, l.logical.height);
}

Rect toWindow(const Layout& l, const Rect& r) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, l.logical.width),
                 std::min(r.bottom, l.logical.height)};
    // Clipping comes first because firstShowing's rounding holds only for coordinates from 0 up.
    if (c.empty() || l.picture.empty()) return Rect{};
    const int pw = l.picture.width(), ph = l.picture.height();
    return Rect{l.picture.left + firstShowing(c.left, l.logical.width, pw),
                l.picture.top + firstShowing(c.top, l.logical.height, ph),
                l.picture.left + firstShowing(c.right, l.logical.width, pw),
                l.picture.top + firstShowing(c.bottom, l.logical.height, ph)};
}

void scaleInto(const Layout& l, const Color* src, const Rect& r, std::uint32_t* dst, int dstPitchBytes,
               bool swapRedBlue) {
    const Rect w = toWindow(l, r);
    if (w.empty()) return;
    const int srcW = l.logical.width;
    // The pitch is in bytes but `dst` steps in 32-bit pixels. `dst` is the window's top left
    // pixel, not the rectangle's.
    const size_t pitch = static_cast<size_t>(dstPitchBytes) / 4;
    const int x0 = w.left - l.picture.left, x1 = w.right - l.picture.left;
    int lastRow = -1;
    std::uint32_t* lastOut = nullptr;
    for (int y = w.top; y < w.bottom; ++y) {
        std::uint32_t* out = dst + static_cast<size_t>(y) * pitch + w.left;
        const int sy = l.fromY[static_cast<size_t>(y - l.picture.top)];
        // The row above is already in the window's colour order, so it is copied without swapping
        // again.
        if (sy == lastRow) {
            // A repeated picture row is the row above again.
            std::memcpy(out, lastOut, static_cast<size_t>(w.width()) * 4);
            continue;
        }
        const Color* in = src + static_cast<size_t>(sy) * srcW;
        if (l.sharp) {
            const int wy = l.nextY[static_cast<size_t>(y - l.picture.top)];
            // A weight of 0 keeps to the same row, so the last row does not read past the source;
            // `nx` does the same for the last column.
            const Color* below = wy ? in + srcW : in;
            for (int x = x0; x < x1; ++x) {
                const int sx = l.fromX[static_cast<size_t>(x)], wx = l.nextX[static_cast<size_t>(x)];
                const int nx = wx ? sx + 1 : sx;
                // Mixes across in both rows, then down: with both weights at 128, each of the four
                // pixels counts for about a quarter.
                const Color c = blend(blend(in[sx], in[nx], wx), blend(below[sx], below[nx], wx), wy);
                out[x - x0] = swapRedBlue ? swapped(c) : c;
            }
            lastRow = -1;  // a blended row is no copy of the one above
            continue;
        }
        // At scale 1 the column map is the identity, so the row can be read straight from `x0`.
        if (l.scale == 1) {
            const Color* from = in + x0;
            if (swapRedBlue) {
                for (int x = 0; x < w.width(); ++x) out[x] = swapped(from[x]);
            } else {
                std::memcpy(out, from, static_cast<size_t>(w.width()) * 4);
            }
        } else if (swapRedBlue) {
            for (int x = x0; x < x1; ++x) out[x - x0] = swapped(in[l.fromX[static_cast<size_t>(x)]]);
        } else {
            for (int x = x0; x < x1; ++x) out[x - x0] = in[l.fromX[static_cast<size_t>(x)]];
        }
        lastRow = sy;
        lastOut = out;
    }
}

}  // namespace plat
