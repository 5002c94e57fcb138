// The motion record of the last rule frame, and the base: the canvas without its moving things.
#include "core/motion.h"

#include <algorithm>
#include <utility>

namespace {

bool meet(const plat::Rect& a, const plat::Rect& b) { return !plat::intersect(a, b).empty(); }

// Row by row, with no dirty marks: the base is never shown itself. r lies inside both.
void copyPart(plat::Bitmap& to, const plat::Bitmap& from, const plat::Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        std::copy_n(from.data() + static_cast<std::size_t>(y) * from.width() + r.left, r.width(),
                    to.data() + static_cast<std::size_t>(y) * to.width() + r.left);
}

// Follows every write to the canvas: a moving thing's picture is left out of the base, anything
// else is copied into it, and during a frame each write is noted with the instant it belongs to.
class Keeper final : public plat::WriteWatch {
public:
    MotionRecord record;
    plat::Bitmap base;
    plat::Bitmap* canvas = nullptr;
    bool inFrame = false;
    bool drawingThing = false;
    bool ownDrawPending = false;  // the thing recorded last is yet to be drawn
    int instant = kFrameEnd;
    std::vector<std::pair<int, int>> released;
    // Where the last frame drew moving things: one that this frame leaves alone stays as drawn.
    std::vector<plat::Rect> lastDrawn;

    void watch(plat::Bitmap& c) {
        if (canvas && canvas != &c) canvas->setWatch(nullptr);
        canvas = &c;
        record = MotionRecord{};
        lastDrawn.clear();
        inFrame = drawingThing = false;
        instant = kFrameEnd;
        resync();
        c.setWatch(this);
    }

    void unwatch(const plat::Bitmap& c) {
        if (canvas != &c) return;
        canvas->setWatch(nullptr);
        canvas = nullptr;
    }

    // The canvas whole, when the base does not fit it (a new or resized canvas holds no moving thing).
    void resync() {
        base.setSize(canvas->width(), canvas->height());
        copyPart(base, *canvas, plat::Rect{0, 0, canvas->width(), canvas->height()});
    }

    void written(const plat::Rect& r) override {
        if (base.width() != canvas->width() || base.height() != canvas->height()) {
            resync();
            return;
        }
        // A write over a thing the frame drew already (a bonus's erase biting the paddle): the
        // canvas no longer shows that thing whole.
        if (inFrame && !(drawingThing && ownDrawPending)) {
            for (int i = 0; i < record.count && !record.canvasDamaged; ++i) {
                const MotionSprite& s = record.sprites[i];
                record.canvasDamaged =
                    !s.vanishes && meet(r, plat::Rect{s.x, s.y, s.x + s.source.width(), s.y + s.source.height()});
            }
        }
        if (drawingThing) {
            ownDrawPending = false;
            if (inFrame) record.changes.push_back(MotionChange{r, kFrameEnd, true, 0});
            return;
        }
        if (inFrame) {
            // Never before an earlier write it covers: shown in their order, they undo in reverse.
            int at = instant;
            if (at < kFrameEnd)
                for (const MotionChange& c : record.changes)
                    if (!c.movingThing && c.instant > at && meet(c.rect, r)) at = c.instant;
            MotionChange change{r, at, false, record.beforePixels.size()};
            if (at > kFrameStart) {
                for (int y = r.top; y < r.bottom; ++y) {
                    const plat::Color* row = base.data() + static_cast<std::size_t>(y) * base.width() + r.left;
                    record.beforePixels.insert(record.beforePixels.end(), row, row + r.width());
                }
            }
            record.changes.push_back(change);
        } else {
            // Drawn between frames: shown at once, and what the last frame still held back with it.
            for (MotionChange& c : record.changes) c.instant = kFrameStart;
            for (int i = 0; i < record.count && !record.canvasDamaged; ++i) {
                const MotionSprite& s = record.sprites[i];
                record.canvasDamaged =
                    !s.vanishes && meet(r, plat::Rect{s.x, s.y, s.x + s.source.width(), s.y + s.source.height()});
            }
        }
        copyPart(base, *canvas, r);
    }

