// Smooth motion: the overlay that shows the last frame's way between two rule frames.
#include "frontend/motion_presenter.h"

#include <algorithm>
#include <cstdlib>

#include "core/game_state.h"
#include "playfield/field_geometry.h"
#include "playfield/paddle.h"

namespace {

plat::Rect rectAt(const MotionSprite& s, int x, int y) {
    return plat::Rect{x, y, x + s.source.width(), y + s.source.height()};
}

int along(int from, int to, int permille) { return from + (to - from) * permille / kFrameEnd; }

// Where the next frame will put the paddle if the player asks for nothing more: the paddle's own
// rules (the field's edges, then its speed limit) applied to what the hand asks now.
int paddleNext(const MotionSprite& s) {
    return ::paddleNext(gs.paddleAsked ? gs.askedPaddleX : gs.paddleX, s.x, s.source.width());
}

// Whether a ball or a bonus may reach the paddle's line in the next frame, whose rules then meet
// the paddle where that frame finds it: no place ahead of the frame may be shown meanwhile.
bool withinReachNext() {
    const int line = gs.paddleY - ballH();
    if (gs.ballLaunched)
        for (int b = 1; b <= gs.ballCount; ++b) {
            if (gs.ballDirY[b] != 1) continue;
            const int fall = (100 - std::abs(gs.ballSlant[b])) * (gs.ballSpeed[b] + 2) * gs.scale / 10000 + 2;
            if (gs.ballY[b] + 2 * fall >= line && gs.ballY[b] <= gs.paddleY + padH(1)) return true;
        }
    for (int i = 1; i <= gs.bonusCount; ++i) {
        const int h = gs.bonusBitmap[static_cast<size_t>(gs.bonusKind[i])].height();
        if (gs.bonusY[i] + h + 2 * gs.bonusSpeed[i] >= gs.paddleY && gs.bonusY[i] <= gs.paddleY + padH(gs.paddleKind))
            return true;
    }
    return false;
}

}  // namespace

int motionPermille(long long elapsedMs, int frameMs) {
    if (frameMs <= 0) return kFrameEnd;
    return static_cast<int>(std::clamp(elapsedMs * kFrameEnd / frameMs, 0LL, static_cast<long long>(kFrameEnd)));
}

// A moving thing over what the overlay holds, its black pixels showing that through. The overlay
// is never shown whole, so it keeps no list of what was written.
void MotionPresenter::drawThing(const MotionSprite& s, int x, int y) {
    const plat::Bitmap& pic = *s.picture;
    const plat::Rect src = plat::intersect(s.source, plat::Rect{0, 0, pic.width(), pic.height()});
    const plat::Rect to = plat::intersect(plat::Rect{x + src.left - s.source.left, y + src.top - s.source.top,
                                                     x + src.right - s.source.left, y + src.bottom - s.source.top},
                                          plat::Rect{0, 0, shown_.width(), shown_.height()});
    const int dx = s.source.left - x, dy = s.source.top - y;  // picture point = shown point + (dx, dy)
    for (int py = to.top; py < to.bottom; ++py) {
        plat::Color* out = shown_.data() + static_cast<size_t>(py) * shown_.width() + to.left;
        plat::composePixels(out, pic.data() + static_cast<size_t>(py + dy) * pic.width() + (to.left + dx), out,
                            to.width());
    }
}

void MotionPresenter::showCanvas(plat::Image& image) {
    image.setOverlay(nullptr, {});
    paddleShown_ = restShown_ = launchFromRest_ = false;
}

// The paddle heads for one goal a frame, arriving with the frame's end: where the frame's balls met
// it when one came within its reach, else where the frame drew it, or, with nothing near it,
// where the next frame will put it as the hand asks now. Never faster than its speed limit allows
// for the time between two pictures, but for a ball's contact: the ball turns on the paddle shown.
void MotionPresenter::placePaddle(const MotionRecord& m, const MotionSprite& s, int permille, bool newFrame,
                                  bool ahead) {
    if (newFrame) {
        // The last frame's way ends where this one begins: the paddle gets to its goal first.
        if (paddleShown_) stepPaddle(kFrameEnd);
        // The rules moved it other than by its step (a new game): from where they put it.
        if (!paddleShown_ || s.fromX != lastPaddleTo_) paddleX_ = s.fromX;
        paddleAt_ = kFrameStart;
        lastPaddleTo_ = s.x;
    } else if (!paddleShown_) {
        paddleX_ = s.fromX;
    }
    paddleShown_ = true;
    if (paddleAt_ >= kFrameEnd) return;  // the frame's way is shown whole: it waits for the next
    paddleContact_ = false;
    paddleGoal_ = s.x;
    if (m.paddleReached) {
        paddleGoal_ = std::clamp(m.contactX, 0, std::max(gs.H - s.source.width(), 0));
        paddleContact_ = true;
    } else if (ahead && !m.bonusCaught && !gs.demoMode && !withinReachNext()) {
        paddleGoal_ = paddleNext(s);
    }
    stepPaddle(permille);
}

// On toward this frame's goal for the paddle, as far as `permille` of the frame's way.
void MotionPresenter::stepPaddle(int permille) {
    const int left = kFrameEnd - paddleAt_, now = std::min(permille, kFrameEnd) - paddleAt_;
    if (left <= 0 || now <= 0) return;
    int step = (paddleGoal_ - paddleX_) * now / left;
    if (!paddleContact_) {
        // The speed limit shared out over the frame's pictures, rounded so that they add up to it.
        auto allowed = [](int at) { return (gs.maxPaddleStep * at + kFrameEnd - 1) / kFrameEnd; };
        const int cap = allowed(paddleAt_ + now) - allowed(paddleAt_);
        step = std::clamp(step, -cap, cap);
    }
    paddleX_ += step;
    paddleAt_ += now;
}

