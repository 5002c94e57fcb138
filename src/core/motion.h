#pragma once
// Where the things that move on the play field were drawn in the last rule frame, and where
// they came from, so that the window can show them on their way between two frames.
//
// Plain data: the rules write it as they draw, and nothing in the rules reads it. A sprite's
// path within one frame is a straight line (a ball ends its move at a bounce), so its start and
// end are its whole path.
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

struct MotionSprite {
    const plat::Bitmap* picture = nullptr;
    plat::Rect source;         // the part of `picture` that was drawn
    int fromX = 0, fromY = 0;  // where it stood when the frame began
    int x = 0, y = 0;          // where the frame drew it
    // The canvas pixels the drawing covered (source's size), row by row: what lies under it.
    std::vector<plat::Color> under;
};

struct MotionRecord {
    static constexpr int kMaxSprites = 16;  // six balls, the paddle, eight bonuses, the missile

    std::uint64_t frame = 0;  // rule frames so far
    // False when the frame did something no straight path shows (a ball lost, a bonus caught, a
    // level ended): the window then shows that frame's picture as it is.
    bool smooth = false;
    // The canvas's change count once the frame was over; a later drawing makes the record stale.
    std::uint64_t canvasChanges = 0;
    int count = 0;
    MotionSprite sprites[kMaxSprites];
    int paddle = -1;  // which of them is the paddle, which the window may show ahead of the frame
};

MotionRecord& motion();

// At the start of a rule frame: an empty record.
void beginMotion();
// At its end: the record is complete.
void endMotion(const plat::Bitmap& canvas);
// A frame the window cannot show as motion.
inline void breakMotion() { motion().smooth = false; }
// Called just before `picture`'s `source` is drawn on `canvas` at (x, y), having stood at
// (fromX, fromY) when the frame began.
void recordMotion(const plat::Bitmap& canvas, const plat::Bitmap& picture, const plat::Rect& source, int fromX,
                  int fromY, int x, int y);
