#pragma once
// Smooth motion: the play field shown between two rule frames with everything at one instant. The
// canvas stays the rules' own picture; what the window shows over it is an overlay of small
// rectangles, composed from the canvas without its moving things (the base), the frame's changes
// held back until the thing that made them arrives, and the moving things where they are.
#include <cstdint>
#include <vector>

#include "core/motion.h"
#include "platform/forms.h"

class MotionPresenter {
public:
    // Shows the last rule frame `permille` thousandths of its way (never less than already shown
    // of it). At 1000 the window shows the canvas, but for the paddle where a ball met it and a
    // resting ball on the paddle as shown. With `paddleAhead` the paddle may head where the hand
    // sends it while no ball or bonus can reach it before the next frame.
    void present(plat::Image& image, int permille, bool paddleAhead = true);
    // The canvas exactly (paused, classic motion, the title): nothing shown over it, nothing kept.
    void showCanvas(plat::Image& image);
    // Where the paddle and the resting ball were last shown (x, or -1 when not shown).
    int shownPaddleX() const { return paddleShown_ ? paddleX_ : -1; }

private:
    struct Placed {
        int x = 0, y = 0;
        bool visible = false;
    };

    void placePaddle(const MotionRecord& m, const MotionSprite& s, int permille, bool newFrame, bool ahead);
    void stepPaddle(int permille);
    Placed place(const MotionRecord& m, int i, int permille) const;
    void drawThing(const MotionSprite& s, int x, int y);

    std::uint64_t shownFrame_ = 0;
    int shownPermille_ = 0;
    // The paddle goes its own way: from where it was last shown to this frame's goal for it.
    bool paddleShown_ = false;
    int paddleX_ = 0, paddleAt_ = 0;  // its place last shown, and the instant it was shown at
    int lastPaddleTo_ = 0;            // where the last frame drew it
    int paddleGoal_ = 0;              // where it heads this frame
    bool paddleContact_ = false;      // ... to meet a ball: as fast as that takes
    // The resting ball as last shown, so that its launch starts from there.
    bool restShown_ = false;
    int restToX_ = 0, restToY_ = 0, restShownX_ = 0, restShownY_ = 0;
    bool launchFromRest_ = false;
    int launchIndex_ = 0, launchX_ = 0, launchY_ = 0;
    plat::Bitmap shown_;  // the overlay's own picture: only its rectangles are ever written
    std::vector<plat::Rect> rects_;
};

// How far along a frame's way the picture `elapsedMs` after the frame is: the window shows each
// frame over the frame's length after it, so a thing's place is a steady function of time and the
// frame's own picture (the canvas) is where the next frame begins.
int motionPermille(long long elapsedMs, int frameMs);
