// Frames of play at 1024 x 768: six balls flying through a full brick field; the same with eight
// bonuses falling and a missile; and the frames in which a bonus is caught, kind by kind.
#include <benchmark/benchmark.h>

#include <cstring>
#include <tuple>
#include <type_traits>

#include "bonuses/bonuses.h"
#include "core/motion.h"
#include "frontend/motion_presenter.h"
#include "harness.h"
#include "platform/rng.h"
#include "playfield/field_geometry.h"

namespace {

void fullField() {
    for (int c = 0; c <= 11; ++c)
        for (int r = 0; r <= 15; ++r) {
            gs.levelData.brickKind[c][r] = 1 + (c + r) % 9;
            gs.levelData.brickHits[c][r] = 1000000;  // worn, never broken: the field stays full
            gs.levelData.brickScore[c][r][6] = 1;
        }
}

// A game in play over a full field that never empties, six balls rising, the start-up test off.
void sixBallsInAFullField(GameWindow& f) {
    f.testTimer.setEnabled(false);
    fullField();
    gs.bricksLeft = 12 * 16;
    gs.demoMode = true;  // the paddle follows the balls and a lost ball comes back
    gs.menuActive = false;
    gs.ballLaunched = true;
    gs.soundOn = true;
    f.gameTimer.setEnabled(true);
    gs.ballCount = 6;
    for (int i = 1; i <= 6; ++i) {
        gs.ballX[i] = 60 + 110 * i;
        gs.ballY[i] = 560 + 10 * i;
        gs.ballSlant[i] = (i % 2 ? 1 : -1) * (28 + 7 * i);
        gs.ballDirY[i] = -1;
        gs.ballSpeed[i] = gs.startBallSpeed;
    }
}

// Argument 0: classic motion, as the frame was before smooth motion; 1: smooth, the frame also
// keeping what the refreshes between frames need.
void BM_UpdateScreen(benchmark::State& state) {
    Harness h;
    h.smoothMotion = state.range(0) != 0;
    h.start(1280, 1024, 42);
    GameWindow& f = h.form();
    sixBallsInAFullField(f);
    for (auto _ : state) {
        f.updateScreen();
        if (gs.ballCount < 6) {  // keep six in play
            while (gs.ballCount < 6) {
                const int n = ++gs.ballCount;
                gs.ballX[n] = 380;
                gs.ballY[n] = 600;
                gs.ballSlant[n] = 33;
                gs.ballDirY[n] = -1;
                gs.ballSpeed[n] = gs.startBallSpeed;
            }
        }
        h.media().clear();
    }
    state.counters["balls"] = gs.ballCount;
}
BENCHMARK(BM_UpdateScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A steady frame with falling bonuses and a missile is measured apart from a catch, whose effect
// may redraw the whole field or load a level.

// The fields a frame of play reads and writes; the pictures and file names stay as loaded.
constexpr std::tuple kPlayFields{
    &GameState::levelData,       &GameState::level,         &GameState::levelCaptionMoved,
    &GameState::backgroundIndex, &GameState::bricksLeft,    &GameState::touchedCells,
    &GameState::ballX,           &GameState::ballY,         &GameState::ballSpeed,
    &GameState::ballSlant,       &GameState::ballDirY,      &GameState::ballCount,
    &GameState::ballKind,        &GameState::drawnBallKind, &GameState::nudgeCount,
    &GameState::moveStartX,      &GameState::moveStartY,    &GameState::ballLaunched,
    &GameState::paddleX,         &GameState::paddleY,       &GameState::paddleKind,
    &GameState::drawnPaddleX,    &GameState::drawnPaddleY,  &GameState::drawnPaddleKind,
    &GameState::paddleStep,      &GameState::bonusKind,     &GameState::bonusX,
    &GameState::bonusY,          &GameState::bonusSpeed,    &GameState::bonusLife,
    &GameState::bonusTouched,    &GameState::bonusCount,    &GameState::missileX,
    &GameState::missileY,        &GameState::missileKind,   &GameState::missileFrame,
    &GameState::score,           &GameState::lives,
};

template <class T>
void copyField(T& to, const T& from) {
    if constexpr (std::is_array_v<T>) std::memcpy(&to, &from, sizeof(T));
    else to = from;
}

void copyPlay(GameState& to, const GameState& from) {
    std::apply([&](auto... field) { (copyField(to.*field, from.*field), ...); }, kPlayFields);
}

bool bonusCaught(Harness& h) {
    for (const plat::MediaEvent& e : h.media())
        if (e.player == "bonusPlayer" && e.action == "play") return true;
    return false;
}

constexpr int kRunFrames = 7;  // frames between re-arms: the fastest bonus falls 7 x 20 pixels
constexpr int kBonusTop = 16;  // the first empty row under the full field

// Six balls in the full field, a launcher paddle firing a missile whenever none flies, and eight
// bonuses falling in the open rows under the bricks, far enough above the paddle to fall
// kRunFrames frames without reaching it.
void setUpFallingScene(Harness& h) {
    h.start(1280, 1024, 43);
    GameWindow& f = h.form();
    sixBallsInAFullField(f);
    gs.paddleKind = 4;
    for (int n = 1; n <= 8; ++n) {
        addBonus(n + 1, kBonusTop);  // a kind drawn by the game; the speed and life set here
        gs.bonusSpeed[n] = 4 + 2 * n;
        gs.bonusLife[n] = gs.maxBonusLife;
    }
}

// Whether every bonus stays clear of the paddle for kRunFrames frames.
bool bonusesClearOfPaddle() {
    for (int n = 1; n <= gs.bonusCount; ++n) {
        const int h = gs.bonusBitmap[static_cast<size_t>(gs.bonusKind[n])].height();
        if (gs.bonusY[n] + kRunFrames * gs.bonusSpeed[n] + h - 1 >= gs.paddleY) return false;
    }
    return gs.bonusCount == 8;
}

// The bonuses back at the top of their fall, the bricks the missile broke back, six balls again.
// The balls and the missile fly on where they are.
void rearm(const GameState& armed) {
    std::memcpy(gs.bonusKind, armed.bonusKind, sizeof gs.bonusKind);
    std::memcpy(gs.bonusX, armed.bonusX, sizeof gs.bonusX);
    std::memcpy(gs.bonusY, armed.bonusY, sizeof gs.bonusY);
    std::memcpy(gs.bonusSpeed, armed.bonusSpeed, sizeof gs.bonusSpeed);
    std::memcpy(gs.bonusLife, armed.bonusLife, sizeof gs.bonusLife);
    gs.bonusCount = armed.bonusCount;
    fullField();
    gs.bricksLeft = 12 * 16;
    while (gs.ballCount < 6) {
        const int n = ++gs.ballCount;
        gs.ballX[n] = 380;
        gs.ballY[n] = 600;
        gs.ballSlant[n] = 33;
        gs.ballDirY[n] = -1;
        gs.ballSpeed[n] = gs.startBallSpeed;
    }
}

// Steady play: each frame moves the balls, the paddle, the eight bonuses and the missile (which
// breaks the bricks in its way), and hands what it drew to the display as the game does. Every
// kRunFrames frames the scene is re-armed, untimed.
void BM_FrameBonusesFalling(benchmark::State& state) {
    Harness h;
    setUpFallingScene(h);
    GameWindow& f = h.form();
    if (!bonusesClearOfPaddle()) {
        state.SkipWithError("a bonus would reach the paddle");
        return;
    }
    GameState armed;
    copyPlay(armed, gs);
    plat::Bitmap& canvas = screen();
    canvas.takeDirtyRects();
    h.media().clear();
    int frames = 0;
    for (auto _ : state) {
        if (frames == kRunFrames) {
            state.PauseTiming();
            if (gs.bonusCount != 8 || bonusCaught(h)) {
                state.SkipWithError("a bonus left the field during the measured frames");
                break;
            }
            rearm(armed);
            h.media().clear();
            frames = 0;
            state.ResumeTiming();
        }
        f.updateScreen();
        benchmark::DoNotOptimize(canvas.takeDirtyRects());
        ++frames;
    }
}
BENCHMARK(BM_FrameBonusesFalling)->Unit(benchmark::kMicrosecond);

// One refresh of smooth motion between two frames of the scene above: six balls, the paddle,
// eight bonuses and a missile shown on their way, and the overlay's rectangles handed to the
// display. A new frame, untimed, after every nine refreshes.
void BM_PresentMotion(benchmark::State& state) {
    Harness h;
    h.smoothMotion = true;
    setUpFallingScene(h);
    GameWindow& f = h.form();
    GameState armed;
    copyPlay(armed, gs);
    int refresh = 0, frames = 0;
    for (auto _ : state) {
        if (refresh % 9 == 0) {
            state.PauseTiming();
            if (frames % kRunFrames == 0) rearm(armed);
            f.updateScreen();
            ++frames;
            state.ResumeTiming();
        }
        f.presenter.present(f.Image, 100 + refresh % 9 * 100);
        benchmark::DoNotOptimize(f.Image.takeOverlayChanged());
        ++refresh;
    }
    state.counters["sprites"] = motion().count;
}
BENCHMARK(BM_PresentMotion)->Unit(benchmark::kMicrosecond);

// The frame in which the paddle catches a bonus of the given kind, in the scene above, and the
// frame after it, where a level end or the loss of the balls takes effect. Kind 0 catches
// nothing: the same two frames to compare with. Every iteration starts, untimed, from the same
// state and random seed.
void BM_FramesCatchingBonus(benchmark::State& state) {
    Harness h;
    setUpFallingScene(h);
    GameWindow& f = h.form();
    GameState armed;
    copyPlay(armed, gs);
    for (int i = 0; i < 10; ++i) {  // until the missile is up in the bricks
        if (i % kRunFrames == 0) rearm(armed);
        f.updateScreen();
    }
    rearm(armed);
    if (bonusCaught(h)) {
        state.SkipWithError("a bonus was caught while setting up");
        return;
    }
    copyPlay(armed, gs);
    constexpr std::uint32_t kSeed = 7;
    // Where the paddle will be after the next frame, which no bonus changes: the caught one goes there.
    plat::setRandSeed(kSeed);
    f.updateScreen();
    const int paddleX = gs.paddleX;
    copyPlay(gs, armed);
    const int kind = static_cast<int>(state.range(0));
    if (kind > 0) {
        armed.bonusKind[1] = kind;
        armed.bonusX[1] = paddleX + (padW(gs.paddleKind) - gs.bonusBitmap[1].width()) / 2;
        armed.bonusY[1] = gs.paddleY - gs.bonusBitmap[1].height() + 1 - armed.bonusSpeed[1];
    }
    plat::Bitmap& canvas = screen();
    bool ran = false;
    auto wrongCatch = [&] { return ran && bonusCaught(h) != (kind > 0); };
    for (auto _ : state) {
        state.PauseTiming();
        if (wrongCatch()) break;
        ran = true;
        copyPlay(gs, armed);
        f.invisibleTimer.setEnabled(false);
        f.ball6Timer.setEnabled(false);
        plat::setRandSeed(kSeed);
        canvas.takeDirtyRects();
        h.media().clear();
        state.ResumeTiming();
        f.updateScreen();
        f.updateScreen();
        benchmark::DoNotOptimize(canvas.takeDirtyRects());
    }
    if (wrongCatch()) state.SkipWithError(kind > 0 ? "the paddle missed the bonus" : "a bonus was caught");
}
BENCHMARK(BM_FramesCatchingBonus)->ArgName("kind")->DenseRange(0, 24)->MinTime(0.1)->Unit(benchmark::kMicrosecond);

}  // namespace
