// Smooth motion: between two rule frames the window shows everything at one instant of the frame's
// way, each thing once, on its path and never back; what the frame did to the picture appears when
// the thing that did it arrives; a ball turns on the paddle shown; the frame's last picture is the
// canvas but for the paddle where a ball met it and a resting ball on the paddle as shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "playfield/field_geometry.h"
#include "playfield/level.h"

namespace {

struct Picture {
    const plat::Bitmap* bitmap;
    plat::Rect source;
};

Picture ballPicture() {
    const plat::Bitmap& b = gs.ballBitmap[static_cast<size_t>(gs.ballKind)];
    return {&b, plat::Rect{0, 0, b.width(), b.height()}};
}
// The paddle as last drawn (a caught bonus may change its kind for the next frame).
Picture paddlePicture() {
    const plat::Bitmap& b = gs.paddleBitmap[static_cast<size_t>(gs.drawnPaddleKind)];
    return {&b, plat::Rect{0, 0, b.width(), b.height()}};
}

// What the window shows, as one picture: the canvas with the overlay over it.
class Window {
public:
    explicit Window(const plat::Image& image) : w_(image.canvas().width()), h_(image.canvas().height()) {
        px_.assign(image.canvas().data(), image.canvas().data() + static_cast<size_t>(w_) * h_);
        if (const plat::Bitmap* o = image.overlayPicture())
            for (const plat::Rect& r : image.overlayRects())
                for (int y = r.top; y < r.bottom; ++y)
                    std::copy_n(o->data() + static_cast<size_t>(y) * o->width() + r.left, r.width(),
                                px_.data() + static_cast<size_t>(y) * w_ + r.left);
    }
    plat::Color pixel(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ ? px_[static_cast<size_t>(y) * w_ + x] : 0;
    }

private:
    int w_, h_;
    std::vector<plat::Color> px_;
};

// Whether the window shows all of the picture's ink at (x, y).
bool showsAt(const Window& window, const Picture& p, int x, int y) {
    int ink = 0;
    for (int j = 0; j < p.source.height(); ++j)
        for (int i = 0; i < p.source.width(); ++i) {
            const plat::Color c = p.bitmap->pixel(p.source.left + i, p.source.top + j);
            const int px = x + i, py = y + j;
            if (c == 0 || px < 0 || py < 0 || px >= gs.H || py >= gs.H) continue;
            ++ink;
            if (window.pixel(px, py) != c) return false;
        }
    return ink > 0;
}

struct Place {
    int x, y;
};

// Every place in `box` where the window shows the picture whole.
std::vector<Place> shownIn(const Window& window, const Picture& p, const plat::Rect& box) {
    std::vector<Place> found;
    for (int y = std::max(box.top, 0); y < box.bottom; ++y)
        for (int x = std::max(box.left, 0); x < box.right; ++x)
            if (showsAt(window, p, x, y)) found.push_back({x, y});
    return found;
}
std::vector<Place> shownIn(const plat::Image& image, const Picture& p, const plat::Rect& box) {
    return shownIn(Window(image), p, box);
}

// Where a ball may be shown this frame, with a margin (a resting ball rides on the paddle shown):
// the ways of the frame's balls. Anywhere else a ball's pixels fail the clean-field check.
plat::Rect ballArea() {
    plat::Rect area{};
    for (int i = 0; i < motion().count; ++i) {
        const MotionSprite& s = motion().sprites[i];
        if (s.kind != MotionKind::Ball && s.kind != MotionKind::RestingBall) continue;
        const plat::Rect way{std::min(s.fromX, s.x) - 140, std::min(s.fromY, s.y) - 8, std::max(s.fromX, s.x) + 140,
                             std::max(s.fromY, s.y) + 8};
        area = area.empty() ? way : plat::unite(area, way);
    }
    for (int b = 1; b <= gs.ballCount; ++b) {  // and where the frame left them (a new one on the paddle)
        const plat::Rect at{gs.ballX[b] - 140, gs.ballY[b] - 8, gs.ballX[b] + 140, gs.ballY[b] + 8};
        area = area.empty() ? at : plat::unite(area, at);
    }
    return area;
}

// The field with nothing moving on it, for a brick layout: the brick of a cell, else the background.
plat::Color clean(const LevelRecord& level, const plat::Bitmap& bg, int x, int y) {
    const int c = x / cellW(), r = y / cellH();
    if (r >= 0 && r <= 19 && c >= 0 && c <= 11 && level.brickKind[c][r] > 0) {
        const auto& b = gs.brickBitmap[static_cast<size_t>(level.brickKind[c][r])];
        return b.pixel(x - c * b.width(), y - r * b.height());
    }
    return bg.pixel(x, y);
}

// What one refresh showed of the things a scene follows.
struct Seen {
    bool last = false;         // the frame's own picture, shown as the next frame runs
    std::vector<Place> balls;  // the ball's picture, wherever it is whole
    std::vector<Place> paddles;
    // Of the frame whose way is shown: whether a ball reached the paddle's line, where the rules
    // met the paddle then, and where the first ball heads after it.
    bool reached = false;
    int contactX = 0, ballDirY = 0;
    int bonuses = 0;  // bonuses in the table after it
};

// Steps a scene refresh by refresh through a frame's way, checking every picture: the window
// shows a frame over the frame's length after it, so its own picture is the one shown as the
// next frame runs.
class Scene {
public:
    explicit Scene(InGame& g) : g_(g) {}

