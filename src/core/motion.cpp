// The motion record of the last rule frame.
#include "core/motion.h"

#include <algorithm>

#include "core/settings.h"

MotionRecord& motion() {
    static MotionRecord record;
    return record;
}

void beginMotion() {
    MotionRecord& m = motion();
    ++m.frame;
    m.count = 0;
    m.paddle = -1;
    m.smooth = true;
}

void endMotion(const plat::Bitmap& canvas) { motion().canvasChanges = canvas.changes(); }

void recordMotion(const plat::Bitmap& canvas, const plat::Bitmap& picture, const plat::Rect& source, int fromX,
                  int fromY, int x, int y) {
    // Classic motion shows only the rule frames: nothing reads the record, so none is kept.
    if (motionChoice().classic) return;
    MotionRecord& m = motion();
    if (m.count >= MotionRecord::kMaxSprites) {
        m.smooth = false;
        return;
    }
    MotionSprite& s = m.sprites[m.count++];
    s.picture = &picture;
    s.source = source;
    s.fromX = fromX;
    s.fromY = fromY;
    s.x = x;
    s.y = y;
    const int w = source.width(), h = source.height();
    s.under.assign(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), 0);
    // Whole rows of the part on the canvas: this runs for every moving thing in every frame.
    const plat::Rect on =
        plat::intersect(plat::Rect{x, y, x + w, y + h}, plat::Rect{0, 0, canvas.width(), canvas.height()});
    for (int row = on.top; row < on.bottom; ++row)
        std::copy_n(canvas.data() + static_cast<size_t>(row) * canvas.width() + on.left, on.width(),
                    s.under.data() + static_cast<size_t>((row - y) * w + (on.left - x)));
}
