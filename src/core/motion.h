#pragma once
// What the last rule frame did to the picture, so that the window can show its way between two
// frames with everything at one instant: where each moving thing went, which parts of the canvas
// the frame changed and at which instant along its way, and the canvas as it stands without the
// moving things on it (the base).
//
// Plain data for the window: the rules write it as they draw (the canvas reports each write), and
// nothing in the rules reads it. A moving thing's path within one frame is a straight line (a ball
// ends its move at a bounce), so its start and end are its whole path, and whatever a ball or a
// missile does to the picture happens where its path ends.
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

// Instants along a frame, in thousandths: 0 as it begins (what the window showed last), 1000 where
// every moving thing has arrived (the canvas).
constexpr int kFrameStart = 0, kFrameEnd = 1000;

enum class MotionKind : std::uint8_t { Ball, RestingBall, Paddle, Bonus, Missile };

struct MotionSprite {
    const plat::Bitmap* picture = nullptr;
    plat::Rect source;  // the part of `picture` that is drawn
    MotionKind kind = MotionKind::Ball;
    int fromX = 0, fromY = 0;  // where it stood when the frame began
    int x = 0, y = 0;          // where the frame took it
    int appear = kFrameStart;  // first shown at this instant (a bonus released by a break: the break's)
    bool vanishes = false;     // gone at the frame's end, never drawn there (caught, lost, a missile's hit)
};

// One write of the frame to the canvas.
struct MotionChange {
    plat::Rect rect;
    int instant = kFrameEnd;   // from when the window shows it
    bool movingThing = false;  // a moving thing's picture, which the base never holds
    std::size_t before = 0;    // where its rectangle of the base before it starts in `beforePixels`
};

struct MotionRecord {
    static constexpr int kMaxSprites = 32;  // six balls, the paddle, eight bonuses, the missile, and those leaving

    std::uint64_t frame = 0;  // rule frames so far
    int count = 0;
    MotionSprite sprites[kMaxSprites];
    int paddle = -1;  // which sprite is the paddle
    // The frame's writes in their order; the base pixels that the later-shown ones covered.
    std::vector<MotionChange> changes;
    std::vector<plat::Color> beforePixels;
    // A ball came within the paddle's reach this frame (bounced off it or passed its line): the
    // balls meet the paddle where the player asked for it as they move, `contactX`, which the
    // frame's own drawing of the paddle may not show.
    bool paddleReached = false;
    int contactX = 0;
    bool bonusCaught = false;  // caught by the paddle as the frame drew it
    // Something drew over a moving thing after the frame drew it (later in the frame, or after
    // it): the canvas does not show that thing whole.
    bool canvasDamaged = false;

    const MotionSprite* paddleSprite() const { return paddle >= 0 ? &sprites[paddle] : nullptr; }
};

MotionRecord& motion();
// The canvas without the moving things, kept in step with every write to the watched canvas.
const plat::Bitmap& motionBase();

// The canvas whose writes the record follows (the game window's picture), from now on.
void watchCanvas(plat::Bitmap& canvas);
void unwatchCanvas(const plat::Bitmap& canvas);

// At the start of a rule frame: an empty record. At its end: the record is complete.
void beginMotion();
void endMotion();
bool inMotionFrame();

// A moving thing's way this frame: called as it is drawn at (x, y), having stood at (fromX, fromY).
void recordMotion(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int fromX, int fromY, int x,
                  int y);
// One that leaves the field or the table on its way and is drawn at the end no more.
void recordVanishing(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int fromX, int fromY,
                     int x, int y);
// A moving thing taken off the field at (x, y) by what the frame did: shown there until the frame's
// end, unless its way this frame is recorded already.
void keepUntilEnd(const plat::Bitmap& picture, const plat::Rect& source, MotionKind kind, int x, int y);
// A bonus released at (x, y) this frame: shown from the instant of its release.
void noteReleased(int x, int y);
// A ball's move came within the paddle's reach, meeting it where `paddleX` asks.
void notePaddleReach(int paddleX);
void noteBonusCaught();

// While one lives, the canvas's writes are a moving thing's picture: not part of the base.
class MovingThingDrawn {
public:
    MovingThingDrawn();
    ~MovingThingDrawn();
    MovingThingDrawn(const MovingThingDrawn&) = delete;
    MovingThingDrawn& operator=(const MovingThingDrawn&) = delete;

private:
    bool was_;
};

// While one lives, the canvas's writes take a moving thing away (or mend what that cut into) as
// the frame begins: shown from its first picture.
class MovingThingErased {
public:
    MovingThingErased();
    ~MovingThingErased();
    MovingThingErased(const MovingThingErased&) = delete;
    MovingThingErased& operator=(const MovingThingErased&) = delete;

private:
    int was_;
};
