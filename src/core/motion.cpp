// The motion record of the last rule frame.
#include "core/motion.h"

MotionRecord& motion() {
    static MotionRecord record;
    return record;
}

void beginMotion() {
    MotionRecord& m = motion();
    ++m.frame;
    m.count = 0;
    m.smooth = true;
}

void endMotion(const plat::Bitmap& canvas) { motion().canvasChanges = canvas.changes(); }

void recordMotion(const plat::Bitmap& canvas, const plat::Bitmap& picture, const plat::Rect& source, int fromX,
                  int fromY, int x, int y) {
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
    s.under.resize(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s.under[static_cast<size_t>(j * w + i)] = canvas.pixel(x + i, y + j);
}
