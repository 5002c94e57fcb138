// The game's own cursor: its place following the mouse, its picture, the button lights on the title
// menu, and the hand that keys and controllers move from button to button.
#include "frontend/cursor.h"

#include <algorithm>
#include <vector>

#include "core/window_parts.h"
#include "frontend/screens.h"
#include "platform/app.h"

namespace {

// The point that counts for the buttons lies this far right of the cursor's left edge.
int hotSpot() { return 1000 / gs.scale; }

// A button's rectangle is always its normal picture's, whichever picture is showing.
int bw(int n) { return gs.buttonBitmap[static_cast<size_t>(n)][1].width(); }
int bh(int n) { return gs.buttonBitmap[static_cast<size_t>(n)][1].height(); }

const Bitmap& buttonPicture(int n, int state) {
    return gs.buttonBitmap[static_cast<size_t>(n)][static_cast<size_t>(state)];
}

void drawButton(int n, int state) { screen().draw(gs.H + gs.buttonX[n], gs.buttonY[n], buttonPicture(n, state)); }

// Both edges count, so the hot point on the column just right of a button is still over it.
bool hotOver(int n, int px, int py) {
    const int hx = px + hotSpot();
    return gs.buttonX[n] <= hx && hx <= gs.buttonX[n] + bw(n) && gs.buttonY[n] <= py && py <= gs.buttonY[n] + bh(n);
}

}  // namespace

bool cursorOver(int n) { return hotOver(n, gs.cursorDrawnX, gs.cursorDrawnY); }

void removeCursor() {
    const int cw = gs.cursorBitmap->width(), ch = gs.cursorBitmap->height();
    const int uh = gs.cursorUpBitmap.height();
    const int x = gs.cursorDrawnX, y = gs.cursorDrawnY;
    screen().copyRect(plat::Rect{gs.H + x, y, gs.H + x + cw, y + uh}, gs.scorePanelBitmap,
                      plat::Rect{x, y, x + cw, y + uh});
    // The clean panel has no buttons: put back every one the cursor's rectangle touched.
    for (int n = 1; n <= 8; ++n)
        if (x + cw >= gs.buttonX[n] && gs.buttonX[n] + bw(n) >= x && y + ch >= gs.buttonY[n] &&
            gs.buttonY[n] + bh(n) >= y)
            drawButton(n, gs.buttonState[n]);
}

void paintCursor() {
    removeCursor();
    Bitmap& s = gs.scratchBitmap;
    s.setSize(gs.cursorBitmap->width(), gs.cursorBitmap->height());
    s.draw(0, 0, *gs.cursorBitmap);

    // Highlights follow the cursor's movement: only a button entered or left since the last
    // drawing changes its state and picture.
    for (int n = 1; n <= 8; ++n) {
        const bool now = hotOver(n, gs.cursorX, gs.cursorY);
        const bool before = hotOver(n, gs.cursorDrawnX, gs.cursorDrawnY);
        if (now && !before) {
            gs.buttonState[n] = 2;
            drawButton(n, 2);
        } else if (!now && before) {
            gs.buttonState[n] = 1;
            drawButton(n, 1);
        }
    }

    const int sw = s.width(), sh = s.height();
    plat::Color* px = s.data();
    for (int j = 0; j < sh; ++j) {
        for (int i = 0; i < sw; ++i) {
            plat::Color& c = px[static_cast<size_t>(j) * sw + i];
            if (c != 0) continue;
            const int x = gs.cursorX + i, y = gs.cursorY + j;
            int cover = 0;
            for (int n = 1; n <= 8; ++n)
                if (gs.buttonX[n] <= x && x < gs.buttonX[n] + bw(n) && gs.buttonY[n] <= y && y < gs.buttonY[n] + bh(n))
                    cover = n;  // the highest-numbered button wins
            c = cover ? buttonPicture(cover, gs.buttonState[cover]).pixel(x - gs.buttonX[cover], y - gs.buttonY[cover])
                      : gs.scorePanelBitmap.pixel(x, y);
        }
    }
    screen().draw(gs.H + gs.cursorX, gs.cursorY, s);
    gs.cursorDrawnX = gs.cursorX;
    gs.cursorDrawnY = gs.cursorY;
}

int trackMouse(int X, int Y, bool direct) {
    // A drag held beyond the window's left edge reports negative x; it counts as the edge.
    if (X < 0) X = 0;
    gs.cursorX = direct ? std::max(0, X - gs.H - hotSpot()) : X / 4;
    if (gs.cursorX > gs.W / 4 - hotSpot()) gs.cursorX = gs.W / 4 - hotSpot();
    gs.cursorY = Y;
    gs.handByKeys = false;
    return X;
}

void cursorPressed(plat::MouseButton button) {
    if (button == plat::MouseButton::Left) gs.leftPressedAt = plat::app().backend().ticks();
    gs.cursorBitmap = &gs.cursorDownBitmap;
}

void cursorReleased() { gs.cursorBitmap = &gs.cursorUpBitmap; }

void stepMenuHand(int step, std::span<const HandStop> rows) {
    // The buttons on the panel and the rows given, in reading order: top row, then down.
    struct Stop {
        int top, left;  // the order
        int x, y;       // where the hand's hot point goes, as a mouse would put it
        bool here;
        bool start;
    };
    std::vector<Stop> stops;
    bool onButton = false;
    for (int n = 1; n <= 8; ++n) {
        if (gs.buttonX[n] >= gs.W - gs.H) continue;
        const bool here = hotOver(n, gs.cursorX, gs.cursorY);
        onButton = onButton || here;
        stops.push_back({gs.buttonY[n], gs.buttonX[n], 4 * (gs.buttonX[n] + bw(n) / 2 - hotSpot()),
                         gs.buttonY[n] + bh(n) / 2, here, n == 1});
    }
    if (stops.empty()) return;
    for (const HandStop& r : rows) {
        const bool here = !onButton && gs.cursorY >= r.top && gs.cursorY < r.bottom;
        stops.push_back({r.top, 0, 4 * ((gs.W - gs.H) / 2 - hotSpot()), (r.top + r.bottom) / 2, here, false});
    }
    std::sort(stops.begin(), stops.end(),
              [](const Stop& a, const Stop& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    const auto at = std::find_if(stops.begin(), stops.end(), [](const Stop& t) { return t.here; });
    int i = 0;  // from no button, any step goes to START
    if (at != stops.end()) {
        const int count = static_cast<int>(stops.size());
        i = ((static_cast<int>(at - stops.begin()) + step) % count + count) % count;
    } else if (auto start = std::find_if(stops.begin(), stops.end(), [](const Stop& t) { return t.start; });
               start != stops.end()) {
        i = static_cast<int>(start - stops.begin());
    }
    const Stop& to = stops[static_cast<size_t>(i)];
    screens().mouseMove(0, to.x, to.y);
}

bool handOnButton() {
    for (int n = 1; n <= 8; ++n)
        if (gs.buttonState[n] == 2) return true;
    return false;
}
