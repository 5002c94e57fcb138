// Smooth motion: between two rule frames the window shows each moving thing on the path the rules
// walked it, over the picture as it stands without it, and at the frame instants the canvas itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "core/motion.h"
#include "core/settings.h"
#include "frontend/motion_presenter.h"
#include "game_trace.h"
#include "in_game.h"
#include "play_fixture.h"
#include "playfield/balls.h"
#include "playfield/geometry.h"
#include "playfield/level.h"

namespace {

// Smooth or classic motion for the games of one test, and back to the tests' own after it.
struct Motion {
    explicit Motion(bool classic) { Harness::smoothMotion = !classic; }
    ~Motion() { Harness::smoothMotion = false; }
};

plat::Rect rectAt(const MotionSprite& s, int x, int y) {
    return plat::Rect{x, y, x + s.source.width(), y + s.source.height()};
}

// Whether the window shows the sprite's ink at (x, y).
bool showsAt(const plat::Image& image, const MotionSprite& s, int x, int y) {
    int ink = 0;
    for (int j = 0; j < s.source.height(); ++j)
        for (int i = 0; i < s.source.width(); ++i) {
            const plat::Color c = s.picture->pixel(s.source.left + i, s.source.top + j);
            const int px = x + i, py = y + j;
            if (c == 0 || px < 0 || py < 0 || px >= gs.H || py >= gs.H) continue;
            ++ink;
            if (image.shownPixel(px, py) != c) return false;
        }
    return ink > 0;
}

// How far along its straight path (in thousandths) the window shows the sprite; none when it is
// nowhere on that path.
std::optional<int> shownAlong(const plat::Image& image, const MotionSprite& s) {
    for (int p = 0; p <= 1000; ++p) {
        const int x = s.fromX + (s.x - s.fromX) * p / 1000, y = s.fromY + (s.y - s.fromY) * p / 1000;
        if (showsAt(image, s, x, y)) return p;
    }
    return std::nullopt;
}

// The field with nothing moving on it: the brick of a cell, else the background.
plat::Color clean(int x, int y) {
    const int c = x / cellW(), r = y / cellH();
    if (holdsBrick(c, r) && !parts().invisibleTimer.enabled()) {
        const auto& b = gs.brickBitmap[static_cast<size_t>(cellKind(c, r))];
        return b.pixel(x - c * b.width(), y - r * b.height());
    }
    return background().pixel(x, y);
}

int overlap(const plat::Rect& a, const plat::Rect& b) {
    const plat::Rect r = plat::intersect(a, b);
    return r.width() * r.height();
}

struct Scene {
    const char* what;
    std::function<void()> setUp;  // the state just before the frame
    bool smooth;                  // whether the frame is shown as motion
    // Where the ball may never be drawn: beyond it only as far as the frame's own end goes.
    std::function<plat::Rect()> barrier;
};

TEST(SmoothMotion, EachThingIsShownOnItsPathOverTheCleanFieldAndTheFrameInstantShowsTheCanvas) {
    const Motion smooth(false);
    const Scene scenes[] = {
        {"a ball crossing the field", [] { placeBall(300, 400, 50, -1, 45); }, true, nullptr},
        {"a bounce off the left wall", [] { placeBall(6, 400, -50, -1, 45); }, true,
         [] {
             return plat::Rect{-100, 0, 0, gs.H};
         }},
        {"a bounce off a brick",
         [] {
             gs.levelData.brickKind[5][8] = 3;
             gs.levelData.brickHits[5][8] = 5;
             placeBall(5 * cellW() + 20, 9 * cellH() + 10, 40, -1, 45);
         },
         true,
         [] {
             return plat::Rect{5 * cellW(), 8 * cellH(), 6 * cellW(), 9 * cellH()};
         }},
        {"a bounce off the paddle", [] { placeBall(gs.paddleX + 30, gs.paddleY - ballH() - 12, 40, 1, 45); }, true,
         [] {
             return plat::Rect{0, gs.paddleY, gs.H, gs.H};
         }},
        {"the last ball lost below", [] { placeBall(300, gs.H - 5, 40, 1, 45); }, false, nullptr},
        {"a bonus caught",
         [] {
             placeBall(300, 300, 50, -1, 45);
             gs.bonusCount = 1;
             gs.bonusKind[1] = 10;
             gs.bonusX[1] = gs.paddleX;
             gs.bonusY[1] = gs.paddleY - 20;
             gs.bonusSpeed[1] = 8;
             gs.bonusLife[1] = 500;
         },
         false, nullptr},
        {"a missile hitting a brick",
         [] {
             gs.levelData.brickKind[2][10] = 3;
             gs.levelData.brickHits[2][10] = 5;
             placeBall(700, 300, 50, -1, 45);
             gs.paddleKind = 4;
             gs.missileKind = 1;
             gs.missileX = 2 * cellW() + 20;
             gs.missileY = 11 * cellH() + 4;
         },
         true,
         [] {
             return plat::Rect{2 * cellW(), 10 * cellH(), 3 * cellW(), 11 * cellH()};
         }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        InGame g;
        GameWindow& w = g.form();
        gs.ballLaunched = true;
        gs.bonusChance = 0;
        gs.bricksLeft = 99;
        scene.setUp();
        screen().draw(0, 0, background());
        layBricks(false);
        paintBall(1);
        g.advance(w.gameTimer.due() - plat::app().ticks());  // the frame
        const MotionRecord& m = motion();
        ASSERT_EQ(m.smooth, scene.smooth);
        std::vector<int> last(static_cast<size_t>(m.count), -1);
        const plat::Rect endBall = m.count > 0 ? rectAt(m.sprites[0], m.sprites[0].x, m.sprites[0].y) : plat::Rect{};
        bool moved = false;
        for (;;) {
            const long long toNext = static_cast<long long>(w.gameTimer.due()) - plat::app().ticks();
            const bool lastBeforeFrame = toNext <= w.refreshTimer.interval();
            const plat::Image& image = w.Image;
            if (!scene.smooth || lastBeforeFrame) {
                // The frame's own picture: exactly the canvas.
                EXPECT_TRUE(image.overlayRects().empty()) << toNext << " ms before the next frame";
            } else if (!image.overlayRects().empty()) {
                for (int i = 0; i < m.count; ++i) {
                    const MotionSprite& s = m.sprites[i];
                    const std::optional<int> along = shownAlong(image, s);
                    ASSERT_TRUE(along) << "sprite " << i << " is not on its path, " << toNext << " ms before";
                    EXPECT_GE(*along, last[static_cast<size_t>(i)]) << "sprite " << i << " went back";
                    last[static_cast<size_t>(i)] = *along;
                    moved = moved || (*along > 0 && (s.x != s.fromX || s.y != s.fromY));
                    if (i == 0 && scene.barrier) {
                        const int x = s.fromX + (s.x - s.fromX) * *along / 1000;
                        const int y = s.fromY + (s.y - s.fromY) * *along / 1000;
                        EXPECT_LE(overlap(rectAt(s, x, y), scene.barrier()), overlap(endBall, scene.barrier()))
                            << "the ball is drawn further into what it bounced off than the frame took it";
                    }
                }
                // Under and around them the field as it stands: no trail, no smear.
                for (const plat::Rect& r : image.overlayRects())
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x) {
                            bool inked = false;
                            for (int i = 0; i < m.count && !inked; ++i) {
                                const MotionSprite& s = m.sprites[i];
                                const int p = last[static_cast<size_t>(i)];
                                const int sx = s.fromX + (s.x - s.fromX) * p / 1000;
                                const int sy = s.fromY + (s.y - s.fromY) * p / 1000;
                                inked = rectAt(s, sx, sy).contains(x, y) &&
                                        s.picture->pixel(s.source.left + x - sx, s.source.top + y - sy) != 0;
                            }
                            if (!inked) {
                                ASSERT_EQ(image.shownPixel(x, y), clean(x, y)) << x << "," << y;
                            }
                        }
            }
            if (lastBeforeFrame) break;
            g.advance(static_cast<std::uint64_t>(w.refreshTimer.interval()));
        }
        EXPECT_EQ(moved, scene.smooth) << "something was shown on its way";
    }
}

// The pictures of a frame are evenly spaced, the first at the frame itself and the last the
// frame's own picture; a late refresh shows no more than the whole way.
TEST(SmoothMotion, EachFrameIsShownInEvenSteps) {
    struct Case {
        int frameMs, fps;
        std::vector<long long> at;
        std::vector<int> permille;
    };
    const Case cases[] = {
        {50, 60, {0, 16, 32, 48, 90}, {333, 666, 1000, 1000, 1000}},
        {100, 60, {0, 16, 33, 50, 66, 83}, {166, 333, 500, 666, 833, 1000}},
        {50, 144, {0, 7, 14, 42}, {142, 285, 428, 1000}},
        {50, 20, {0, 10}, {1000, 1000}},
        {50, 10, {0}, {1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameMs << " ms frames at " << c.fps << " Hz");
        const int steps = motionSteps(c.frameMs, c.fps);
        for (size_t i = 0; i < c.at.size(); ++i)
            EXPECT_EQ(motionPermille(c.at[i], c.frameMs, steps), c.permille[i]) << c.at[i] << " ms after the frame";
    }
}

TEST(SmoothMotion, ClassicMotionShowsOnlyTheFrames) {
    const Motion classic(true);
    InGame g;
    g.launch();
    for (int t = 0; t < 2000; t += 5) {
        g.advance(5);
        ASSERT_TRUE(g.form().Image.overlayRects().empty()) << t;
    }
    EXPECT_FALSE(g.form().refreshTimer.enabled());
}

// The paddle answers the hand at the next refresh, heading where the next frame will put it and
// never back; that frame draws it where it was last shown; paused, the window is the canvas.
TEST(SmoothMotion, ThePaddleHeadsWhereTheHandSendsItBeforeTheNextFrame) {
    const Motion smooth(false);
    InGame g;
    g.frame();
    ASSERT_GE(motion().paddle, 0);
    const plat::Image& image = g.form().Image;
    auto shownX = [&image] {
        const MotionSprite& s = motion().sprites[motion().paddle];
        for (int x = 0; x + s.source.width() <= gs.H; ++x)
            if (showsAt(image, s, x, s.y)) return x;
        return -1;
    };
    const int rest = gs.drawnPaddleX;
    g.mouseMove((rest + 200) * 4 / 3, 400);  // the hand asks for 200 pixels right
    std::vector<int> seen;
    for (int t = 0; t < 2 * 50; t += 5) {
        g.advance(5);
        seen.push_back(shownX());
    }
    // Before the next frame (50 ms on), the paddle already moved toward the hand.
    const auto beforeFrame = std::find_if(seen.begin(), seen.begin() + 9, [rest](int x) { return x > rest; });
    EXPECT_NE(beforeFrame, seen.begin() + 9) << "not moved before the next frame";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "shown going back";
    EXPECT_LE(seen.back(), gs.drawnPaddleX + gs.maxPaddleStep);  // never past the speed limit
    EXPECT_GT(gs.drawnPaddleX, rest);
    // Paused, the window shows the canvas, the paddle where the frame drew it.
    g.form().keyDown(plat::KeyPress{plat::Key::Character, 'P'});
    g.advance(40);
    EXPECT_TRUE(image.overlayRects().empty());
}

// What the window shows between frames never reaches the rules: a game played with smooth motion
// and one played with classic motion from the same seed are the same game, picture and all.
TEST(SmoothMotion, ShowingTheWayLeavesThePlayAsItIs) {
    std::string traces[2];
    for (const bool classic : {true, false}) {
        const Motion motion(classic);
        InGame g(11);
        gs.demoMode = false;
        g.launch();
        for (int f = 0; f < 600; ++f) {
            g.mouseMove((f * 37) % gs.H, 300);
            g.frame();
        }
        traces[classic ? 0 : 1] = std::to_string(pictureHash(screen())) + " " + playState();
    }
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
