// Smooth motion: the overlay that shows the last frame's moving things between two rule frames.
#include "frontend/motion_presenter.h"

#include <algorithm>
#include <vector>

#include "core/game_state.h"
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

namespace {

// Where the next frame will put the paddle if the player asks for nothing more: the paddle's own
// rules (the field's edges, then its speed limit) applied to what the mouse asks now.
int paddleNext(const MotionSprite& s) {
    int x = gs.paddleAsked ? gs.askedPaddleX : gs.paddleX;
    x = std::clamp(x, 0, std::max(gs.H - s.source.width(), 0));
    return std::clamp(x, s.x - gs.maxPaddleStep, s.x + gs.maxPaddleStep);
}

}  // namespace

void presentMotion(int permille, bool paddleAhead) {
    plat::Image& image = parts().Image;
    const plat::Bitmap& canvas = image.canvas();
    const MotionRecord& m = motion();
    // Never back along the way: a refresh that comes late or after a pause keeps what was shown.
    static std::uint64_t shownFrame = 0;
    static int shownPermille = 0;
    // The paddle goes its own way: from where it was last shown to where the player has it going,
    // arriving with the frame, so it answers the hand at the next refresh, not the next frame.
    static bool paddleShown = false;
    static int paddleX = 0, paddleAt = 0;  // its place last shown, and the permille it was shown at
    const bool newFrame = m.frame != shownFrame;
    if (!newFrame) permille = std::max(permille, shownPermille);
    shownFrame = m.frame;
    shownPermille = permille;
    const bool canShow = m.smooth && m.count > 0 && m.canvasChanges == canvas.changes();
    const MotionSprite* paddle = canShow && m.paddle >= 0 ? &m.sprites[m.paddle] : nullptr;
    const int paddleGoal = paddle && paddleAhead && !gs.demoMode ? paddleNext(*paddle) : paddle ? paddle->x : 0;
    if (!canShow || (permille >= 1000 && (!paddle || paddleGoal == paddle->x))) {
        image.setOverlay(nullptr, {});
        paddleShown = false;
        return;
    }
    if (paddle) {
        if (!paddleShown) paddleX = paddle->fromX;
        if (newFrame || !paddleShown) paddleAt = 0;
        const int left = 1000 - paddleAt;
        paddleX += left > 0 ? (paddleGoal - paddleX) * (permille - paddleAt) / left : paddleGoal - paddleX;
        paddleAt = permille;
        paddleShown = true;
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
        atX[i] = i == m.paddle ? paddleX : s.fromX + (s.x - s.fromX) * permille / 1000;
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