    void add(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int fromX, int fromY, int x, int y,
             bool vanishes) {
        if (record.count >= MotionRecord::kMaxSprites) return;
        MotionSprite& s = record.sprites[record.count];
        s = MotionSprite{&picture, source, kind, fromX, fromY, x, y, kFrameStart, vanishes};
        if (kind == MotionKind::Bonus &&
            std::find(released.begin(), released.end(), std::pair{fromX, fromY}) != released.end())
            s.appear = kFrameEnd;
        if (kind == MotionKind::Paddle) record.paddle = record.count;
        ++record.count;
        ownDrawPending = !vanishes;
    }
};

Keeper& keeper() {
    static Keeper k;
    return k;
}

}  // namespace

MotionRecord& motion() { return keeper().record; }
const plat::Bitmap& motionBase() { return keeper().base; }

void watchCanvas(plat::Bitmap& canvas) { keeper().watch(canvas); }
void unwatchCanvas(const plat::Bitmap& canvas) { keeper().unwatch(canvas); }

void beginMotion() {
    Keeper& k = keeper();
    MotionRecord& m = k.record;
    k.lastDrawn.clear();
    for (const MotionChange& c : m.changes)
        if (c.movingThing) k.lastDrawn.push_back(c.rect);
    ++m.frame;
    m.count = 0;
    m.paddle = -1;
    m.changes.clear();
    m.beforePixels.clear();
    m.paddleReached = m.bonusCaught = m.canvasDamaged = false;
    k.released.clear();
    k.inFrame = true;
    k.instant = kFrameEnd;
}

void endMotion() {
    Keeper& k = keeper();
    k.inFrame = false;
    if (!k.canvas) return;
    // A thing the last frame drew and this one neither took away nor drew again (a bonus resting on
    // a brick) is part of the picture as it stands.
    for (const plat::Rect& r : k.lastDrawn) {
        const bool touched = std::any_of(k.record.changes.begin(), k.record.changes.end(),
                                         [&r](const MotionChange& c) { return meet(c.rect, r); });
        if (!touched) copyPart(k.base, *k.canvas, r);
    }
}

bool inMotionFrame() { return keeper().inFrame; }

void recordMotion(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int fromX, int fromY, int x,
                  int y) {
    keeper().add(picture, source, kind, fromX, fromY, x, y, false);
}

void recordVanishing(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int fromX, int fromY,
                     int x, int y) {
    keeper().add(picture, source, kind, fromX, fromY, x, y, true);
}

void keepUntilEnd(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int x, int y) {
    const MotionRecord& m = motion();
    if (!keeper().inFrame) return;
    for (int i = 0; i < m.count; ++i)
        if (m.sprites[i].picture == &picture && m.sprites[i].x == x && m.sprites[i].y == y) return;
    keeper().add(picture, source, kind, x, y, x, y, true);
}

void noteReleased(int x, int y) {
    if (keeper().inFrame) keeper().released.emplace_back(x, y);
}

void notePaddleReach(int paddleX) {
    MotionRecord& m = motion();
    if (!keeper().inFrame || m.paddleReached) return;
    m.paddleReached = true;
    m.contactX = paddleX;
}

void noteBonusCaught() { motion().bonusCaught = keeper().inFrame; }

MovingThingDrawn::MovingThingDrawn() : was_(keeper().drawingThing) { keeper().drawingThing = true; }
MovingThingDrawn::~MovingThingDrawn() { keeper().drawingThing = was_; }

MovingThingErased::MovingThingErased() : was_(keeper().instant) { keeper().instant = kFrameStart; }
MovingThingErased::~MovingThingErased() { keeper().instant = was_; }