MotionPresenter::Placed MotionPresenter::place(const MotionRecord& m, int i, int permille) const {
    const MotionSprite& s = m.sprites[i];
    Placed p;
    p.visible = permille >= s.appear && !(s.vanishes && permille >= kFrameEnd);
    p.y = along(s.fromY, s.y, permille);
    const MotionSprite* paddle = m.paddleSprite();
    if (s.kind == MotionKind::Paddle && paddleShown_) {
        p.x = paddleX_;
    } else if (s.kind == MotionKind::RestingBall && paddle && paddleShown_) {
        p.x = paddleX_ + (s.x - paddle->fromX);  // the rules put it over the paddle as the frame began
    } else if (launchFromRest_ && i == launchIndex_) {
        p.x = along(launchX_, s.x, permille);
        p.y = along(launchY_, s.y, permille);
    } else {
        p.x = along(s.fromX, s.x, permille);
    }
    return p;
}

void MotionPresenter::present(plat::Image& image, int permille, bool paddleAhead) {
    const MotionRecord& m = motion();
    const plat::Bitmap& canvas = image.canvas();
    const plat::Bitmap& base = motionBase();
    if (base.width() != canvas.width() || base.height() != canvas.height() || m.count == 0) {
        showCanvas(image);
        return;
    }
    const bool newFrame = m.frame != shownFrame_;
    // Never back along the way: a refresh that comes late or after a pause keeps what was shown.
    if (!newFrame) permille = std::max(permille, shownPermille_);
    permille = std::min(permille, kFrameEnd);
    if (newFrame) {
        // A ball launched from rest starts from where the resting ball was shown.
        launchFromRest_ = false;
        for (int i = 0; i < m.count && restShown_; ++i)
            if (m.sprites[i].kind == MotionKind::Ball && m.sprites[i].fromX == restToX_ &&
                m.sprites[i].fromY == restToY_) {
                launchFromRest_ = true;
                launchIndex_ = i;
                launchX_ = restShownX_;
                launchY_ = restShownY_;
            }
        restShown_ = false;
    }
    shownFrame_ = m.frame;
    shownPermille_ = permille;
    if (const MotionSprite* paddle = m.paddleSprite()) placePaddle(m, *paddle, permille, newFrame, paddleAhead);
    else paddleShown_ = false;

    Placed at[MotionRecord::kMaxSprites];
    bool differs = m.canvasDamaged;
    for (int i = 0; i < m.count; ++i) {
        const MotionSprite& s = m.sprites[i];
        at[i] = place(m, i, permille);
        differs = differs || (s.vanishes ? at[i].visible : !at[i].visible || at[i].x != s.x || at[i].y != s.y);
        if (s.kind == MotionKind::RestingBall && at[i].visible) {
            restShown_ = true;
            restToX_ = s.x;
            restToY_ = s.y;
            restShownX_ = at[i].x;
            restShownY_ = at[i].y;
        }
    }
    rects_.clear();
    for (const MotionChange& c : m.changes)
        if (c.instant > permille) rects_.push_back(c.rect);
    if (!differs && rects_.empty()) {
        image.setOverlay(nullptr, {});
        return;
    }
    // Wherever the window differs from the canvas: the frame's changes still held back, each thing
    // where the canvas has it and where it is shown.
    const plat::Rect field{0, 0, canvas.width(), canvas.height()};
    for (int i = 0; i < m.count; ++i) {
        const MotionSprite& s = m.sprites[i];
        const plat::Rect drawn = s.vanishes ? plat::Rect{} : rectAt(s, s.x, s.y);
        const plat::Rect now = at[i].visible ? rectAt(s, at[i].x, at[i].y) : plat::Rect{};
        // One rectangle where the two meet (a step of a few pixels), else two.
        if (!plat::intersect(drawn, now).empty()) {
            rects_.push_back(plat::intersect(plat::unite(drawn, now), field));
        } else {
            rects_.push_back(plat::intersect(drawn, field));
            rects_.push_back(plat::intersect(now, field));
        }
    }
    std::erase_if(rects_, [](const plat::Rect& r) { return r.empty(); });
    if (shown_.width() != canvas.width() || shown_.height() != canvas.height())
        shown_.setSize(canvas.width(), canvas.height());
    for (const plat::Rect& r : rects_)
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(base.data() + static_cast<size_t>(y) * base.width() + r.left, r.width(),
                        shown_.data() + static_cast<size_t>(y) * shown_.width() + r.left);
    // Undone in reverse, the changes held back give back the base as it was before them.
    for (auto c = m.changes.rbegin(); c != m.changes.rend(); ++c) {
        if (c->movingThing || c->instant <= permille) continue;
        const plat::Rect& r = c->rect;
        const plat::Color* from = m.beforePixels.data() + c->before;
        for (int y = r.top; y < r.bottom; ++y, from += r.width())
            std::copy_n(from, r.width(), shown_.data() + static_cast<size_t>(y) * shown_.width() + r.left);
    }
    for (int i = 0; i < m.count; ++i)
        if (at[i].visible) drawThing(m.sprites[i], at[i].x, at[i].y);
    image.setOverlay(&shown_, rects_);
}