    // Shows the next frame's way; `check` sees each of its pictures, the last one marked; `during`
    // runs once its first picture is shown.
    void frame(const std::function<void(const Seen&)>& check = nullptr, const std::function<void()>& during = nullptr) {
        GameWindow& w = g_.form();
        if (!started_) {
            keep(before_);
            g_.advance(w.gameTimer.due() - plat::app().ticks());
            started_ = true;
        }
        for (bool first = true; w.gameTimer.enabled(); first = false) {
            Seen s;
            s.bonuses = gs.bonusCount;
            look(s, before_);
            if (check) check(s);
            if (first && during) during();
            if (!w.refreshTimer.enabled() || w.refreshTimer.due() >= w.gameTimer.due()) break;
            g_.advance(w.refreshTimer.due() - plat::app().ticks());
        }
        State after;
        keep(after);
        Seen last;
        last.last = true;
        last.reached = motion().paddleReached;
        last.contactX = motion().contactX;
        last.ballDirY = gs.ballCount > 0 ? gs.ballDirY[1] : 0;
        last.bonuses = gs.bonusCount;
        if (w.gameTimer.enabled()) g_.advance(w.gameTimer.due() - plat::app().ticks());
        look(last, after);
        if (check) check(last);
        before_ = std::move(after);
    }

    struct State {
        LevelRecord level{};
        const plat::Bitmap* background = nullptr;
        plat::Bitmap canvas;
    };

    // The picture as a whole: each thing shown at most once, the field as `state` left it under
    // them, nothing left where nothing is, and the panel (score, lives) as it was then.
    void look(Seen& s, const State& state) {
        const plat::Image& image = g_.form().Image;
        const Window window(image);
        const Picture ball = ballPicture(), paddle = paddlePicture();
        s.balls = shownIn(window, ball, ballArea());
        s.paddles = shownIn(window, paddle,
                            plat::Rect{0, gs.drawnPaddleY, gs.H - paddle.source.width() + 1, gs.drawnPaddleY + 1});
        EXPECT_LE(s.balls.size(), 1u) << "a ball drawn twice";
        EXPECT_LE(s.paddles.size(), 1u) << "the paddle drawn twice";
        auto inked = [&](int x, int y) {
            auto covers = [x, y](const Picture& p, const Place& at) {
                const int i = x - at.x, j = y - at.y;
                return i >= 0 && j >= 0 && i < p.source.width() && j < p.source.height() &&
                       p.bitmap->pixel(p.source.left + i, p.source.top + j) != 0;
            };
            for (const Place& b : s.balls)
                if (covers(ball, b)) return true;
            for (const Place& p : s.paddles)
                if (covers(paddle, p)) return true;
            return false;
        };
        // Every other pixel: a leftover or a thing drawn twice is at least a few pixels wide.
        for (int y = 0; y < gs.H; y += 2)
            for (int x = 0; x < gs.H; x += 2)
                if (!inked(x, y) && !allowed(x, y)) {
                    ASSERT_EQ(window.pixel(x, y), clean(state.level, *state.background, x, y))
                        << "at " << x << "," << y << (s.last ? " in the frame's own picture" : " on its way");
                }
        for (int y = 0; y < gs.H; y += 3)
            for (int x = gs.H; x < gs.W; x += 3) {
                ASSERT_EQ(window.pixel(x, y), state.canvas.pixel(x, y)) << "panel at " << x << "," << y;
            }
    }

