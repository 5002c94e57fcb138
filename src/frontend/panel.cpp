// The panel look shared by the screens drawn over the game picture.
#include "frontend/panel.h"

#include "platform/widgets.h"

void dimPicture(plat::Bitmap& b) {
    plat::Color* p = b.data();
    const size_t n = static_cast<size_t>(b.width()) * static_cast<size_t>(b.height());
    for (size_t i = 0; i < n; ++i) {
        const plat::Color c = p[i];
        // Integer division rounds down: a channel of 255 becomes 76, and blue at most 76 + 8 = 84,
        // so nothing overflows. Pure black comes out as (0, 0, 8).
        p[i] = plat::rgb(plat::redOf(c) * 3 / 10, plat::greenOf(c) * 3 / 10, plat::blueOf(c) * 3 / 10 + 8);
    }
    b.markAllDirty();
}

void framePanel(plat::Bitmap& out, const plat::Rect& r) {
    const plat::Bitmap steel = plat::steelBackdrop(r.width(), r.height());
    out.copyRect(r, steel, plat::Rect{0, 0, r.width(), r.height()});
    const plat::Color lit = plat::rgb(140, 217, 255), shade = plat::rgb(14, 16, 22);
    // Each edge is one pixel thick and lies inside the panel. The shade goes on last and so takes
    // the two corners it shares with the lit edges.
    out.fillRect(plat::Rect{r.left, r.top, r.right, r.top + 1}, lit);
    out.fillRect(plat::Rect{r.left, r.top, r.left + 1, r.bottom}, lit);
    out.fillRect(plat::Rect{r.left, r.bottom - 1, r.right, r.bottom}, shade);
    out.fillRect(plat::Rect{r.right - 1, r.top, r.right, r.bottom}, shade);
}
