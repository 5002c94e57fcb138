// Smooth motion: the overlay that shows the last frame's moving things between two rule frames.
#include "frontend/motion_presenter.h"

#include <algorithm>
#include <vector>

#include "core/motion.h"
#include "core/window_parts.h"

namespace {

plat::Rect spriteRect(const MotionSprite& s, int x, int y) {
    return plat::Rect{x, y, x + s.source.width(), y + s.source.height()};
}

}  // namespace

int motionSteps(int frameMs, int fps) { return std::max((frameMs * fps + 500) / 1000, 1); }

int motionPermille(long long elapsedMs, int frameMs, int steps) {
    if (steps <= 1) return 1000;
    const long long stepMs = std::max(frameMs / steps, 1);
    const long long k = 1 + (std::max(elapsedMs, 0LL) + stepMs / 2) / stepMs;
    return static_cast<int>(std::min(k * 1000 / steps, 1000LL));
}

void presentMotion(int permille) {
    plat::Image& image = parts().Image;
    const plat::Bitmap& canvas = image.canvas();
    const MotionRecord& m = motion();
    // Never back along the way: a refresh that comes late or after a pause keeps what was shown.
    static std::uint64_t shownFrame = 0;
    static int shownPermille = 0;
    if (m.frame == shownFrame) permille = std::max(permille, shownPermille);
    shownFrame = m.frame;
    shownPermille = permille;
    if (permille >= 1000 || !m.smooth || m.count == 0 || m.canvasChanges != canvas.changes()) {
        image.setOverlay(nullptr, {});
        return;
    }
    // The overlay's own picture, kept between refreshes: only its rectangles are ever written.
    static plat::Bitmap shown;
    static std::vector<plat::Rect> rects;
    if (shown.width() != canvas.width() || shown.height() != canvas.height())
        shown.setSize(canvas.width(), canvas.height());
    const plat::Rect field{0, 0, canvas.width(), canvas.height()};
    int atX[MotionRecord::kMaxSprites], atY[MotionRecord::kMaxSprites];
    rects.clear();
    for (int i = 0; i < m.count; ++i) {
        const MotionSprite& s = m.sprites[i];
        atX[i] = s.fromX + (s.x - s.fromX) * permille / 1000;
        atY[i] = s.fromY + (s.y - s.fromY) * permille / 1000;
        const plat::Rect r =
            plat::intersect(plat::unite(spriteRect(s, s.x, s.y), spriteRect(s, atX[i], atY[i])), field);
        if (!r.empty()) rects.push_back(r);
    }
    for (const plat::Rect& r : rects) shown.copyRect(r, canvas, r);
    // Each thing taken away in the reverse of the order it was drawn gives back exactly the canvas
    // as it was before the first of them; then each is drawn where it is at this instant.
    for (int i = m.count - 1; i >= 0; --i) {
        const MotionSprite& s = m.sprites[i];
        const plat::Rect r = plat::intersect(spriteRect(s, s.x, s.y), field);
        const int w = s.source.width();
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(&s.under[static_cast<size_t>((y - s.y) * w + (r.left - s.x))], r.width(),
                        shown.data() + static_cast<size_t>(y) * shown.width() + r.left);
    }
    for (int i = 0; i < m.count; ++i) shown.drawOver(atX[i], atY[i], *m.sprites[i].picture, m.sprites[i].source);
    image.setOverlay(&shown, rects);
}