    // Pixels of things the scene does not follow (a bonus, the missile): not checked.
    std::function<bool(int, int)> allowed = [](int, int) { return false; };

private:
    void keep(State& st) const {
        st.level = gs.levelData;
        st.background = &background();
        st.canvas = g_.form().Image.canvas();
    }

    InGame& g_;
    bool started_ = false;
    State before_;
};

// A one-brick field, the ball set up by the scene, everything drawn as a frame would leave it.
void setField(InGame& g) {
    gs.levelData = LevelRecord{};
    gs.bonusChance = 0;
    gs.bricksLeft = 99;
    gs.ballLaunched = true;
    (void)g;
}

// Drawn as a level start would, with no level end unless a scene asks for one.
void drawField(int bricksLeft = 99) {
    screen().draw(0, 0, background());
    layBricks(false);
    gs.bricksLeft = bricksLeft;
}

int centreOf(const Place& p, const Picture& pic) { return p.x + pic.source.width() / 2; }

// The paddle shown spans the ball's middle, give or take half a ball and two pixels.
void expectPaddleUnder(const Seen& s) {
    ASSERT_EQ(s.balls.size(), 1u);
    ASSERT_EQ(s.paddles.size(), 1u);
    const int mid = centreOf(s.balls[0], ballPicture()), slack = ballW() / 2 + 2;
    EXPECT_GE(mid, s.paddles[0].x - slack) << "the ball turns beside the paddle shown";
    EXPECT_LE(mid, s.paddles[0].x + padW(gs.paddleKind) + slack) << "the ball turns beside the paddle shown";
}

TEST(SmoothMotion, ABallTurnsOnThePaddleShownWhateverTheHandDoes) {
    struct Case {
        const char* what;
        int handShift;  // pixels of field the hand moves, 0: not at all
        bool beforeIt;  // during the frame before the contact's (else during the contact's own)
    };
    const Case cases[] = {
        {"the hand still", 0, false},
        {"a flick of 300 pixels just after the contact's frame ran", 300, false},
        {"a flick of 300 pixels the other way", -300, false},
        {"a step within the paddle's speed", 40, false},
        {"a flick during the frame before the contact's: the rules meet the paddle where the hand is", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InGame g(5, /*smooth=*/true);
        setField(g);
        const int start = gs.paddleX;
        // Two frames above the paddle's line, falling steeply.
        placeBall(start + padW(gs.paddleKind) / 2 - ballW() / 2, gs.paddleY - ballH() - 40, 30, 1, 40);
        drawField();
        paintBall(1);
        Scene scene(g);
        const int handX = std::clamp(start + c.handShift, 0, gs.H - padW(gs.paddleKind));
        auto flick = [&] { g.mouseMove(handX * 4 / 3 + 1, 400); };
        bool met = false;
        for (int f = 0; f < 4 && !met; ++f) {
            const bool flickNow = c.handShift != 0 && f == (c.beforeIt ? 0 : 1);
            std::optional<Seen> last;
            scene.frame(
                [&](const Seen& s) {
                    if (s.last) last = s;
                },
                flickNow ? std::function<void()>(flick) : nullptr);
            ASSERT_TRUE(last);
            met = last->reached;
            if (met) {
                ASSERT_EQ(last->paddles.size(), 1u);
                // Where the rules met the paddle, the picture has it: under a ball that turns,
                // away from one that falls past.
                EXPECT_EQ(last->paddles[0].x, std::clamp(last->contactX, 0, gs.H - padW(gs.paddleKind)));
                if (last->ballDirY == -1) expectPaddleUnder(*last);
            }
        }
        EXPECT_TRUE(met) << "the scene never came to the paddle";
    }
}

// A resting ball rides on the paddle as shown, however the hand moves it; launched, it leaves from there.
TEST(SmoothMotion, TheRestingBallRidesOnThePaddleShown) {
    InGame g(5, /*smooth=*/true);
    setField(g);
    gs.ballLaunched = false;
    drawField();
    Scene scene(g);
    scene.frame();
    const int offset = (padW(gs.paddleKind) - ballW()) / 2;
    auto onPaddle = [offset](const Seen& s) {
        ASSERT_EQ(s.balls.size(), 1u) << "the resting ball not shown";
        ASSERT_EQ(s.paddles.size(), 1u);
        EXPECT_EQ(s.balls[0].x, s.paddles[0].x + offset) << "beside the paddle";
        EXPECT_EQ(s.balls[0].y, gs.paddleY - ballH() - 1) << "in the air";
    };
    for (const int x : {150, 850, 150, 700}) {
        g.mouseMove(x, 400);
        for (int f = 0; f < 4; ++f) scene.frame(onPaddle);
    }
    // The launch: the ball leaves from where it was shown, upward, never back.
    gs.ballLaunched = true;
    int lastY = gs.H;
    for (int f = 0; f < 3; ++f)
        scene.frame([&](const Seen& s) {
            ASSERT_EQ(s.balls.size(), 1u);
            EXPECT_LE(s.balls[0].y, lastY) << "the launched ball went back";
            lastY = s.balls[0].y;
        });
}

// The ball laid on the paddle after the last one is lost rides on the paddle shown from its first
// picture, while the hand moves the paddle on.
TEST(SmoothMotion, TheBallLaidAfterALossRidesOnThePaddleShown) {
    InGame g(5, /*smooth=*/true);
    setField(g);
    placeBall(300, gs.H - 6, 40, 1, 45);
    drawField();
    paintBall(1);
    Scene scene(g);
    const int offset = (padW(gs.paddleKind) - ballW()) / 2;
    bool lost = false;
    for (int f = 0; f < 4 && !lost; ++f) {
        // The hand on its way to the other side as the ball falls out.
        g.mouseMove(f % 2 ? 1000 : 100, 400);
        scene.frame();
        lost = gs.lives == 2;
    }
    ASSERT_TRUE(lost) << "the scene never lost its ball";
    for (const int x : {1000, 100, 900}) {
        g.mouseMove(x, 400);
        for (int f = 0; f < 3; ++f)
            scene.frame([offset](const Seen& s) {
                ASSERT_EQ(s.balls.size(), 1u) << "the new ball not shown";
                ASSERT_EQ(s.paddles.size(), 1u);
                EXPECT_EQ(s.balls[0].x, s.paddles[0].x + offset)
                    << "beside the paddle" << (s.last ? " at the frame's end" : "");
            });
    }
}

// The paddle's way: shown once, never faster between two pictures than its speed limit allows
// for that time, however the hand reverses, and never back along a way the rules go on.
TEST(SmoothMotion, ThePaddleReversesWithinItsSpeedLimit) {
    InGame g(5, /*smooth=*/true);
    setField(g);
    placeBall(300, 100, 40, -1, 30);  // far from the paddle, going away
    drawField();
    Scene scene(g);
    scene.frame();
    // Pictures come at the display's pace; between two the paddle goes no further than its speed
    // limit allows for that time, give or take a pixel of rounding.
    const int frameMs = g.form().gameTimer.interval();
    const int between = (1000 + g.form().refreshPace() - 1) / g.form().refreshPace();
    const int cap = (gs.maxPaddleStep * between + frameMs - 1) / frameMs + 1;
    int last = -1;
    for (const int x : {1000, 1000, 0, 1000, 0, 0, 0, 1000}) {
        g.mouseMove(x, 400);
        scene.frame([&](const Seen& s) {
            ASSERT_EQ(s.paddles.size(), 1u);
            if (last >= 0) {
                EXPECT_LE(std::abs(s.paddles[0].x - last), cap) << "a jump between two pictures";
            }
            last = s.paddles[0].x;
        });
    }
}

// What a frame does to the picture waits for the thing that does it: bricks, score digits, bonuses,
// lives and a new level appear with the frame's last picture, when the ball (missile) gets there.
TEST(SmoothMotion, ChangesAppearWhenTheirCauseArrives) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<bool()> happened;  // the change under test took place in the frame
    };
    const int c0 = 5, r0 = 8;
    auto brickAbove = [=](int kind, int hits) {
        gs.levelData.brickKind[c0][r0] = kind;
        gs.levelData.brickHits[c0][r0] = hits;
        for (int d = 0; d < 8; ++d) gs.levelData.brickScore[c0][r0][d] = d == 6 ? 5 : 0;
        placeBall(c0 * cellW() + 20, (r0 + 1) * cellH() + 8, 40, -1, 45);
    };
    const Case cases[] = {
        {"a brick broken", [=] { brickAbove(1, 1); }, [=] { return gs.levelData.brickKind[c0][r0] == 0; }},
        {"a brick worn", [=] { brickAbove(1, 3); }, [=] { return gs.levelData.brickHits[c0][r0] == 2; }},
        {"a brick broken by a kind-3 ball, which flies on",
         [=] {
             brickAbove(1, 1);
             gs.ballKind = 3;
         },
         [=] { return gs.levelData.brickKind[c0][r0] == 0; }},
        {"a bonus released",
         [=] {
             brickAbove(1, 1);
             gs.bonusChance = 100;
         },
         [] { return gs.bonusCount == 1; }},
        {"the level's last brick",
         [=] {
             brickAbove(1, 1);
             gs.level = 0;  // a bricks-left count of 1 below
         },
         [] { return gs.level == 2; }},
        {"the last ball lost", [] { placeBall(300, gs.H - 6, 40, 1, 45); }, [] { return gs.lives == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InGame g(5, /*smooth=*/true);
        setField(g);
        c.setUp();
        const bool lastBrick = gs.level == 0;
        if (lastBrick) gs.level = 1;
        drawField(lastBrick ? 1 : 99);
        paintBall(1);
        Scene scene(g);
        // Bonuses are not followed: their pixels are what the bonus test looks at (shown up to two
        // of their steps above where the table has them, the next frame having run).
        scene.allowed = [](int x, int y) {
            for (int i = 1; i <= gs.bonusCount; ++i) {
                const auto& b = gs.bonusBitmap[static_cast<size_t>(gs.bonusKind[i])];
                if (x >= gs.bonusX[i] && x < gs.bonusX[i] + b.width() && y >= gs.bonusY[i] - 2 * gs.bonusSpeed[i] &&
                    y < gs.bonusY[i] + b.height())
                    return true;
            }
            return false;
        };
        bool happened = false;
        for (int f = 0; f < 4 && !happened; ++f) {
            scene.frame();
            happened = c.happened();
        }
        EXPECT_TRUE(happened) << "the scene never came to it";
    }
}

// A bonus is shown falling until it meets the paddle as shown, and goes with the frame's last
// picture; a missile is shown climbing until it reaches the brick it breaks.
TEST(SmoothMotion, ACatchAndAMissileHitAreShownWhereTheyHappen) {
    {
        SCOPED_TRACE("a bonus caught");
        InGame g(5, /*smooth=*/true);
        setField(g);
        placeBall(300, 200, 40, -1, 30);
        gs.bonusCount = 1;
        gs.bonusKind[1] = 10;
        gs.bonusX[1] = gs.paddleX + 20;
        gs.bonusY[1] = gs.paddleY - 3 * 8 - 10;
        gs.bonusSpeed[1] = 8;
        gs.bonusLife[1] = 500;
        drawField();
        paintBall(1);
        const plat::Bitmap& pic = gs.bonusBitmap[10];
        const Picture bonus{&pic, plat::Rect{0, 0, pic.width(), pic.height()}};
        Scene scene(g);
        scene.allowed = [&](int x, int y) {
            return x >= gs.paddleX - 10 && x < gs.paddleX + padW(gs.paddleKind) + 10 && y >= gs.paddleY - 60;
        };
        int lastY = -1;
        bool caught = false;
        for (int f = 0; f < 6 && !caught; ++f) {
            scene.frame([&](const Seen& s) {
                const auto at =
                    shownIn(g.form().Image, bonus, plat::Rect{gs.paddleX - 40, 0, gs.paddleX + 140, gs.paddleY + 40});
                if (s.bonuses == 1 || !s.last) {
                    ASSERT_EQ(at.size(), 1u) << "the bonus is not shown on its way";
                    EXPECT_GE(at[0].y, lastY) << "the bonus went back";
                    lastY = at[0].y;
                } else {
                    EXPECT_TRUE(at.empty()) << "the caught bonus is still shown";
                    ASSERT_EQ(s.paddles.size(), 1u);
                    EXPECT_GE(lastY + pic.height(), gs.paddleY) << "caught before it met the paddle shown";
                }
            });
            caught = gs.bonusCount == 0;
        }
        EXPECT_TRUE(caught);
    }
    {
        SCOPED_TRACE("a missile hitting a brick");
        InGame g(5, /*smooth=*/true);
        setField(g);
        gs.levelData.brickKind[2][10] = 3;
        gs.levelData.brickHits[2][10] = 5;
        placeBall(700, 300, 50, -1, 30);
        gs.paddleKind = 4;
        gs.missileKind = 2;
        gs.missileX = 2 * cellW() + 20;
        gs.missileY = 11 * cellH() + 4 + gs.missileSpeed;
        drawField();
        paintBall(1);
        Scene scene(g);
        // The missile's own column; the rest of the brick must stand until the missile gets there.
        const int mx = gs.missileX, mw = gs.missileBitmap[2].width() / 4;
        scene.allowed = [=](int x, int y) { return x >= mx && x < mx + mw && y >= 9 * cellH(); };
        scene.frame();
        scene.frame();
        EXPECT_EQ(gs.levelData.brickKind[2][10], 0) << "the missile never got there";
    }
}

// A refresh that comes late, or two frames run between two refreshes: forward only.
TEST(SmoothMotion, LateRefreshesNeverShowAThingGoingBack) {
    InGame g(5, /*smooth=*/true);
    setField(g);
    placeBall(200, 500, 40, -1, 45);
    drawField();
    paintBall(1);
    Scene scene(g);
    scene.frame();
    GameWindow& w = g.form();
    int lastY = gs.H;
    auto lookUp = [&] {
        const std::vector<Place> at = shownIn(Window(w.Image), ballPicture(), ballArea());
        ASSERT_EQ(at.size(), 1u);
        EXPECT_LE(at[0].y, lastY) << "the ball shown going back";
        lastY = at[0].y;
    };
    for (const std::uint64_t ms : {3ull, 40ull, 1ull, 120ull, 7ull, 2ull * w.gameTimer.interval(), 5ull}) {
        g.advance(ms);
        lookUp();
    }
}

// A frame's way is shown over the frame's length after it: the instant grows with the time since
// the frame, and a late refresh shows no more than the whole way.
TEST(SmoothMotion, TheInstantFollowsTheTimeSinceTheFrame) {
    struct Case {
        long long elapsedMs;
        int frameMs, permille;
    };
    const Case cases[] = {{0, 50, 0},     {1, 50, 20},    {16, 50, 320}, {49, 50, 980}, {50, 50, 1000},
                          {90, 50, 1000}, {33, 100, 330}, {-5, 50, 0},   {7, 0, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(motionPermille(c.elapsedMs, c.frameMs), c.permille) << c.elapsedMs << " ms of " << c.frameMs;
}

// At every display rate the refreshes keep its pace: each refresh of the display finds a new
// picture while the ball flies, the ball's steps between them are even (no two in a row more
// than a pixel and a pixel of rounding apart), and it never goes back. The display looks at the window at its own
// instants, on a clock the game does not see.
TEST(SmoothMotion, EveryDisplayRateGetsANewPictureAtEachRefreshInEvenSteps) {
    struct Case {
        double displayHz;  // the display's true rate
        int reportedHz;    // what it tells the game (SDL rounds 59.94 to 60)
    };
    const Case cases[] = {{40, 40},   {50, 50},   {60, 60},   {75, 75},   {90, 90},
                          {120, 120}, {144, 144}, {165, 165}, {240, 240}, {59.94, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.displayHz << " Hz, reported " << c.reportedHz);
        InGame g(5, /*smooth=*/true);
        g.backend().rate = c.reportedHz;
        setField(g);
        // Straight down a clear field, 28 pixels every frame: (100 - 30) * 40 * 100 / 10000.
        placeBall(300, 60, 30, 1, 40);
        drawField();
        paintBall(1);
        GameWindow& w = g.form();
        g.advance(w.gameTimer.due() - plat::app().ticks());
        const double period = 1000.0 / c.displayHz;
        const double start = static_cast<double>(plat::app().ticks()) + 0.37;  // the display's own phase
        std::vector<int> ys;
        // Eight tenths of a second: the ball is still above the paddle.
        for (int k = 0; ys.size() < static_cast<size_t>(0.8 * c.displayHz); ++k) {
            // The window as the display finds it at its k-th refresh.
            const auto at = static_cast<std::uint64_t>(start + k * period);
            if (at > plat::app().ticks()) g.advance(at - plat::app().ticks());
            const std::vector<Place> balls = shownIn(Window(w.Image), ballPicture(), ballArea());
            ASSERT_EQ(balls.size(), 1u) << "refresh " << k;
            ys.push_back(balls[0].y);
        }
        int repeats = 0;
        for (size_t i = 1; i < ys.size(); ++i) {
            EXPECT_GE(ys[i], ys[i - 1]) << "back at refresh " << i;
            if (ys[i] == ys[i - 1]) ++repeats;
            // No two steps in a row more than a pixel apart, and a pixel of rounding.
            if (i >= 2) {
                EXPECT_LE(std::abs((ys[i] - ys[i - 1]) - (ys[i - 1] - ys[i - 2])), 2) << "refresh " << i;
            }
        }
        // A true rate the game takes for another (59.94 told as 60) may find a picture twice.
        EXPECT_LE(repeats, c.displayHz == c.reportedHz ? 0 : 1) << "refreshes that found no new picture";
    }
}

// The rate the display reports is read again as the game goes: a change (another screen, a new
// mode) takes the refreshes to the new pace at the next frame.
TEST(SmoothMotion, ARateThatChangesWhilePlayingIsFollowed) {
    InGame g(5, /*smooth=*/true);
    g.launch();
    GameWindow& w = g.form();
    EXPECT_EQ(w.refreshPace(), 60);
    EXPECT_LE(w.refreshTimer.interval(), 17);
    g.backend().rate = 144;
    g.frame();
    g.frame();
    EXPECT_EQ(w.refreshPace(), 144);
    EXPECT_LE(w.refreshTimer.interval(), 7);
}

TEST(SmoothMotion, ClassicMotionShowsOnlyTheFrames) {
    InGame g;
    g.launch();
    for (int t = 0; t < 2000; t += 5) {
        g.advance(5);
        ASSERT_TRUE(g.form().Image.overlayRects().empty()) << t;
    }
    EXPECT_FALSE(g.form().refreshTimer.enabled());
}

// With nothing near it the paddle answers the hand at the next refresh, heading where the next
// frame will put it and never back; paused, the window is the canvas.
TEST(SmoothMotion, ThePaddleHeadsWhereTheHandSendsItBeforeTheNextFrame) {
    InGame g(5, /*smooth=*/true);
    setField(g);
    placeBall(300, 100, 40, -1, 30);
    drawField();
    g.frame();
    const plat::Image& image = g.form().Image;
    auto shownX = [&image] {
        const Window window(image);
        for (int x = 0; x + padW(gs.paddleKind) <= gs.H; ++x)
            if (showsAt(window, paddlePicture(), x, gs.paddleY)) return x;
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
        InGame g(11, /*smooth=*/!classic);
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
